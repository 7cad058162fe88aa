/*
 * Grows a box by replacing single bounds, so its six fractions may come from six different points
 * with unrelated denominators. Numerator and denominator are copied as a pair, which keeps
 * denominators positive as long as input weights are; the comparisons rely on that. A common
 * weight is formed only when a corner is requested.
 */
#include "point_location/Exact_bbox_3.h"

#include "point_location/Coordinate_order.h"

namespace VORM {

namespace {

// The point (n0/d0, n1/d1, n2/d2) over the weight d0·d1·d2, or over d0 when all three agree.
Point_3 point_of_fractions(const Gmpz n[3], const Gmpz d[3]) {
  if (d[0] == d[1] && d[1] == d[2]) return Point_3(n[0], n[1], n[2], d[0]);
  // Each numerator takes the other two denominators: 1/2, 1/3, 1/5 become (15, 10, 6) over 30,
  // unreduced.
  return Point_3(n[0] * d[1] * d[2], n[1] * d[0] * d[2], n[2] * d[0] * d[1], d[0] * d[1] * d[2]);
}

}  // namespace

Exact_bbox_3::Exact_bbox_3() {
  for (int k = 0; k < 3; ++k) {
    // The origin counts as content, so later add calls never shrink the box away from it.
    lo_den_[k] = 1;
    hi_den_[k] = 1;
  }
}

Exact_bbox_3::Exact_bbox_3(const Point_3& p) {
  for (int k = 0; k < 3; ++k) {
    lo_num_[k] = hi_num_[k] = p.homogeneous(k);
    lo_den_[k] = hi_den_[k] = p.hw();
  }
}

Point_3 Exact_bbox_3::min_point() const { return point_of_fractions(lo_num_, lo_den_); }
Point_3 Exact_bbox_3::max_point() const { return point_of_fractions(hi_num_, hi_den_); }

void Exact_bbox_3::add(const Point_3& p) {
  for (int k = 0; k < 3; ++k) {
    // Strict comparison: on a tie the stored fraction stays.
    if (compare_fractions(p.homogeneous(k), p.hw(), lo_num_[k], lo_den_[k]) < 0) {
      lo_num_[k] = p.homogeneous(k);
      lo_den_[k] = p.hw();
    }
    if (compare_fractions(p.homogeneous(k), p.hw(), hi_num_[k], hi_den_[k]) > 0) {
      hi_num_[k] = p.homogeneous(k);
      hi_den_[k] = p.hw();
    }
  }
}

void Exact_bbox_3::add(const Exact_bbox_3& o) {
  for (int k = 0; k < 3; ++k) {
    if (compare_fractions(o.lo_num_[k], o.lo_den_[k], lo_num_[k], lo_den_[k]) < 0) {
      lo_num_[k] = o.lo_num_[k];
      lo_den_[k] = o.lo_den_[k];
    }
    if (compare_fractions(o.hi_num_[k], o.hi_den_[k], hi_num_[k], hi_den_[k]) > 0) {
      hi_num_[k] = o.hi_num_[k];
      hi_den_[k] = o.hi_den_[k];
    }
  }
}

bool operator==(const Exact_bbox_3& a, const Exact_bbox_3& b) {
  for (int k = 0; k < 3; ++k) {
    // Compares values, not representations: 1/2 equals 2/4.
    if (compare_fractions(a.lo_num_[k], a.lo_den_[k], b.lo_num_[k], b.lo_den_[k]) != 0) return false;
    if (compare_fractions(a.hi_num_[k], a.hi_den_[k], b.hi_num_[k], b.hi_den_[k]) != 0) return false;
  }
  return true;
}

}  // namespace VORM
