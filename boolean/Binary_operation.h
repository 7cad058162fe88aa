#pragma once

// The binary operations: intersection, union, difference and symmetric difference of two
// polyhedra, computed from local pictures only.
//
// Shorthand: "first" and "second" are the operands in operand order (the receiver of
// Nef_polyhedron_3::intersection and its argument); BOP is the running operation's
// Mark_selection. The result is built in four stages:
//   1. vertex passes    -- every vertex of the first operand is located in the second, then every
//                          vertex of the second not met so in the first (Point location);
//   2. crossings        -- edges of the first against edges and facets of the second, edges of
//                          the second against facets of the first (Crossings.h);
//   3. local overlays   -- at every candidate point found by 1 and 2, in that order, one result
//                          vertex: the two operands' local pictures overlaid (Sphere_map_overlay)
//                          or, where one of them is a volume, the other's picture with its marks
//                          combined; then the redundant vertices are deleted without joining edges;
//   4. synthesis        -- edges, facets and volumes from the vertices (construction/Synthesis.h),
//                          which also initialises the result's point locator.
// Stages 1 and 2 only read the operands and produce data; stage 3 writes only into the result
// structure, one local picture after the other in the fixed order of the data.

#include <cstddef>
#include <string>

#include "boolean/Selection_functors.h"
#include "point_location/SNC_point_locator.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_decorator.h"
#include "snc/SNC_structure.h"

namespace VORM {

// What one operation did: the time of each stage (seconds, steady clock) and the work done.
struct Binary_operation_report {
  double vertex_passes = 0;
  double crossings = 0;
  double local_overlays = 0;
  double synthesis = 0;
  std::size_t located_vertices = 0;
  std::size_t crossing_points = 0;
};

// The whole operation into the empty structure of D, whose point locator `result_locator` is
// initialised at the end. False, with the reason in `failure`, when an operand's vertex cannot be
// located in the other operand; the result structure is then incomplete and must be discarded.
bool overlay_complexes(const SNC_decorator& D, SNC_point_locator* result_locator,
                       const SNC_structure& first, const SNC_point_locator& first_locator,
                       const SNC_structure& second, const SNC_point_locator& second_locator,
                       const Mark_selection& bop, std::string* failure = nullptr,
                       Binary_operation_report* report = nullptr);

// first BOP second as a new polyhedron (reference count 1) with its own spatial subdivision
// locator; neither operand changes. False, with the reason, when the construction could not be
// completed; `result` is then left unchanged.
bool binary_operation(const Nef_polyhedron_3& first, const Nef_polyhedron_3& second,
                      const Mark_selection& bop, Nef_polyhedron_3& result,
                      std::string* failure = nullptr, Binary_operation_report* report = nullptr);

}  // namespace VORM
