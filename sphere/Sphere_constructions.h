#pragma once

// Constructions on the sphere around a vertex: the common points of two great circles and the
// splitting of circles and arcs into pieces that the overlay can sweep (none longer than a half
// circle, each within one closed half-sphere).

#include <cassert>
#include <utility>

#include "sphere/Great_arc.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM {

// One of the two antipodal common points of two circles that differ as sets: the direction of
// the line in which their planes meet, as the kernel's plane–plane intersection gives it. Callers
// test whether it is the one they need and take its antipode otherwise. For circles that are equal
// as sets there is no such point; the result is then the (placeholder) origin.
Spherical_point common_point(const Great_circle& c, const Great_circle& d);

// A half circle split at the point a quarter circle after its source (where the circle meets the
// plane through the origin orthogonal to the source): the arcs (source, m) and (m, target), both on
// the arc's circle.
std::pair<Great_arc, Great_arc> bisect_half_circle(const Great_arc& a);

// A full circle split into two half circles at m and its antipode: (m, -m) and (-m, m), both on c.
// m is the common point of c with the circle (0, 0, 1), or with (1, 0, 0) when c is the circle
// (0, 0, 1) as a set.
std::pair<Great_arc, Great_arc> halves(const Great_circle& c);
// The same, split at a given point p of c: (p, -p) and (-p, p).
std::pair<Great_arc, Great_arc> halves(const Great_circle& c, const Spherical_point& p);

// The pieces an arc leaves in the closed positive side of a circle: at most two, in the order in
// which the arc runs through them. A piece may be a degenerate arc (a single point).
class Arc_pieces {
 public:
  int size() const { return n_; }
  bool empty() const { return n_ == 0; }
  const Great_arc& operator[](int i) const { return piece_[i]; }
  const Great_arc* begin() const { return piece_; }
  const Great_arc* end() const { return piece_ + n_; }
  void push_back(const Great_arc& a) {
    assert(n_ < 2);
    piece_[n_++] = a;
  }

 private:
  Great_arc piece_[2];
  int n_ = 0;
};

// The connected pieces of the intersection of arc a with the closed positive side of circle c, as
// arcs on a's own circle; cut points are common points of a's circle and c.
Arc_pieces clip_arc_to_side(const Great_arc& a, const Great_circle& c);

}  // namespace VORM
