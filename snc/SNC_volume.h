#pragma once

// The exact volume of the point set of a complex.
//
// By the divergence theorem the volume of a solid is one third of the flux of the position
// vector through its boundary. Over a planar facet the position vector has the constant normal
// component -d/|N| towards the positive side of its plane (a, b, c, d), N = (a, b, c), so a
// halffacet whose positive side is a marked volume and whose other side is unmarked contributes
// d · area / (3 |N|). Twice its area times |N| is the absolute value of the sum, over all its
// cycles, of N · (p × q) for the consecutive corners p, q of each cycle (Newell's sum; the holes
// run the other way round and subtract). Everything is a fraction of integers, so the volume is
// exact; no square root is ever taken.
//
// Lower-dimensional parts (isolated vertices, edges, facets inside one volume) bound no marked
// volume against an unmarked one and add nothing. When the outer volume is marked the point set
// is unbounded and its volume infinite.

#include "kernel/Gmpz.h"
#include "snc/SNC_structure.h"

namespace VORM {

struct Exact_volume {
  bool infinite = false;
  // The volume numerator / denominator, reduced, denominator > 0 (0/1 when infinite).
  Gmpz numerator;
  Gmpz denominator = Gmpz(1);
};

Exact_volume exact_volume(const SNC_structure& snc);

}  // namespace VORM
