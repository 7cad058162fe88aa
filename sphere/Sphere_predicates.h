#pragma once

// Exact predicates on the sphere around a vertex. Every one is the sign of a small determinant or
// dot product of integer direction vectors; nothing is normalised to unit length.

#include "sphere/Great_arc.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM {

// Sign of the orientation of origin, p, q, r: the determinant with rows p, q, r (+1, 0 or -1).
int orientation_on_sphere(const Spherical_point& p, const Spherical_point& q,
                          const Spherical_point& r);

// +1 when p lies on the positive side of c (where c's normal points), 0 on c, -1 otherwise.
int side_of(const Great_circle& c, const Spherical_point& p);
inline bool contains(const Great_circle& c, const Spherical_point& p) { return side_of(c, p) == 0; }

// The same point set: c equals d or d's reverse.
inline bool same_circle(const Great_circle& c, const Great_circle& d) {
  return c == d || c == d.reversed();
}

// p lies on the closed arc a (endpoints included). A point off a's circle is never on it.
bool contains(const Great_arc& a, const Spherical_point& p);

// The arc runs more than half way round its circle: det(source, target, normal) < 0.
bool is_longer_than_half(const Great_arc& a);

// The target is the antipode of the source.
inline bool spans_half_circle(const Great_arc& a) { return a.target() == a.source().antipode(); }

}  // namespace VORM
