#pragma once

// Writing a selective Nef complex as nef3 text.
//
// The text: the lines "Selective Nef Complex" and "standard", seven count lines (vertices,
// halfedges = svertices, facets = halffacets, volumes, shalfedges, shalfloops, sfaces), one record
// per item kind by kind, and the line "/* end Selective Nef complex */". Items are numbered
// 0, 1, 2, ... per kind in list order; a reference is the referred item's number, and a missing
// item (null or an end handle) is written as -1. A vertex's runs are written as the smallest and
// the largest number met walking each run.
//
// With `sort` set the complex is first brought into its canonical form (Canonical_form.h): the
// structure changes in place (reduced coordinates, chosen representatives, sorted lists), the
// point set does not, and equal complexes are written identically.
//
// The text is always the plain form; the writer has no failure of its own and leaves stream
// errors to the caller.

#include <iosfwd>

#include "snc/SNC_structure.h"

namespace VORM {

void write_nef3(std::ostream& out, SNC_structure& S, bool sort);

}  // namespace VORM
