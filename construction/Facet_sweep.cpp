#include "construction/Facet_sweep.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "kernel/Exact_sign.h"

namespace VORM {
namespace {

using Frame = Facet_sweep::Frame;

// The plane's points are projected onto two coordinate axes: `sweep` (x, or y for planes
// perpendicular to the x axis) and `along` (the coordinate that varies along the sweep lines and
// determines the point on the plane together with the sweep coordinate). `sign` is +1 when the
// along coordinate grows towards +w.
Frame frame_of(const Plane_3& h) {
  Frame f;
  if (h.b().is_zero() && h.c().is_zero()) {
    // x is constant: sweep along y, sweep lines parallel to the z axis, w = (0, 0, a).
    f.sweep = 1;
    f.along = 2;
    f.sign = h.a().sign() < 0 ? -1 : 1;
  } else if (!h.c().is_zero()) {
    // w is parallel to (0, c, -b): y grows with w when c > 0.
    f.sweep = 0;
    f.along = 1;
    f.sign = h.c().sign();
  } else {
    // c = 0: w is parallel to (0, 0, -b).
    f.sweep = 0;
    f.along = 2;
    f.sign = -h.b().sign();
  }
  return f;
}

// sign(p_k - q_k) for coordinate k, weights positive.
int compare_coordinate(const Point_3& p, const Point_3& q, int k) {
  return sign_of_difference_of_products(p.homogeneous(k), q.hw(),
                                        q.homogeneous(k), p.hw());
}

// Orientation of (p, q, r) in the projected plane with the along axis pointing to +w: +1 when r
// lies to the left of p -> q (above it, when p lies left of q).
int orient(const Frame& f, const Point_3& p, const Point_3& q, const Point_3& r) {
  Mpz_ref m[9] = {p.homogeneous(f.sweep), p.homogeneous(f.along), p.hw(),
                  q.homogeneous(f.sweep), q.homogeneous(f.along), q.hw(),
                  r.homogeneous(f.sweep), r.homogeneous(f.along), r.hw()};
  return f.sign * sign_of_det3(m);
}

// Event order: by the sweep coordinate, then towards +w along the sweep line.
int compare_events(const Frame& f, const Point_3& p, const Point_3& q) {
  int c = compare_coordinate(p, q, f.sweep);
  if (c != 0) return c;
  return f.sign * compare_coordinate(p, q, f.along);
}

}  // namespace

Facet_sweep::Facet_sweep(const Plane_3& plane) : frame_(frame_of(plane)) {}

int Facet_sweep::event_index(Vertex_handle v) {
  if (const int* i = index_.find(v)) return *i;
  int i = static_cast<int>(points_.size());
  points_.push_back(v);
  index_.set(v, i);
  return i;
}

void Facet_sweep::add_segment(Vertex_handle source, Vertex_handle target, SHalfedge_handle e) {
  event_index(source);
  event_index(target);
  int c = compare_coordinate(source->point, target->point, frame_.sweep);
  if (c == 0) return;  // on a sweep line: never the edge below anything
  if (c < 0)
    segments_.push_back(Segment{source, target, e});
  else
    segments_.push_back(Segment{target, source, e});
}

void Facet_sweep::add_point(Vertex_handle v) { event_index(v); }

void Facet_sweep::run() {
  const Frame f = frame_;
  const std::size_t n = points_.size();

  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return compare_events(f, points_[a]->point, points_[b]->point) < 0;
  });

  // Segments starting and ending at each point (compressed rows indexed by point).
  std::vector<int> start_first(n + 1, 0), end_first(n + 1, 0);
  for (const Segment& s : segments_) {
    ++start_first[*index_.find(s.left) + 1];
    ++end_first[*index_.find(s.right) + 1];
  }
  for (std::size_t i = 0; i < n; ++i) {
    start_first[i + 1] += start_first[i];
    end_first[i + 1] += end_first[i];
  }
  std::vector<int> starts(segments_.size()), ends(segments_.size());
  {
    std::vector<int> sf(start_first.begin(), start_first.end() - 1);
    std::vector<int> ef(end_first.begin(), end_first.end() - 1);
    for (std::size_t k = 0; k < segments_.size(); ++k) {
      starts[sf[*index_.find(segments_[k].left)]++] = static_cast<int>(k);
      ends[ef[*index_.find(segments_[k].right)]++] = static_cast<int>(k);
    }
  }

  // The sweep line: the segments crossing the current sweep line, from -w to +w. Segments are
  // only ever compared when one of them starts at the current point, so the order is the order at
  // the current sweep position, ties at the current point broken by slope.
  struct Query {
    Vertex_handle v;
  };
  Vertex_handle current = nullptr;
  struct Below {
    const Frame* f;
    const Vertex_handle* current;
    using is_transparent = void;
    bool operator()(const Segment* a, const Segment* b) const {
      if (a == b) return false;
      const Vertex_handle c = *current;
      if (a->left == c && b->left == c) return orient(*f, c->point, a->right->point, b->right->point) > 0;
      if (a->left == c) return orient(*f, b->left->point, b->right->point, c->point) < 0;
      if (b->left == c) return orient(*f, a->left->point, a->right->point, c->point) > 0;
      // Neither starts here (not reached by the sweep): compare the later start with the other.
      if (compare_events(*f, a->left->point, b->left->point) >= 0)
        return orient(*f, b->left->point, b->right->point, a->left->point) < 0;
      return orient(*f, a->left->point, a->right->point, b->left->point) > 0;
    }
    // A segment lies below a point when the point is strictly above it.
    bool operator()(const Segment* a, const Query& q) const {
      return orient(*f, a->left->point, a->right->point, q.v->point) > 0;
    }
    bool operator()(const Query& q, const Segment* a) const {
      return orient(*f, a->left->point, a->right->point, q.v->point) < 0;
    }
  };
  using Status = std::multiset<const Segment*, Below>;
  Status status(Below{&f, &current});
  std::vector<Status::iterator> position(segments_.size(), status.end());
  std::vector<bool> inserted(segments_.size(), false);

  below_.reserve(n);
  for (int i : order) {
    const Vertex_handle v = points_[i];
    for (int k = end_first[i]; k < end_first[i + 1]; ++k) {
      int s = ends[k];
      if (inserted[s]) {
        status.erase(position[s]);
        inserted[s] = false;
      }
    }
    auto it = status.lower_bound(Query{v});
    if (it != status.begin()) below_.set(v, (*std::prev(it))->edge);
    current = v;
    for (int k = start_first[i]; k < start_first[i + 1]; ++k) {
      int s = starts[k];
      position[s] = status.insert(&segments_[s]);
      inserted[s] = true;
    }
  }
}

SHalfedge_handle Facet_sweep::edge_below(Vertex_const_handle v) const {
  const SHalfedge_handle* e = below_.find(v);
  return e != nullptr ? *e : nullptr;
}

}  // namespace VORM
