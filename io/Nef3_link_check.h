#pragma once

// The link checks a freshly read complex must pass before anything walks it.
//
// The validity check (snc/SNC_validity.h) tests what a complete complex must satisfy, but it
// assumes that the runs of local items are intact and it does not tie every link to the sphere
// map it belongs to. A file can say anything, so the reader first makes sure that
//   - every vertex's runs (svs..sve, ses..see, sfs..sfe) are proper stretches of their lists, both
//     ends given or both the end handle, and together the runs hold every local item once;
//   - each local item belongs to the vertex whose run holds it (svertex source, shalfedge source
//     svertex, sface center), and the local links of a shalfedge (twin, sprev, snext, sface) stay
//     in that sphere map, with snext and sprev inverse to each other and snext(e) leaving where
//     twin(e) leaves -- so rotations around an svertex and walks around an sface always close;
//   - an svertex leaves its vertex towards another vertex, its out_sedge leaves it, an isolated
//     svertex lies in an sface of its own sphere map;
//   - a vertex's loop pair is a pair of twins of its own sphere map, and every shalfloop belongs
//     to exactly one vertex;
//   - every entry names an item that points back at its owner: the sface of an sface entry, the
//     facet of a halffacet entry, the volume of a shell entry.
// Every walk is bounded by the size of the lists, so the checks end on any links whatsoever.
//
// After the validity check, a second pass makes sure that the entry lists name every boundary
// once: each shalfedge lies on exactly one listed facet cycle, of the halffacet that lists it, and
// each loop is listed by one halffacet; each sface and each halffacet lies in exactly one listed
// shell, and everything in a shell belongs to the volume that lists it. (The validity check walks
// the listed cycles but does not ask whether a cycle is listed twice or not at all.)

#include "snc/SNC_structure.h"

namespace VORM {

bool has_consistent_links(const SNC_structure& S);

// Uses the scratch words of shalfedges and sfaces, and leaves them null.
bool lists_every_cycle_and_shell_once(SNC_structure& S);

}  // namespace VORM
