#pragma once

#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Simplifies the sphere map of v in place: sphere-map edges between two sfaces of their own mark
// go (the sfaces merge into one block, represented by the first of them in list order), an
// svertex on one great circle between two edges of its mark goes (the edges join; a closed edge
// becomes a loop), and an isolated svertex whose mark equals its face's goes. The loop itself is
// never removed. Runs on local pictures before the global items exist: facets and facet cycles
// are not touched. S is the structure that holds v's local items (v's `structure` when set).
void reduce_map(SNC_structure& S, Vertex_handle v);

}  // namespace VORM
