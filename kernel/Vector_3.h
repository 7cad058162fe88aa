#pragma once

// Vector_3: a homogeneous vector (hx, hy, hz, hw) meaning (hx/hw, hy/hw, hz/hw). The four-value
// constructor keeps hw positive by negating all four values when hw < 0; hw = 0 is stored as
// given (no constructor validates its input).

#include <iosfwd>

#include "kernel/Four_tuple.h"
#include "kernel/Quotient.h"

namespace VORM {

class Direction_3;

class Vector_3 {
 public:
  Vector_3() : t_(Four_tuple::unit_w()) {}
  Vector_3(const Gmpz& x, const Gmpz& y, const Gmpz& z) : t_(x, y, z, Four_tuple::one()) {}
  Vector_3(const Gmpz& hx, const Gmpz& hy, const Gmpz& hz, const Gmpz& hw)
      : t_(hw.sign() < 0 ? Four_tuple(-hx, -hy, -hz, -hw) : Four_tuple(hx, hy, hz, hw)) {}

  const Gmpz& hx() const { return t_.e0(); }
  const Gmpz& hy() const { return t_.e1(); }
  const Gmpz& hz() const { return t_.e2(); }
  const Gmpz& hw() const { return t_.e3(); }
  // Homogeneous coordinate i (0..3).
  const Gmpz& homogeneous(int i) const { return t_[i]; }

  Quotient x() const { return Quotient(hx(), hw()); }
  Quotient y() const { return Quotient(hy(), hw()); }
  Quotient z() const { return Quotient(hz(), hw()); }

  Vector_3 operator-() const { return Vector_3(-hx(), -hy(), -hz(), hw()); }
  bool is_zero() const { return hx().is_zero() && hy().is_zero() && hz().is_zero(); }
  Direction_3 direction() const;

  bool identical(const Vector_3& o) const { return t_.identical(o.t_); }
  const Four_tuple& tuple() const { return t_; }

 private:
  Four_tuple t_;
};

// The same Cartesian vector (cross-multiplied by the weights).
bool operator==(const Vector_3& u, const Vector_3& v);
inline bool operator!=(const Vector_3& u, const Vector_3& v) { return !(u == v); }

Vector_3 operator+(const Vector_3& u, const Vector_3& v);
Vector_3 operator-(const Vector_3& u, const Vector_3& v);
Vector_3 operator*(const Gmpz& s, const Vector_3& v);
inline Vector_3 operator*(const Vector_3& v, const Gmpz& s) { return s * v; }

// Cross product; the weight of the result is u.hw·v.hw.
Vector_3 cross_product(const Vector_3& u, const Vector_3& v);
// Dot product of the Cartesian vectors, as a fraction over u.hw·v.hw.
Quotient dot_product(const Vector_3& u, const Vector_3& v);
// Sign of the dot product, without building it when the weights are positive.
int sign_of_dot_product(const Vector_3& u, const Vector_3& v);
// Squared length as a fraction over hw².
Quotient squared_length(const Vector_3& v);

// One vector is a positive multiple of the other (two zero vectors count as the same).
bool same_direction(const Vector_3& u, const Vector_3& v);

// Plain: "hx hy hz hw"; binary: the four numbers without separator; annotated:
// "VectorH3(hx, hy, hz, hw)".
std::ostream& operator<<(std::ostream& os, const Vector_3& v);

}  // namespace VORM
