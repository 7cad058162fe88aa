// The sweep of one half-sphere: its events in sweep order create the result svertices, the arcs
// crossing the sweep line at an event end their current result edge there and start a new one,
// and neighbouring arcs that will cross add their crossing point as an event.
//
// The sweep line holds the arcs it currently crosses, ordered from the pole S upwards at the
// current event p ("below" is towards S; an arc's left side is above it). Events wait in a heap;
// the arcs wait in a list sorted by source, consumed as the events reach their sources.

#include <algorithm>
#include <iterator>
#include <set>

#include "sphere/Overlay_state.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_sweep.h"

namespace VORM::overlay_detail {

namespace {

class Half_sphere_sweep {
 public:
  Half_sphere_sweep(Overlay_state& st, int h)
      : st_(st),
        h_(h),
        axis_(st.half[h].axis),
        side_(st.half[h].side),
        line_(Line_less{this}, &st.pool) {}

  void run();

 private:
  // The current event, for lookups by position.
  struct At_event {};

  struct Line_less {
    const Half_sphere_sweep* sweep;
    using is_transparent = void;
    bool operator()(const Arc* s, const Arc* t) const { return sweep->below(s, t); }
    // An arc is below the event when the event lies strictly on its left.
    bool operator()(const Arc* s, At_event) const { return sweep->turn(s, sweep->p_) > 0; }
    bool operator()(At_event, const Arc* s) const { return sweep->turn(s, sweep->p_) < 0; }
  };
  using Line = std::pmr::set<Arc*, Line_less>;

  int turn(const Arc* s, const Spherical_point& q) const {
    return half_sphere_turn(s->arc.source(), s->arc.target(), q, st_.half[h_]);
  }
  bool contains_event(const Arc* s) const { return turn(s, p_) == 0; }
  // The order of two arcs at the current event; at least one of them contains it.
  bool below(const Arc* s, const Arc* t) const;
  // Heap order: the event that comes first in the sweep is on top.
  bool later(const Spherical_point& a, const Spherical_point& b) const {
    return sweep_order(a, b, axis_, side_) > 0;
  }

  void push_event(const Spherical_point& q) {
    events_.push_back(q);
    std::push_heap(events_.begin(), events_.end(),
                   [this](const auto& a, const auto& b) { return later(a, b); });
  }
  void pop_event() {
    std::pop_heap(events_.begin(), events_.end(),
                  [this](const auto& a, const auto& b) { return later(a, b); });
    events_.pop_back();
  }

  void process_event(std::size_t& next);
  void test_crossing(const Arc* s, const Arc* t);
  void link_rotation(SVertex_handle v);

