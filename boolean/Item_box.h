#pragma once

// Axis-parallel boxes around the edges and facets of an operand, in doubles that enclose the
// exact coordinates: a crossing of two items can only lie where their boxes meet, and no crossing
// is lost to rounding. Boxes are closed, so boxes that only touch intersect.

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "snc/SNC_items.h"

namespace VORM {

// The doubles next to an exact value: lower <= value <= upper.
struct Double_interval {
  double lower;
  double upper;
};

// The nearest doubles below and above the integer z (equal when z is a double); beyond the double
// range they are the largest finite double and infinity, or their negatives.
Double_interval enclosing_interval(const Gmpz& z);
// An interval enclosing the quotient n / d of two integers, d != 0.
Double_interval enclosing_quotient(const Gmpz& n, const Gmpz& d);

struct Item_box {
  enum Kind { facet_box = 0, edge_box = 1 };

  double lo[3];
  double hi[3];
  int id = 0;
  Halffacet_handle facet = nullptr;
  SVertex_handle edge = nullptr;
  int kind = facet_box;

  // The empty box (+infinity below, -infinity above) with the given identifier.
  explicit Item_box(int identifier);

  // Grows the box to cover the exact point p (its three Cartesian coordinates x/w, y/w, z/w).
  void extend(const Point_3& p);
  bool is_empty() const { return lo[0] > hi[0]; }
};

// Makes the boxes of one operation; identifiers are consecutive from 0, unique among the boxes
// one maker hands out.
class Item_box_maker {
 public:
  // The box of the edge of svertex e: its two vertex points.
  Item_box edge_box(SVertex_handle e);
  // The box of halffacet f: the vertex points on its first boundary cycle when that is a
  // shalfedge cycle (the outer cycle), else empty.
  Item_box facet_box(Halffacet_handle f);

 private:
  int next_id_ = 0;
};

}  // namespace VORM
