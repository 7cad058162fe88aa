#pragma once

// All pairs of intersecting closed boxes between two sets: the streamed segment tree of
// Zomorodian and Edelsbrunner in its bipartite form.
//
// Shorthand: in a pass one set plays the points (each box stands for its lower corner in the
// current dimension d) and the other the intervals ([lo, hi] in d). Boxes are ordered in d by
// (lower corner, identifier), so a point lies in an interval when the interval comes first in that
// order and the point's lower corner is at most the interval's upper corner; of two intersecting
// boxes exactly one lies in the other this way, which makes every pair come out once. Boxes with
// equal identifiers are never paired.

#include <vector>

#include "boolean/Item_box.h"

namespace VORM {

class Box_pair_call_back {
 public:
  // a comes from the first set, b from the second.
  virtual void operator()(const Item_box& a, const Item_box& b) = 0;
  virtual ~Box_pair_call_back() {}
};

// Adjustable parameter: sub-problems with fewer boxes in either set are solved by scanning.
constexpr int box_intersection_cutoff = 10;

// Reports every pair (a in A, b in B) whose boxes intersect in all three coordinates, once, with
// a first. The order of the reports is fixed by the input order alone (the random draws of the
// approximate median come from a generator private to the call, started afresh every time). The
// boxes themselves are not changed.
void box_intersection(const std::vector<Item_box>& A, const std::vector<Item_box>& B,
                      Box_pair_call_back& cb);

}  // namespace VORM
