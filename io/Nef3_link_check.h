#pragma once

// The checks a freshly read complex must pass besides the validity check.
//
// The validity check (snc/SNC_validity.h) runs first: it makes sure that every vertex's runs are
// proper stretches of their lists that together hold every local item once, that every local link
// stays inside its own sphere map, and that every svertex points along its edge at its twin's
// vertex. A file can say more than that check asks about, so the reader also makes sure that
//   - snext(e) leaves where twin(e) leaves, so rotations around an svertex always close;
//   - every shalfloop belongs to exactly one vertex's loop pair;
//   - every entry names an item that points back at its owner: the sface of an sface entry, the
//     facet of a halffacet entry, the volume of a shell entry;
//   - the entry lists name every boundary once: each shalfedge lies on exactly one listed facet
//     cycle, of the halffacet that lists it, and each loop is listed by one halffacet; each sface
//     and each halffacet lies in exactly one listed shell, and everything in a shell belongs to the
//     volume that lists it (the validity check walks the listed cycles but does not ask whether a
//     cycle is listed twice or not at all);
//   - every volume but the first has a shell around it, so that the first one, which the reader
//     also checks to be the outer one (construction/Build_volumes.h), is the only unbounded one.
// Every walk is bounded by the size of the lists, so the checks end on any links whatsoever.

#include "snc/SNC_structure.h"

namespace VORM {

bool has_consistent_links(const SNC_structure& S);

// Uses the scratch words of shalfedges and sfaces, and leaves them null.
bool lists_every_cycle_and_shell_once(SNC_structure& S);

}  // namespace VORM
