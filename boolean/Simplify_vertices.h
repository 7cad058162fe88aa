#pragma once

#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// v has no loop and exactly two svertices, pointing in opposite directions: v lies inside a
// straight edge.
bool is_on_straight_line(Vertex_const_handle v);

// Removes, in list order, every vertex across which the point set does not change: a vertex whose
// sphere map is a single sface of its own mark, a vertex on a loop of its own mark (inside a
// facet), and a vertex inside a straight edge whose two svertices carry its mark. For the last
// kind, with merge_edges the two edges become one (the far svertices become twins and the facet
// cycles skip the vertex); without it the vertex is simply deleted, for pictures whose svertices
// have no twins yet. Returns true when a vertex was removed. Facet cycles and recorded facet entries
// are kept pointing at live items; a volume shell entered at a removed sface loses that entry,
// which simplify rebuilds afterwards.
bool simplify_vertices(SNC_structure& S, bool merge_edges);

// Whether simplify_vertices would remove v.
bool is_redundant_vertex(Vertex_handle v);

// The edge-merging removal of a vertex inside a straight edge (is_on_straight_line(v)).
void merge_edge_through_vertex(SNC_structure& S, Vertex_handle v);

}  // namespace VORM
