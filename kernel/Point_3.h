#pragma once

// Point_3: a homogeneous point (hx, hy, hz, hw) meaning the Cartesian point
// (hx/hw, hy/hw, hz/hw). The four-value constructor keeps hw positive by negating all four
// values when hw < 0; hw = 0 is stored as given. Every comparison cross-multiplies with the
// positive weights, so equal points need not have equal (or reduced) coordinates.

#include <iosfwd>

#include "kernel/Four_tuple.h"
#include "kernel/Quotient.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Point_3 {
 public:
  // The origin (0, 0, 0, 1).
  Point_3() : t_(Four_tuple::unit_w()) {}
  Point_3(const Gmpz& x, const Gmpz& y, const Gmpz& z) : t_(x, y, z, Four_tuple::one()) {}
  Point_3(const Gmpz& hx, const Gmpz& hy, const Gmpz& hz, const Gmpz& hw)
      : t_(hw.sign() < 0 ? Four_tuple(-hx, -hy, -hz, -hw) : Four_tuple(hx, hy, hz, hw)) {}

  const Gmpz& hx() const { return t_.e0(); }
  const Gmpz& hy() const { return t_.e1(); }
  const Gmpz& hz() const { return t_.e2(); }
  const Gmpz& hw() const { return t_.e3(); }
  // Homogeneous coordinate i (0..3).
  const Gmpz& homogeneous(int i) const { return t_[i]; }

  // Cartesian coordinates hx/hw, hy/hw, hz/hw (not reduced).
  Quotient x() const { return Quotient(hx(), hw()); }
  Quotient y() const { return Quotient(hy(), hw()); }
  Quotient z() const { return Quotient(hz(), hw()); }
  Quotient cartesian(int i) const { return Quotient(t_[i], hw()); }

  // The vector from the origin to this point (same four values).
  Vector_3 to_vector() const { return Vector_3(hx(), hy(), hz(), hw()); }

  bool identical(const Point_3& o) const { return t_.identical(o.t_); }
  const Four_tuple& tuple() const { return t_; }

 private:
  Four_tuple t_;
};

// The same Cartesian point: hx·qw = qx·hw, and likewise for y and z.
bool operator==(const Point_3& p, const Point_3& q);
inline bool operator!=(const Point_3& p, const Point_3& q) { return !(p == q); }

// Total order on points: compares x, then y, then z, by cross-multiplication with the weights
// (which must be positive). Returns -1, 0 or +1.
int compare_lexicographically(const Point_3& p, const Point_3& q);
// Strict weak order for sorted containers.
struct Point_3_less {
  bool operator()(const Point_3& p, const Point_3& q) const {
    return compare_lexicographically(p, q) < 0;
  }
};

// Divides the four values by the gcd of hw and the non-zero ones among hx, hy, hz. A point with
// hx = hy = hz = 0 becomes (0, 0, 0, 1). A point with all four values zero is returned unchanged.
Point_3 reduce_by_gcd(const Point_3& p);

// Sign of the 4x4 determinant with rows p, r, q, s (r before q). With positive weights: +1 when s
// lies on the side of the plane through p, q, r into which (q - p) x (r - p) points, 0 when the
// four points are coplanar, -1 otherwise.
int orientation(const Point_3& p, const Point_3& q, const Point_3& r, const Point_3& s);

// p + v = (hx·v.hw + v.hx·hw, ..., hw·v.hw).
Point_3 operator+(const Point_3& p, const Vector_3& v);
Point_3 operator-(const Point_3& p, const Vector_3& v);
// q - p = (qx·pw - px·qw, qy·pw - py·qw, qz·pw - pz·qw, pw·qw).
Vector_3 operator-(const Point_3& q, const Point_3& p);

// Plain: "hx hy hz hw"; binary: the four numbers without separator; annotated (and any other
// mode): "PointH3(hx, hy, hz, hw)".
std::ostream& operator<<(std::ostream& os, const Point_3& p);
// Reads the plain form "hx hy hz hw" (the weight is sign-normalised). On failure the stream's fail
// bit is set and p is unchanged.
std::istream& operator>>(std::istream& is, Point_3& p);

}  // namespace VORM
