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
//
// The normal is read from a stored kernel plane parallel to the circle, which may be a facet's
// plane with a non-zero d: a circle made from a plane keeps that value, so that a facet and the
// circles parallel to it hold one value. Only a, b and c of the stored plane are ever read; d()
// is 0.
class Great_circle {
 public:
  Great_circle() = default;
  Great_circle(const Gmpz& a, const Gmpz& b, const Gmpz& c) : plane_(a, b, c, Gmpz()) {}
  // The circle parallel to h, with h's orientation; h's value is kept (shared), its d unread.
  explicit Great_circle(const Plane_3& h) : plane_(h) {}

  const Gmpz& a() const { return plane_.a(); }
  const Gmpz& b() const { return plane_.b(); }
  const Gmpz& c() const { return plane_.c(); }
  // 0: the circle's plane passes through the origin, whatever the stored plane's d.
  const Gmpz& d() const {
    static const Gmpz& zero = *new Gmpz();  // lives for the whole program
    return zero;
  }

  // The stored plane: parallel to the circle, with its orientation, and possibly off the origin.
  // It is not the circle's plane; it serves to share the value with a facet of exactly that
  // plane, and to tell whether two circles hold one value.
  const Plane_3& stored_plane() const { return plane_; }
  bool identical(const Great_circle& o) const { return plane_.identical(o.plane_); }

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
