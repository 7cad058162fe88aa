#pragma once

// Local questions at one vertex or one edge of a complex, answered from that vertex's sphere map
// alone with exact sphere geometry:
//   - locate_direction(v, d): the local item of v's sphere map that the direction d falls into;
//   - visible_facet(w, ray) / visible_facet(e, ray): the halffacet at a vertex, or around an edge,
//     that a ray coming from outside meets first and that faces the ray's source.
// Each exists in a read-write form (modifiable handles in, modifiable handles out) and a read-only
// form (const handles in, const handles out); both give the same items. Nothing is modified.

#include "kernel/Object_handle.h"
#include "kernel/Ray_3.h"
#include "snc/SNC_items.h"
#include "sphere/Spherical_point.h"

namespace VORM {

// The lowest-dimensional local item of v whose closure contains the direction d, in this
// priority: an SVertex whose point is d; else an SHalfedge whose arc contains d (the first of its
// twin pair in run order); else the SHalfloop named by v->sl when its circle contains d; else the
// SFace containing d. The holder wraps an SVertex_handle, SHalfedge_handle, SHalfloop_handle or
// SFace_handle (const handles for the read-only form). It is empty only when no item qualifies:
// an inconsistent sphere map, or d the origin (which is no direction).
Object_handle locate_direction(Vertex_handle v, const Spherical_point& d);
Object_handle locate_direction(Vertex_const_handle v, const Spherical_point& d);

// The halffacet at w seen from the ray's source: the direction from w back to the source is
// located in w's sphere map; when it lies in an sface with boundary, the facet bounding that sface
// on its first boundary cycle, on the side facing the sface. Null when the direction is not in an
// sface, the sface has no boundary or its first cycle is an isolated svertex, or the source is w.
Halffacet_handle visible_facet(Vertex_handle w, const Ray_3& r);
Halffacet_const_handle visible_facet(Vertex_const_handle w, const Ray_3& r);

// The halffacet around the edge of svertex e seen from the ray's source: among the facets around
// the edge, the one whose half-plane (leaving the edge's line) makes the smallest angle with the
// reversed ray direction, returned on the side that faces the ray's source. Null when no facet
// contains the edge (e is isolated).
Halffacet_handle visible_facet(SVertex_handle e, const Ray_3& r);
Halffacet_const_handle visible_facet(SVertex_const_handle e, const Ray_3& r);

}  // namespace VORM
