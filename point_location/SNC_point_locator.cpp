/*
 * Looks for an interior crossing by querying one edge at a time with a call-back that merely
 * records a hit.
 */
#include "point_location/SNC_point_locator.h"

#include <functional>

#include "point_location/Intersection_call_back.h"
#include "snc/SNC_structure.h"

namespace VORM {

namespace {

struct Crossing_finder : Intersection_call_back {
  bool found = false;
  void operator()(SVertex_handle, const Object_handle&, const Point_3&) override { found = true; }
};

}  // namespace

bool SNC_point_locator::has_crossing(SNC_structure& snc) const {
  // std::less orders even unrelated pointers totally, so exactly one half of a twin pair passes
  // the test below.
  const std::less<const void*> below;
  Crossing_finder crossing;
  for (SVertex_handle e : snc.svertices()) {
    if (!below(e, e->twin)) continue;  // each edge once
    crossings_with_edges_and_facets(e, crossing);
    if (crossing.found) return true;
  }
  return false;
}

}  // namespace VORM
