#pragma once

// Reading a selective Nef complex from its nef3 text.
//
// The reader clears the structure, reads the header and the seven counts, creates the items and
// fills them record by record (every reference is an index within its kind). It refuses a file --
// by putting the stream into the fail state and leaving the structure empty -- when:
//   - a number is missing or malformed, or a mark is not 0 or 1;
//   - a count line is missing, or a count is more than the rest of the input can possibly hold
//     (each record takes a minimum number of characters; the check comes before any item is made,
//     so no file can make the reader exhaust memory);
//   - an index lies outside its kind's range; -1 names no item, any other negative index is
//     refused, except in the fields of a vertex, where every negative index names the end handle;
//   - the structure fails the validity check, its links do not describe sphere maps that the rest
//     of the system can walk, its entry lists name a boundary cycle or a shell twice or not at all,
//     or its first volume is not the outer one (see Nef3_link_check.h).
// Only then is the point locator initialised: its construction walks facet cycles and relies on
// the links that these checks guarantee.
//
// Reading stops at the length the input had when it began. A stream that cannot tell its length
// (a pipe) is copied into memory first, up to a limit (1 GiB) beyond which it is refused. A read
// error of the stream buffer (a directory, a failing device) leaves the stream bad as well.
//
// Separator words and the header texts are read but not compared; a wrong separator is not an
// error.

#include <iosfwd>

#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Reads N's complex from `in` and initialises N's point locator on it. False, with the fail bit
// set on `in` and N's structure left empty, when the text is refused.
bool read_nef3(std::istream& in, Nef_polyhedron_3& N);

// The same checks, into a bare structure (no locator is touched).
bool read_nef3(std::istream& in, SNC_structure& S);

}  // namespace VORM
