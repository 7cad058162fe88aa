#pragma once

// Exact triangulation of a facet of a complex: the outer cycle and the holes of a halffacet become
// triangles whose corners are the facet's own vertices (no new points, so neighbouring facets still
// meet edge to edge), every triangle turning counter-clockwise about the halffacet's normal.
//
// Method: the cycles are projected to the coordinate plane that the normal's largest component is
// orthogonal to and brought to integer coordinates over the least common multiple of the weights;
// every hole is joined to the outer boundary by a bridge from its rightmost corner to the nearest
// visible corner (holes taken from right to left); the resulting single boundary is cut into ears.
// A strictly convex facet without holes is cut as a fan from its first corner in linear time. All
// predicates are exact integer signs. The result of the ear search is checked: the triangles' areas
// must add up to the facet's area exactly. The ear search is quadratic in the corners of one facet.

#include <array>
#include <vector>

#include "kernel/Point_3.h"
#include "snc/SNC_items.h"

namespace VORM {

using Triangle_3 = std::array<Point_3, 3>;

// Appends the triangles of f (cycles with shalfedges; loops, which are single points inside the
// facet, add nothing). False, with nothing appended, when the cycles do not bound a polygon with
// holes that the method can cut (cycles crossing or touching one another).
bool triangulate_facet(Halffacet_const_handle f, std::vector<Triangle_3>& triangles);

}  // namespace VORM
