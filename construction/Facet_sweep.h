#pragma once

// Facet_sweep: for every vertex of a set of segments and points in one plane, the segment
// directly below it.
//
// Shorthand: n is the plane's normal, u the projection of the x axis onto the plane (the y axis
// when the plane is perpendicular to the x axis) and w = n x u. "Below" means towards -w. The
// sweep lines are the lines of the plane parallel to w; the sweep visits the points in
// lexicographic order, which for the planes the facet construction uses (normals whose last
// non-zero coordinate among (c, -b, a) is positive) runs along +w on every sweep line.
//
// The edge below a vertex v is the segment first crossed when going from v towards -w along the
// sweep line through v; segments through v and segments lying on that sweep line do not count.
// When the first thing met is a vertex p, the answer is the uppermost segment leaving p towards
// +u, or, when p has none, whatever lies below p (the region above p then wraps around p).
//
// The segments must not cross in their interiors (they are edges of one planar subdivision). The
// sweep is a plane sweep with a balanced search tree as sweep line: O(n log n) exact predicates.

#include <vector>

#include "kernel/Plane_3.h"
#include "snc/Identity_map.h"
#include "snc/SNC_items.h"

namespace VORM {

class Facet_sweep {
 public:
  explicit Facet_sweep(const Plane_3& plane);

  // A segment between the points of two vertices, carrying the shalfedge it was entered with.
  void add_segment(Vertex_handle source, Vertex_handle target, SHalfedge_handle e);
  // A vertex that only needs its edge below (an isolated vertex inside a facet).
  void add_point(Vertex_handle v);

  void run();

  // The shalfedge of the segment directly below v, or null when nothing lies below v (or v was
  // not part of the input).
  SHalfedge_handle edge_below(Vertex_const_handle v) const;

  // Projection used by the predicates: coordinate indices of the sweep coordinate and of the
  // coordinate along the sweep lines, and the sign relating the latter to w.
  struct Frame {
    int sweep = 0;
    int along = 1;
    int sign = 1;
  };

 private:
  struct Segment {
    Vertex_handle left;
    Vertex_handle right;
    SHalfedge_handle edge;
  };

  int event_index(Vertex_handle v);

  Frame frame_;
  std::vector<Vertex_handle> points_;
  Identity_map<int> index_;
  std::vector<Segment> segments_;
  Identity_map<SHalfedge_handle> below_;
};

}  // namespace VORM
