#pragma once

// Direction_3: a direction (dx, dy, dz), stored with fourth value 1. Only the ray from the origin
// through (dx, dy, dz) matters: two directions are equal when one is a positive multiple of the
// other. The zero direction is stored as given and is called degenerate.

#include <iosfwd>

#include "kernel/Four_tuple.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Direction_3 {
 public:
  // The degenerate direction (0, 0, 0).
  Direction_3() : t_(Four_tuple::unit_w()) {}
  Direction_3(const Gmpz& dx, const Gmpz& dy, const Gmpz& dz) : t_(dx, dy, dz, Four_tuple::one()) {}
  // The same three values as the vector (its weight is positive, so the direction is the same).
  explicit Direction_3(const Vector_3& v) : t_(v.hx(), v.hy(), v.hz(), Four_tuple::one()) {}

  const Gmpz& dx() const { return t_.e0(); }
  const Gmpz& dy() const { return t_.e1(); }
  const Gmpz& dz() const { return t_.e2(); }
  // Component i (0..2).
  const Gmpz& delta(int i) const { return t_[i]; }

  // The opposite direction (-dx, -dy, -dz).
  Direction_3 operator-() const { return Direction_3(-dx(), -dy(), -dz()); }
  Direction_3 opposite() const { return -*this; }
  bool is_degenerate() const { return dx().is_zero() && dy().is_zero() && dz().is_zero(); }
  Vector_3 vector() const { return Vector_3(dx(), dy(), dz()); }
  Vector_3 to_vector() const { return vector(); }

  bool identical(const Direction_3& o) const { return t_.identical(o.t_); }

 private:
  Four_tuple t_;
};

// Same direction: one is a positive multiple of the other (two degenerate directions are equal).
bool same_direction(const Direction_3& d, const Direction_3& e);
inline bool operator==(const Direction_3& d, const Direction_3& e) { return same_direction(d, e); }
inline bool operator!=(const Direction_3& d, const Direction_3& e) { return !same_direction(d, e); }

Direction_3 cross_product(const Direction_3& d, const Direction_3& e);
Gmpz dot_product(const Direction_3& d, const Direction_3& e);
int sign_of_dot_product(const Direction_3& d, const Direction_3& e);

// Plain: "dx dy dz"; binary: the numbers without separator; annotated: "DirectionH3(dx, dy, dz)".
std::ostream& operator<<(std::ostream& os, const Direction_3& d);

}  // namespace VORM
