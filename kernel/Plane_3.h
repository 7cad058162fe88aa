#pragma once

// Plane_3: the oriented plane a·x + b·y + c·z + d = 0 (homogeneously
// a·hx + b·hy + c·hz + d·hw = 0), stored exactly as given. The positive side is the side into which
// the normal (a, b, c) points. Two planes are equal when their coefficients agree up to a positive
// factor.

#include <iosfwd>

#include "kernel/Direction_3.h"
#include "kernel/Four_tuple.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Plane_3 {
 public:
  // The zero plane (0, 0, 0, 0).
  Plane_3() : t_(Four_tuple::all_zero()) {}
  Plane_3(const Gmpz& a, const Gmpz& b, const Gmpz& c, const Gmpz& d) : t_(a, b, c, d) {}
  // The plane through p with normal n: (nx·pw, ny·pw, nz·pw, -(nx·px + ny·py + nz·pz)).
  Plane_3(const Point_3& p, const Direction_3& n);
  Plane_3(const Point_3& p, const Vector_3& n) : Plane_3(p, Direction_3(n)) {}
  // The plane through p, q and r whose positive side is where orientation(p, q, r, s) = +1.
  Plane_3(const Point_3& p, const Point_3& q, const Point_3& r);

  const Gmpz& a() const { return t_.e0(); }
  const Gmpz& b() const { return t_.e1(); }
  const Gmpz& c() const { return t_.e2(); }
  const Gmpz& d() const { return t_.e3(); }
  const Gmpz& coefficient(int i) const { return t_[i]; }

  // (-a, -b, -c, -d): the same plane with the sides exchanged.
  Plane_3 opposite() const { return Plane_3(-a(), -b(), -c(), -d()); }
  Direction_3 normal_direction() const { return Direction_3(a(), b(), c()); }
  Direction_3 orthogonal_direction() const { return normal_direction(); }
  Vector_3 orthogonal_vector() const { return Vector_3(a(), b(), c()); }
  // A point of the plane chosen by the first non-zero coefficient among a, b, c:
  // (-d, 0, 0, a), else (0, -d, 0, b), else (0, 0, -d, c), sign-normalised.
  Point_3 point_on_plane() const;
  Point_3 point() const { return point_on_plane(); }
  bool is_degenerate() const { return a().is_zero() && b().is_zero() && c().is_zero(); }

  int oriented_side(const Point_3& q) const;
  bool has_on(const Point_3& q) const { return oriented_side(q) == 0; }
  bool has_on_positive_side(const Point_3& q) const { return oriented_side(q) > 0; }
  bool has_on_negative_side(const Point_3& q) const { return oriented_side(q) < 0; }

  bool identical(const Plane_3& o) const { return t_.identical(o.t_); }
  const Four_tuple& tuple() const { return t_; }

 private:
  Four_tuple t_;
};

// Sign of a·qx + b·qy + c·qz + d·qw (qw > 0): +1 positive side, 0 on the plane, -1 negative side.
inline int oriented_side(const Plane_3& h, const Point_3& q) { return h.oriented_side(q); }
inline bool has_on(const Plane_3& h, const Point_3& q) { return h.oriented_side(q) == 0; }

// The same oriented plane: the coefficients agree up to a positive factor (two zero planes count
// as equal).
bool equal_oriented(const Plane_3& h, const Plane_3& g);
inline bool operator==(const Plane_3& h, const Plane_3& g) { return equal_oriented(h, g); }
inline bool operator!=(const Plane_3& h, const Plane_3& g) { return !equal_oriented(h, g); }
// The same plane with the other orientation: h == g.opposite(), without making the opposite.
bool opposite_oriented(const Plane_3& h, const Plane_3& g);
// The same plane, either orientation.
bool same_plane(const Plane_3& h, const Plane_3& g);

// Divides the coefficients by the (positive) gcd of the non-zero ones; the orientation is kept.
// The zero plane is returned unchanged.
Plane_3 reduce_by_gcd(const Plane_3& h);

// Plain: "a b c d"; binary: the numbers without separator; annotated: "PlaneH3(a, b, c, d)".
std::ostream& operator<<(std::ostream& os, const Plane_3& h);
// Reads the plain form "a b c d". On failure the fail bit is set and h is unchanged.
std::istream& operator>>(std::istream& is, Plane_3& h);

}  // namespace VORM
