#pragma once

// Local pictures for the binary operations, built as vertices of the result structure S.
//
// At a point where only one operand has a vertex, the other operand's contribution is the
// picture of the item containing the point: an edge (two antipodal svertices joined by one half
// great circle per facet around the edge), a facet (a loop on the facet's circle between the
// volumes' sfaces) or a volume (a single sface; this case needs no view, the vertex's own marks
// are combined with the volume's mark instead). Where an edge of one operand crosses a facet of
// the other, the view is the edge's fan of facets cut by the facet's plane, marks combined.
//
// Every view is a complete sphere map: svertices without twins, shalfedges with their cycle and
// rotation links, circles and marks, sfaces with their boundary entries. Views read their
// operands only.

#include "boolean/Selection_functors.h"
#include "kernel/Point_3.h"
#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The picture at p inside the edge of svertex e (p on the edge, not at its ends).
Vertex_handle make_view_on_edge(SNC_structure& S, SVertex_const_handle e, const Point_3& p);

// The picture at p inside halffacet f.
Vertex_handle make_view_on_facet(SNC_structure& S, const Point_3& p, Halffacet_const_handle f);

// A copy of x with its whole sphere map, at x's point.
Vertex_handle copy_vertex_view(SNC_structure& S, Vertex_const_handle x);

// Every mark of the copied view w becomes bop(old, m) when w came from the first operand, or
// bop(m, old) when it came from the second (m: the mark of the volume around the point).
void combine_marks_with_volume(Vertex_handle w, Mark m, bool from_first, const Mark_selection& bop);

// The picture at the crossing point p of the edge of e (one operand) with halffacet f (the
// other), marks combined: bop(x, y, inverse_order) with x from e's operand and y from f's.
Vertex_handle make_view_at_edge_facet_crossing(SNC_structure& S, SVertex_const_handle e,
                                               Halffacet_const_handle f, const Point_3& p,
                                               bool inverse_order, const Mark_selection& bop);

}  // namespace VORM
