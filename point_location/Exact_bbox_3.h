#pragma once

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "kernel/Quotient.h"

namespace VORM {

// An axis-parallel box with exact rational bounds: per axis k the smallest and the largest
// coordinate, each kept as the fraction (homogeneous coordinate, weight) of the point it came
// from, so that nothing is multiplied out until asked for. Combining boxes compares fractions
// exactly.
class Exact_bbox_3 {
 public:
  // The degenerate box at the origin.
  Exact_bbox_3();
  // The degenerate box at p (p's weight must be positive).
  explicit Exact_bbox_3(const Point_3& p);

  // Bound k as a fraction numerator / denominator with a positive denominator.
  const Gmpz& min_numerator(int k) const { return lo_num_[k]; }
  const Gmpz& min_denominator(int k) const { return lo_den_[k]; }
  const Gmpz& max_numerator(int k) const { return hi_num_[k]; }
  const Gmpz& max_denominator(int k) const { return hi_den_[k]; }
  Quotient min_coordinate(int k) const { return Quotient(lo_num_[k], lo_den_[k]); }
  Quotient max_coordinate(int k) const { return Quotient(hi_num_[k], hi_den_[k]); }

  // The componentwise minimum and maximum as points (over a common weight).
  Point_3 min_point() const;
  Point_3 max_point() const;

  // Grow to contain p, respectively the other box.
  void add(const Point_3& p);
  void add(const Exact_bbox_3& o);

  friend bool operator==(const Exact_bbox_3& a, const Exact_bbox_3& b);

 private:
  Gmpz lo_num_[3], lo_den_[3], hi_num_[3], hi_den_[3];
};

inline bool operator!=(const Exact_bbox_3& a, const Exact_bbox_3& b) { return !(a == b); }

}  // namespace VORM
