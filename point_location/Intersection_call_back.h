#pragma once

#include "kernel/Object_handle.h"
#include "kernel/Point_3.h"
#include "snc/SNC_items.h"

namespace VORM {

// Receives, one by one, the items that a query edge crosses: the query edge (one of its
// svertices), the item crossed (a stored svertex standing for an edge, or a stored halffacet
// standing for a facet) and the crossing point, reduced.
class Intersection_call_back {
 public:
  virtual void operator()(SVertex_handle edge, const Object_handle& item, const Point_3& p) = 0;
  virtual ~Intersection_call_back() {}
};

}  // namespace VORM
