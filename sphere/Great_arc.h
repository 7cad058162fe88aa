#pragma once

#include <ostream>

#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM {

// An arc of a great circle: it starts at the source and runs counterclockwise about the circle's
// normal to the target. Source equal to target is a degenerate arc (a single point); target at the
// antipode of the source is a half circle. An arc longer than a half circle is a valid value, but
// the overlay splits arcs until none is long or half. Copies share the point and circle
// representations; an arc is never changed after construction.
class Great_arc {
 public:
  Great_arc() = default;
  // The arc from p to q on c; p and q are taken to lie on c (not checked).
  Great_arc(const Spherical_point& p, const Spherical_point& q, const Great_circle& c)
      : source_(p), target_(q), circle_(c) {}
  // The shorter arc from p to q: its circle is the plane through the origin, p and q, with normal
  // p × q. When p and q are equal or antipodal that plane is not determined, and a circle through
  // p is chosen; the arc is then a single point or a half circle. Never longer than a half circle.
  Great_arc(const Spherical_point& p, const Spherical_point& q);

  const Spherical_point& source() const { return source_; }
  const Spherical_point& target() const { return target_; }
  const Great_circle& circle() const { return circle_; }

  // The arc from target to source on the reversed circle: the same point set.
  Great_arc reversed() const { return Great_arc(target_, source_, circle_.reversed()); }
  Great_arc opposite() const { return reversed(); }

  bool is_degenerate() const { return source_ == target_; }

  friend std::ostream& operator<<(std::ostream& os, const Great_arc& a) {
    return os << "Great_arc(" << a.source_ << ", " << a.target_ << ", " << a.circle_ << ")";
  }

 private:
  Spherical_point source_;
  Spherical_point target_;
  Great_circle circle_;
};

}  // namespace VORM
