#pragma once

// The canonical form of a complex, in which equal complexes are written identically whatever the
// history of their construction. It changes representation details only, never the point set.
//
// Shorthand: rank(v) is a vertex's place in the lexicographic order of the points (x, then y,
// then z); far(s) = source(twin(s)) is the vertex at the other end of svertex s's edge; number(x)
// is an item's place in its sorted list.
//
// What changes, in this order:
//  1. Coordinates are reduced: vertex points and halffacet planes by their gcd; shalfedge and
//     shalfloop circles (planes through the origin) by the gcd of their normals; svertex points,
//     which are directions whose length carries no meaning, by the gcd of their x, y, z, with
//     homogenising value 1.
//  2. The lists are sorted into the output order (stable, so equal keys keep their list order):
//     - vertices by point;
//     - svertices by (rank(source), rank(far));
//     - shalfedges by their vertex, then by the edge of the sphere map they lie on: of a pair of
//       twins, the one whose far ends (rank(far(source)), rank(far(source(twin)))) and then circle
//       come first stands for the pair; pairs are ordered by that representative's far ends and
//       circle, and within a pair the representative comes first;
//     - halffacets by their reduced plane as integers in the order d, a, b, c, then by the vertex
//       of the first cycle entry, then by the vertex of that entry's next;
//     - shalfloops by vertex, then by the number of their facet;
//     - sfaces by vertex, then by a geometric order of the faces of one sphere map: faces with a
//       shalfedge cycle first, by the number of their first (smallest) cycle representative; then
//       faces bounded by a loop, by the loop circle's normal (x, then y, then z); then faces
//       holding only isolated svertices, by the first svertex's point; an empty face last;
//     - volumes: the outer volume (the first one) stays first; the others by the number of their
//       first shell entry.
//  3. Representatives and entry lists:
//     - a vertex's loop becomes the smaller of its two twin loops;
//     - an svertex's out_sedge becomes the smallest shalfedge leaving it (the rotation sprev, then
//       twin);
//     - a halffacet's shalfedge entry becomes the member of its facet cycle at the cycle's
//       smallest vertex (ties: the smaller vertex of next, then the smaller number); the first
//       entry, the outer cycle, stays first, the hole cycles follow by the vertex of the entry and
//       of its next, the loops last by vertex;
//     - an sface's shalfedge entry becomes the member of its cycle with the smallest
//       (rank(far(source)), rank(far(source(twin))), number); the entries are sorted: shalfedge
//       cycles by number, then isolated svertices by point, then the loop;
//     - a volume's shell entry becomes the smallest sface of the shell; the entries are sorted by
//       number.
//  4. Every vertex's runs are set to the first and last of its local items in the sorted lists,
//     and both entry maps are rebuilt from the entry lists.
// The scratch words of the items are used while this runs and are null again afterwards.
//
// Every walk along cycle links is bounded by the number of items, so the form is reached (though
// it means little) even on a structure with broken links.

#include "snc/SNC_structure.h"

namespace VORM {

void make_canonical(SNC_structure& S);

}  // namespace VORM
