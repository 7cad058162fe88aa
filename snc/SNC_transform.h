#pragma once

// Transformation of a Nef polyhedron in place by an affine map.
//
// Only geometry changes: vertex points, facet planes and the local sphere maps; marks, item
// counts and incidences stay, except that a map that reverses orientation also reverses every
// sphere map and exchanges the two sides of every facet (reverse_orientation). The point locator
// is transformed along when the linear part is a multiple of the identity (translations and
// uniform scalings) and rebuilt otherwise.

#include "kernel/Aff_transformation_3.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Applies aff to N. A representation shared with other values is cloned first, so those values
// do not change. Nothing is checked: a singular map gives a degenerate complex.
void transform(Nef_polyhedron_3& N, const Aff_transformation_3& aff);

// The combinatorial half of an orientation-reversing transformation, over the whole structure:
// every sphere map is turned over (out_sedge, sources, sprev/snext, circles of shalfedges and
// shalfloops) and the two sides of every edge cycle, loop and facet are exchanged (facets of
// the shalfedge and shalfloop pairs, cycle entries, volumes). Finally each edge cycle of a facet
// is entered again at the shalfedge of its lexicographically smallest vertex. Expects the
// geometry to be transformed already, circles and planes with reversed normals (as the plane
// transformation of an orientation-reversing map gives them).
void reverse_orientation(SNC_structure& snc);

}  // namespace VORM
