#pragma once

// Step 3 of the synthesis, for one plane: the shalfedges and shalfloops on the negative side of
// one reduced plane become the boundary cycles of that plane's halffacets.

#include <vector>

#include "kernel/Plane_3.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Which member of a cycle or shell the construction records as its entry, and in which order an
// owner's entries come.
//   synthesis: the binary operation's synthesis order (a facet cycle by its member at the smallest
//     vertex, a shell by the sface where its smallest vertex was met, or by its first sface).
//   list_order: the order that the simplification lays when it relinks the boundaries: every
//     cycle and shell is entered at its first member in list order; a halffacet's outer cycle
//     comes first, its hole cycles follow by their first members, then its loops in list order;
//     a volume's shells come by their first sfaces, and an sface's cycles by their first members.
//     A construction that records this order needs no relink when nothing is simplified away.
enum class Entry_order { synthesis, list_order };

// build_facets (step 3 of the synthesis) with the entries recorded in `order`.
void build_facets(SNC_structure& snc, Entry_order order);

// The items of one plane: shalfedges in the order met, then shalfloops in the order met. Every
// item lies on a circle opposite to the plane.
struct Plane_entries {
  std::vector<SHalfedge_handle> edges;
  std::vector<SHalfloop_handle> loops;
};

// Numbers the facet cycles of `entries`, creates a halffacet pair for every outer cycle (one that
// turns counter-clockwise at its smallest vertex seen from the plane's normal side) and attaches
// the hole cycles and the shalfloops to the facet around them, found by Facet_sweep.
void build_facets_in_plane(SNC_structure& snc, const Plane_3& plane, const Plane_entries& entries);

// The outer-cycle rule for a facet cycle whose member m ends at the cycle's smallest vertex (the
// vertex at the far end of the edge of m's target svertex): the cycle is an outer boundary on
// plane h when it turns counter-clockwise there, at every pass through that vertex, seen from the
// side into which h's normal points, a hole otherwise.
bool is_outer_at_smallest_vertex(SHalfedge_const_handle m, const Plane_3& h);

}  // namespace VORM
