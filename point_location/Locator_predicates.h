#pragma once

// The exact predicates of point location: containment of a point in an edge or a facet, the
// position of a point relative to a facet cycle in its plane, and the single interior crossing of
// a ray or segment with a segment or a facet. Intersections answer through a bool; the point is
// written only on success.

#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Ray_3.h"
#include "kernel/Segment_3.h"
#include "snc/SNC_items.h"

namespace VORM {

// p lies on s and differs from both endpoints.
bool segment_contains(const Segment_3& s, const Point_3& p);

// The position of p (a point of h) relative to the closed polygon of the vertex points met along
// the shalfedge cycle of e (following next): +1 inside, 0 on the boundary, -1 outside. A null
// plane h is replaced by the plane through the cycle's first three points. The polygon is
// projected along the dominant normal coordinate: dropping y when n.y != 0, else x when
// n.x != 0, else z.
int bounded_side_in_plane(SHalfedge_const_handle e, const Point_3& p, const Plane_3& h);

// p lies on f's plane and strictly inside f: inside its outer cycle, outside every hole, and not
// at the vertex of one of its shalfloops.
bool facet_contains(Halffacet_const_handle f, const Point_3& p);

// The crossing of r's and s's supporting lines, when they are coplanar and not parallel, the
// crossing lies on r and on s, and neither contains an end or the source of the other.
bool internal_intersection(const Ray_3& r, const Segment_3& s, Point_3& q);
// The crossing of s1 and s2 at a single point interior to both (s1's target not on s2).
bool internal_intersection(const Segment_3& s1, const Segment_3& s2, Point_3& q);
// The point where r, from a source off f's plane, meets the plane inside the facet.
bool internal_intersection(const Ray_3& r, Halffacet_const_handle f, Point_3& q);
// The point where s, with both ends off f's plane, crosses the plane inside the facet.
bool internal_intersection(const Segment_3& s, Halffacet_const_handle f, Point_3& q);

}  // namespace VORM
