#include "boolean/Box_intersection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace VORM {

namespace {

// The part of an item box the sweeps read, with the position of the box in its set. The sweeps
// move these by value: partitions and sorts then stream through contiguous memory instead of
// following pointers to scattered boxes, and since they compare the same values at the same
// positions, they permute them exactly as they would permute pointers.
struct Box {
  double lo[3];
  double hi[3];
  int id;
  int index;
};
using Iterator = std::vector<Box>::iterator;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int top_dimension = 2;

// (lower corner in d, identifier): the order of the scans and of containment.
bool lo_less(const Box& a, const Box& b, int d) {
  return a.lo[d] < b.lo[d] || (a.lo[d] == b.lo[d] && a.id < b.id);
}

bool overlap(const Box& a, const Box& b, int d) { return a.lo[d] <= b.hi[d] && b.lo[d] <= a.hi[d]; }

// The classic C library generator (values 0 .. 32767), so that the draws are the same on every
// machine and independent of anyone else's use of the library's generator.
class Draws {
 public:
  int next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ / 65536u) % 32768u);
  }

 private:
  std::uint32_t state_ = 1;
};

class Segment_tree {
 public:
  Segment_tree(const std::vector<Item_box>& A, const std::vector<Item_box>& B,
               Box_pair_call_back& cb)
      : A_(A), B_(B), cb_(cb) {}

  void run(Iterator p_begin, Iterator p_end, Iterator i_begin, Iterator i_end, double lo, double hi,
           int d, bool in_order) {
    // [lo, hi) is empty when lo >= hi, except that the top of the range includes +infinity.
    if (p_begin == p_end || i_begin == i_end || lo > hi || (lo == hi && hi != infinity)) return;
    if (d == 0) {
      scan(p_begin, p_end, i_begin, i_end, 0, in_order);
      return;
    }
    if (p_end - p_begin < box_intersection_cutoff || i_end - i_begin < box_intersection_cutoff) {
      scan(p_begin, p_end, i_begin, i_end, d, in_order);
      return;
    }
    // Intervals that span the whole range contain every point here in d: the remaining
    // dimensions decide, in both roles.
    Iterator rest = i_begin;
    if (lo != -infinity || hi != infinity) {
      rest = std::partition(i_begin, i_end, [&](const Box& i) { return i.lo[d] < lo && i.hi[d] >= hi; });
      run(p_begin, p_end, i_begin, rest, -infinity, infinity, d - 1, in_order);
      run(i_begin, rest, p_begin, p_end, -infinity, infinity, d - 1, !in_order);
    }
    const double m = approximate_median(p_begin, p_end, d);
    Iterator split = std::partition(p_begin, p_end, [&](const Box& p) { return p.lo[d] < m; });
    if (split == p_begin || split == p_end) {
      scan(p_begin, p_end, rest, i_end, d, in_order);
      return;
    }
    Iterator low = std::partition(rest, i_end, [&](const Box& i) { return i.lo[d] < m; });
    run(p_begin, split, rest, low, lo, m, d, in_order);
    Iterator high = std::partition(rest, i_end, [&](const Box& i) { return i.hi[d] >= m; });
    run(split, p_end, rest, high, m, hi, d, in_order);
  }

 private:
  // Every point of P that lies in an interval of I in dimension d and whose box meets the
  // interval's box in every lower dimension (the higher ones are known to meet). Both lists are
  // sorted by lo_less in d; each interval then looks at the points from the first one after it.
  void scan(Iterator p_begin, Iterator p_end, Iterator i_begin, Iterator i_end, int d,
            bool in_order) {
    auto less = [d](const Box& a, const Box& b) { return lo_less(a, b, d); };
    std::sort(p_begin, p_end, less);
    std::sort(i_begin, i_end, less);
    Iterator first = p_begin;
    for (Iterator i = i_begin; i != i_end; ++i) {
      while (first != p_end && lo_less(*first, *i, d)) ++first;
      for (Iterator p = first; p != p_end && p->lo[d] <= i->hi[d]; ++p) {
        if (p->id == i->id) continue;
        bool meet = true;
        for (int k = 0; k < d && meet; ++k) meet = overlap(*p, *i, k);
        if (!meet) continue;
        if (in_order)
          cb_(A_[p->index], B_[i->index]);
        else
          cb_(A_[i->index], B_[p->index]);
      }
    }
  }

  // The lower corner in d of an iterated Radon point of the points: at level -1 a point drawn at
  // random, at each higher level the median of three values of the level below.
  double approximate_median(Iterator begin, Iterator end, int d) {
    const std::ptrdiff_t n = end - begin;
    const int levels = std::max(1, static_cast<int>(0.91 * std::log(static_cast<double>(n) / 137.0) + 1));
    return radon(begin, n, d, levels - 1);
  }

  double radon(Iterator begin, std::ptrdiff_t n, int d, int level) {
    if (level < 0) {
      const double r = static_cast<double>(draws_.next()) / 32768.0 * 2147483647.0;
      return begin[static_cast<std::int64_t>(r) % n].lo[d];
    }
    const double a = radon(begin, n, d, level - 1);
    const double b = radon(begin, n, d, level - 1);
    const double c = radon(begin, n, d, level - 1);
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
  }

  const std::vector<Item_box>& A_;
  const std::vector<Item_box>& B_;
  Box_pair_call_back& cb_;
  Draws draws_;
};

// The non-empty boxes of a set, in set order.
std::vector<Box> sweep_boxes(const std::vector<Item_box>& boxes) {
  std::vector<Box> out;
  out.reserve(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Item_box& x = boxes[i];
    if (x.is_empty()) continue;
    out.push_back(Box{{x.lo[0], x.lo[1], x.lo[2]}, {x.hi[0], x.hi[1], x.hi[2]}, x.id, static_cast<int>(i)});
  }
  return out;
}

}  // namespace

void box_intersection(const std::vector<Item_box>& A, const std::vector<Item_box>& B,
                      Box_pair_call_back& cb) {
  std::vector<Box> a = sweep_boxes(A), b = sweep_boxes(B);
  Segment_tree tree(A, B, cb);
  tree.run(a.begin(), a.end(), b.begin(), b.end(), -infinity, infinity, top_dimension, true);
  tree.run(b.begin(), b.end(), a.begin(), a.end(), -infinity, infinity, top_dimension, false);
}

}  // namespace VORM
