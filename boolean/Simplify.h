#pragma once

#include "construction/Build_facets.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Removes, in place, the items of a complete complex across which the point set does not change:
//   - a facet whose mark equals the marks of the volumes on both sides (the volumes merge, and at
//     every vertex of its boundary the sfaces on both sides of its sphere-map edges merge);
//   - an edge where two facets meet flat (exactly two facets, one great circle, all of the edge's
//     mark): the facets merge and at both ends the edge's svertex is joined away;
//   - an edge inside a volume of its own mark;
//   - the redundant vertices of simplify_vertices, with edges merged through them.
// Merged sfaces, halffacets and volumes are kept as union-find blocks whose representative (the
// first in list order; for halffacets, the side of the first pair) survives; the others are
// deleted at the end, and sface cycles, facet cycles (outer cycle first) and shells are rebuilt.
// When nothing is removed the boundary entries are still laid anew, in list order, unless
// `entries` says that they already lie so (as the construction from a surface records them).
// Returns true when a facet, edge or vertex was removed; the complex's point locator then refers
// to deleted items and must be rebuilt by the caller.
bool simplify(SNC_structure& S, Entry_order entries = Entry_order::synthesis);

}  // namespace VORM