  Overlay_state& st_;
  int h_;
  int axis_;
  int side_;
  Spherical_point p_;
  Line line_;
  std::vector<Spherical_point> events_;
  std::vector<SHalfedge_handle> incoming_;  // forward halves ending at p, from below upwards
  std::vector<SHalfedge_handle> outgoing_;  // new forward halves leaving p, from above downwards
  std::vector<Arc*> kept_;
};

bool Half_sphere_sweep::below(const Arc* s, const Arc* t) const {
  if (s == t) return false;
  const int ts = turn(s, p_);
  const int tt = turn(t, p_);
  int r = 0;
  if (ts == 0)
    r = tt;
  else if (tt == 0)
    r = -ts;
  else
    r = ts - tt;  // neither contains the event: not asked by the sweep line, kept consistent
  if (r != 0) return r < 0;
  if (s->is_degenerate() || t->is_degenerate()) return false;
  const int q = turn(t, s->arc.target());
  if (q != 0) return q < 0;
  return s->index < t->index;
}

void Half_sphere_sweep::run() {
  std::vector<Arc>& arcs = st_.arcs;
  std::stable_sort(arcs.begin(), arcs.end(), [this](const Arc& a, const Arc& b) {
    return sweep_order(a.arc.source(), b.arc.source(), axis_, side_) < 0;
  });
  events_.clear();
  events_.reserve(2 * arcs.size());
  for (const Arc& a : arcs)
    if (!a.is_degenerate()) push_event(a.arc.target());
  std::size_t next = 0;
  while (next < arcs.size() || !events_.empty()) {
    if (next < arcs.size() && (events_.empty() || sweep_order(arcs[next].arc.source(),
                                                              events_.front(), axis_, side_) <= 0))
      p_ = arcs[next].arc.source();
    else
      p_ = events_.front();
    while (!events_.empty() && events_.front() == p_) pop_event();
    process_event(next);
  }
  line_.clear();
}

void Half_sphere_sweep::process_event(std::size_t& next) {
  SVertex_handle v = st_.new_svertex(p_, h_);
  Svertex_record& rv = st_.record(v);

  // Arcs through p end their current edge here (arcs on one circle share it); those that go on
  // are inserted again. Every one of them, ending or passing, supports the new svertex: p lies in
  // its input item.
  incoming_.clear();
  kept_.clear();
  auto first = line_.lower_bound(At_event{});
  auto it = first;
  for (; it != line_.end() && contains_event(*it); ++it) {
    Arc* a = *it;
    if (incoming_.empty() || incoming_.back() != a->edge) {
      a->edge->twin->source = v;
      incoming_.push_back(a->edge);
    }
    if (a->input >= 0) {
      st_.record(a->edge).support[a->input] = a->origin;
      rv.support[a->input] = a->origin;
    }
    if (a->arc.target() != p_) kept_.push_back(a);
  }
  auto after = line_.erase(first, it);
  if (after != line_.begin()) rv.below = (*std::prev(after))->edge;

  // Arcs starting here (a degenerate one is only a point with its origin) and the kept ones.
  std::vector<Arc>& arcs = st_.arcs;
  for (; next < arcs.size() && arcs[next].arc.source() == p_; ++next) {
    Arc& a = arcs[next];
    if (a.input >= 0) rv.support[a.input] = a.origin;
    if (!a.is_degenerate()) line_.insert(&a);
  }
  for (Arc* a : kept_) line_.insert(a);

  // New edges for the arcs leaving p, from the highest down; arcs on one circle share one.
  auto lo = line_.lower_bound(At_event{});
  auto hi = lo;
  while (hi != line_.end() && contains_event(*hi)) ++hi;
  outgoing_.clear();
  const Arc* above = nullptr;
  for (auto jt = hi; jt != lo;) {
    --jt;
    Arc* a = *jt;
    if (above != nullptr && a->arc.circle() == above->arc.circle()) {
      a->edge = above->edge;
    } else {
      a->edge = st_.new_edge(v, h_);
      outgoing_.push_back(a->edge);
    }
    above = a;
  }
  link_rotation(v);

  if (lo != hi) {
    if (lo != line_.begin()) test_crossing(*std::prev(lo), *lo);
    if (hi != line_.end()) test_crossing(*std::prev(hi), *hi);
  } else if (lo != line_.begin() && lo != line_.end()) {
    test_crossing(*std::prev(lo), *lo);
  }
}

// s directly below t: they cross ahead when t ends on or below s and s ends on or above t.
void Half_sphere_sweep::test_crossing(const Arc* s, const Arc* t) {
  if (turn(s, t->arc.target()) > 0 || turn(t, s->arc.target()) < 0) return;
  Spherical_point x = sweep_crossing_point(s->arc, t->arc);
  if (sweep_order(x, p_, axis_, side_) > 0) push_event(x);
}

// The shalfedges leaving v counterclockwise: the new ones from below upwards, then the twins of
// the ending ones from above downwards. Consecutive a, b (b = next_out_sedge(a)) are linked by
// sprev(a) = twin(b), so that each face lies on the left of its cycle.
void Half_sphere_sweep::link_rotation(SVertex_handle v) {
  const std::size_t n_out = outgoing_.size(), n_in = incoming_.size();
  const std::size_t n = n_out + n_in;
  if (n == 0) {
    v->out_sedge = nullptr;
    return;
  }
  auto at = [&](std::size_t k) -> SHalfedge_handle {
    if (k < n_out) return outgoing_[n_out - 1 - k];
    return incoming_[n_in - 1 - (k - n_out)]->twin;
  };
  for (std::size_t k = 0; k < n; ++k) {
    SHalfedge_handle a = at(k);
    SHalfedge_handle b = at((k + 1) % n);
    a->sprev = b->twin;
    b->twin->snext = a;
  }
  v->out_sedge = at(0);
}

}  // namespace

int half_sphere_turn(const Spherical_point& p, const Spherical_point& q, const Spherical_point& r,
                     const Half_sphere& hs) {
  if (hs.axis != 2 || hs.side > 0) return sweep_turn(p, q, r, hs.axis);
  const int o = orientation_on_sphere(p, q, r);
  if (o != 0 || p.hz().sign() != 0 || q.hz().sign() != 0 || r.hz().sign() != 0) return o;
  auto moved = [](const Spherical_point& x) {
    return x.hx().sign() < 0 ? Spherical_point(-x.hz(), x.hy(), x.hx()) : x;
  };
  return orientation_on_sphere(moved(p), moved(q), moved(r));
}

void sweep_half_sphere(Overlay_state& st, int h) {
  Half_sphere_sweep sweep(st, h);
  sweep.run();
}

}  // namespace VORM::overlay_detail
