#pragma once

#include <ostream>

#include "kernel/Direction_3.h"
#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "sphere/Sphere_signs.h"

namespace VORM {

// A point of the unit sphere around a vertex: the direction from the origin to (x, y, z), held as
// a kernel point of weight 1. Nothing is normalised to unit length; two spherical points are equal
// when one is a positive multiple of the other. The origin is not a point of the sphere: a default
// spherical point holds it only as a placeholder until a real point is assigned.
class Spherical_point {
 public:
  Spherical_point() = default;
  Spherical_point(const Gmpz& x, const Gmpz& y, const Gmpz& z) : p_(x, y, z) {}
  // The direction from the origin to p. A point of weight 1 is kept as it is; otherwise the weight
  // is dropped (a positive weight does not change the direction; a negative one would turn it
  // round, so its coordinates are negated).
  explicit Spherical_point(const Point_3& p)
      : p_(p.hw() == 1 ? p
           : p.hw().sign() < 0 ? Point_3(-p.hx(), -p.hy(), -p.hz())
                               : Point_3(p.hx(), p.hy(), p.hz())) {}
  explicit Spherical_point(const Direction_3& d) : p_(d.dx(), d.dy(), d.dz()) {}

  const Gmpz& hx() const { return p_.hx(); }
  const Gmpz& hy() const { return p_.hy(); }
  const Gmpz& hz() const { return p_.hz(); }
  const Gmpz& hw() const { return p_.hw(); }
  // The kernel point (weight 1) and the direction it stands for.
  const Point_3& point() const { return p_; }
  Direction_3 direction() const { return Direction_3(hx(), hy(), hz()); }

  // The point with all three coordinates negated.
  Spherical_point antipode() const { return Spherical_point(-hx(), -hy(), -hz()); }
  Spherical_point operator-() const { return antipode(); }

  // The same direction with coordinates divided by the gcd of their absolute values
  // (signs and zeros kept): normalising (6, -4, 0) gives (3, -2, 0).
  Spherical_point normalized() const;

  friend bool operator==(const Spherical_point& p, const Spherical_point& q) {
    return sphere_signs::same_ray(p.hx(), p.hy(), p.hz(), q.hx(), q.hy(), q.hz());
  }
  friend bool operator!=(const Spherical_point& p, const Spherical_point& q) { return !(p == q); }

  friend std::ostream& operator<<(std::ostream& os, const Spherical_point& p) {
    return os << "Spherical_point(" << p.hx() << ", " << p.hy() << ", " << p.hz() << ")";
  }

 private:
  Point_3 p_;
};

inline Spherical_point Spherical_point::normalized() const {
  Gmpz g = gcd(gcd(hx(), hy()), hz());
  if (g.sign() == 0 || g == 1) return *this;
  return Spherical_point(hx() / g, hy() / g, hz() / g);
}

}  // namespace VORM
