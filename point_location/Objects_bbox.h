#pragma once

#include <vector>

#include "kernel/Object_handle.h"
#include "kernel/Point_3.h"
#include "point_location/Exact_bbox_3.h"
#include "point_location/Tree_entry.h"
#include "snc/SNC_items.h"

namespace VORM {

// Exact axis-parallel boxes of the items of a complex.
class Objects_bbox {
 public:
  // The box of the triangle p q r.
  virtual Exact_bbox_3 operator()(const Point_3& p, const Point_3& q, const Point_3& r) const;
  // The union of the boxes of the vertices met along f's first boundary cycle.
  virtual Exact_bbox_3 operator()(Halffacet_const_handle f) const;
  // The union of the boxes of the edge's two vertices.
  virtual Exact_bbox_3 operator()(SVertex_const_handle e) const;
  // The degenerate box at v's point.
  virtual Exact_bbox_3 operator()(Vertex_const_handle v) const;
  // Dispatches on a holder of a vertex, svertex (edge) or halffacet handle, mutable or const;
  // anything else gives the degenerate box at the origin.
  virtual Exact_bbox_3 operator()(const Object_handle& o) const;
  // The degenerate box at the origin grown by the box of every vertex entry; edge and facet
  // entries are skipped, so the result always contains the origin.
  virtual Exact_bbox_3 operator()(const std::vector<Tree_entry>& entries) const;
  virtual ~Objects_bbox() {}
};

}  // namespace VORM
