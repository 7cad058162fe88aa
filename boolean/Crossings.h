#pragma once

// The crossings between two operands: points where an edge of one crosses an edge or a facet of
// the other at a single point interior to both. Candidate pairs come from box intersection; the
// exact test decides. Crossings are collected as data, in a fixed order, before any local
// picture is built.

#include <vector>

#include "kernel/Object_handle.h"
#include "kernel/Point_3.h"
#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

struct Crossing {
  // The edge tested (one of its svertices), of the first operand unless inverse_order.
  SVertex_handle edge = nullptr;
  // An svertex (standing for its edge) or a halffacet of the other operand.
  Object_handle item;
  // The crossing point, reduced.
  Point_3 point;
  // Set for the edges of the second operand against the facets of the first.
  bool inverse_order = false;
};

// One svertex per edge (the first of each twin pair in list order) and one halffacet per facet
// (likewise).
std::vector<SVertex_handle> edge_representatives(const SNC_structure& S);
std::vector<Halffacet_handle> facet_representatives(const SNC_structure& S);

// The three stages in order, each on freshly built boxes: edges of the first operand against
// edges of the second, edges of the first against facets of the second, edges of the second
// against facets of the first. Within a stage, crossings come in the order box intersection
// reports their pairs.
std::vector<Crossing> find_crossings(const SNC_structure& first, const SNC_structure& second);

}  // namespace VORM
