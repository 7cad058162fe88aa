#pragma once

#include <ostream>

#include "kernel/Direction_3.h"
#include "kernel/Gmpz.h"
#include "kernel/Plane_3.h"
#include "sphere/Sphere_signs.h"

namespace VORM {

// An oriented great circle of the unit sphere around a vertex: the plane a·x + b·y + c·z = 0
// through the origin. The normal (a, b, c) points to the positive side; walking along the circle
// the positive side lies to the left, seen from the tip of the normal (counterclockwise about it).
// The coefficients are kept as given (not reduced). A default circle holds the zero plane and is
// only a placeholder until a real circle is assigned.
class Great_circle {
 public:
  Great_circle() = default;
  Great_circle(const Gmpz& a, const Gmpz& b, const Gmpz& c) : plane_(a, b, c, Gmpz()) {}
  // The plane through the origin parallel to h, with h's orientation (h's d is dropped).
  explicit Great_circle(const Plane_3& h)
      : plane_(h.d().sign() == 0 ? h : Plane_3(h.a(), h.b(), h.c(), Gmpz())) {}

  const Plane_3& plane() const { return plane_; }
  const Gmpz& a() const { return plane_.a(); }
  const Gmpz& b() const { return plane_.b(); }
  const Gmpz& c() const { return plane_.c(); }
  const Gmpz& d() const { return plane_.d(); }

  // The same circle with the other orientation (all coefficients negated).
  Great_circle reversed() const { return Great_circle(-a(), -b(), -c()); }
  Great_circle opposite() const { return reversed(); }

  // The normal (a, b, c), pointing to the positive side.
  Direction_3 orthogonal_direction() const { return Direction_3(a(), b(), c()); }

  // Equal oriented planes: the coefficients agree up to a positive factor. Two zero
  // (placeholder) circles are equal to each other and to nothing else.
  friend bool operator==(const Great_circle& g, const Great_circle& h) {
    return sphere_signs::same_ray(g.a(), g.b(), g.c(), h.a(), h.b(), h.c());
  }
  friend bool operator!=(const Great_circle& g, const Great_circle& h) { return !(g == h); }

  friend std::ostream& operator<<(std::ostream& os, const Great_circle& g) {
    return os << "Great_circle(" << g.a() << ", " << g.b() << ", " << g.c() << ")";
  }

 private:
  Plane_3 plane_;
};

}  // namespace VORM
