#pragma once

// Synthesis of the global structure of a complex from its local pictures.
//
// Every construction and every binary operation first produces only vertices with complete
// sphere maps (svertices, shalfedges, shalfloops and sfaces with their marks and local links).
// run_synthesis derives everything that connects different vertices, in four fixed steps, each
// reading the links the previous ones set:
//   1. pair_svertices     -- every svertex gets the other half of its edge as twin;
//   2. link_facet_cycles  -- every shalfedge gets prev and next of its facet cycle;
//   3. build_facets       -- facet cycles are grouped by plane, outer cycles create halffacet
//                            pairs, holes and isolated vertices join the facet around them;
//   4. build_volumes      -- sfaces and halffacets are grouped into shells, the point locator is
//                            initialised, volumes are created and every shell attached to one.
// Conventions of the result: a halffacet's volume lies on the positive side of its plane; the
// shalfedges of a halffacet's cycles lie on circles opposite to its plane; a halffacet's first
// cycle is its outer cycle; the first volume is the outer (unbounded) one.
//
// Files: Pair_svertices.cpp (1), Link_facet_cycles.cpp (2), Build_facets.cpp with Facet_sweep
// (3), Build_volumes.cpp with traverse_shell and attach_shell (4).
//
// No step checks its input; local pictures that are not those of a Nef polyhedron give an
// unspecified result.

#include <cstddef>

#include "point_location/SNC_point_locator.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The four steps in order. `locator` is the representation's point locator; it is initialised on
// snc before the first ray is shot.
void run_synthesis(SNC_structure& snc, SNC_point_locator* locator);

// Steps 1 and 2 run on up to `threads` threads (0: parallel::thread_count()); the result does not
// depend on their number.
void pair_svertices(SNC_structure& snc, std::size_t threads = 0);
void link_facet_cycles(SNC_structure& snc, std::size_t threads = 0);
void build_facets(SNC_structure& snc);
void build_volumes(SNC_structure& snc, SNC_point_locator* locator);

}  // namespace VORM
