// Step 3 of the synthesis: categorise the facet cycles and create the facets.
//
// Shorthand: for a shalfedge x of a facet cycle, vertex(x) is the vertex whose sphere map holds x
// and corner(x) = target(target(x)) the vertex at the far end of the edge of x's target svertex,
// which is vertex(next(x)). The segment of x runs from vertex(x) to corner(x).

#include <algorithm>
#include <map>

#include "construction/Build_facets.h"
#include "construction/Facet_sweep.h"
#include "construction/Synthesis.h"
#include "kernel/Direction_3.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"

namespace VORM {
namespace {

using N = SNC_navigation;

Vertex_handle vertex_of(SHalfedge_const_handle x) { return x->source->source; }
Vertex_handle corner_of(SHalfedge_const_handle x) { return x->twin->source->twin->source; }

// The sign that decides which orientation of a plane is its key: the sign of c, else the negated
// sign of b, else the sign of a. It is the sign of w along the sweep lines, so keys always sweep
// upwards (see Facet_sweep).
int plane_sign(const Gmpz& a, const Gmpz& b, const Gmpz& c) {
  if (!c.is_zero()) return c.sign();
  if (!b.is_zero()) return -b.sign();
  return a.sign();
}

struct Plane_less {
  bool operator()(const Plane_3& g, const Plane_3& h) const {
    for (int i = 0; i < 4; ++i) {
      int c = compare(g.coefficient(i), h.coefficient(i));
      if (c != 0) return c < 0;
    }
    return false;
  }
};

class Plane_builder {
 public:
  Plane_builder(SNC_structure& snc, const Plane_3& h, const Plane_entries& entries)
      : snc_(snc), h_(h), entries_(entries) {}

  void run() {
    number_cycles();
    create_outer_facets();
    bool complete = entries_.loops.empty();
    for (SHalfedge_handle e : entries_.edges)
      if (e->facet == nullptr) complete = false;
    if (!complete) place_holes();
  }

 private:
  // Cycle numbers 0, 1, ... in order of the first member met; the minimal shalfedge of each cycle
  // is the first member whose corner is the smallest vertex of the cycle.
  void number_cycles() {
    cycle_.reserve(entries_.edges.size());
    for (SHalfedge_handle e : entries_.edges) {
      if (cycle_.contains(e)) continue;
      const int k = static_cast<int>(minimal_.size());
      SHalfedge_handle m = e;
      for (SHalfedge_handle x : N::facet_cycle(e)) {
        cycle_.set(x, k);
        if (compare_lexicographically(corner_of(x)->point, corner_of(m)->point) < 0) m = x;
      }
      minimal_.push_back(m);
    }
  }

  void create_outer_facets() {
    for (SHalfedge_handle m : minimal_) {
      if (!is_outer_at_smallest_vertex(m, h_)) continue;  // a hole
      Halffacet_handle f = snc_.new_halffacet_pair(h_, m->mark);
      attach_cycle(m, f);
    }
  }

  // x's cycle becomes a boundary cycle of f, x's twin's cycle one of f's twin.
  void attach_cycle(SHalfedge_handle x, Halffacet_handle f) {
    for (SHalfedge_handle y : N::facet_cycle(x)) y->facet = f;
    snc_.store_boundary_entry(x, f);
    Halffacet_handle g = f->twin;
    for (SHalfedge_handle y : N::facet_cycle(x->twin)) y->facet = g;
    snc_.store_boundary_entry(x->twin, g);
  }

  struct Sorted_edge {
    SHalfedge_handle x;
    Vertex_handle low;
    Vertex_handle high;
    bool forward;  // stored from the smaller to the larger endpoint
  };

  static bool same_point(Vertex_const_handle a, Vertex_const_handle b) {
    return a == b || a->point == b->point;
  }

  void place_holes() {
    // a. Order the shalfedges by their segments: smaller endpoint, larger endpoint, forward first.
    std::vector<Sorted_edge> sorted;
    sorted.reserve(entries_.edges.size());
    for (SHalfedge_handle x : entries_.edges) {
      Vertex_handle s = vertex_of(x);
      Vertex_handle t = corner_of(x);
      bool forward = compare_lexicographically(s->point, t->point) <= 0;
      sorted.push_back(forward ? Sorted_edge{x, s, t, true} : Sorted_edge{x, t, s, false});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted_edge& a, const Sorted_edge& b) {
      int c = compare_lexicographically(a.low->point, b.low->point);
      if (c != 0) return c < 0;
      c = compare_lexicographically(a.high->point, b.high->point);
      if (c != 0) return c < 0;
      return a.forward && !b.forward;
    });

    // b. Every geometric segment enters once, by its forward shalfedge when it has one.
    Facet_sweep sweep(h_);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const Sorted_edge& a = sorted[i];
      sweep.add_segment(vertex_of(a.x), corner_of(a.x), a.x);
      if (i + 1 < sorted.size()) {
        const Sorted_edge& b = sorted[i + 1];
        if (b.forward != a.forward && same_point(a.low, b.low) && same_point(a.high, b.high)) ++i;
      }
    }
    for (SHalfloop_handle l : entries_.loops) sweep.add_point(N::vertex(l));

    // c. The edge below every vertex.
    sweep.run();

    // d. Hole cycles join the facet around them.
    for (const Sorted_edge& a : sorted) {
      if (a.x->facet != nullptr) continue;
      if (Halffacet_handle f = enclosing_facet(a.x, sweep)) attach_cycle(a.x, f);
    }

    // e. Isolated vertices inside a facet.
    for (SHalfloop_handle l : entries_.loops) {
      SHalfedge_handle b = sweep.edge_below(N::vertex(l));
      if (b == nullptr || b->facet == nullptr) continue;
      Halffacet_handle f = b->facet;
      l->facet = f;
      snc_.store_boundary_entry(l, f);
      l->twin->facet = f->twin;
      snc_.store_boundary_entry(l->twin, f->twin);
    }
  }

  // The facet that the cycle of x lies in: the facet of the edge below the cycle's smallest
  // vertex; when that edge is itself on a hole cycle without facet, that cycle is resolved first
  // (and attached), and so on down. Null when nothing lies below (outside the contract).
  Halffacet_handle enclosing_facet(SHalfedge_handle x, const Facet_sweep& sweep) {
    std::vector<SHalfedge_handle> chain;  // holes below x, still without facet, nearest first
    // Cycles met on this descent (a guard against inputs outside the contract), by stamp.
    if (stamp_.empty()) stamp_.assign(minimal_.size(), 0);
    const int call = ++calls_;
    stamp_[*cycle_.find(x)] = call;
    Halffacet_handle f = nullptr;
    SHalfedge_handle c = x;
    for (;;) {
      SHalfedge_handle b = sweep.edge_below(corner_of(minimal_[*cycle_.find(c)]));
      if (b == nullptr) break;
      if (b->facet != nullptr) {
        f = b->facet;
        break;
      }
      const int* k = cycle_.find(b);
      if (k == nullptr || stamp_[*k] == call) break;
      stamp_[*k] = call;
      chain.push_back(b);
      c = b;
    }
    if (f == nullptr) return nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) attach_cycle(*it, f);
    return f;
  }

  SNC_structure& snc_;
  const Plane_3& h_;
  const Plane_entries& entries_;
  Identity_map<int> cycle_;
  std::vector<SHalfedge_handle> minimal_;
  std::vector<int> stamp_;  // per cycle: the last enclosing_facet call that met it
  int calls_ = 0;
};

}  // namespace

// A cycle can pass its smallest vertex more than once: two holes touching there are one cycle.
// Every edge at that vertex leaves towards the larger side, so each pass turns either through a
// convex wedge of the facet or through the one reflex wedge that opens towards the smaller side.
// An outer boundary only turns convexly there; a hole has the reflex pass, and its other passes
// (between the touching holes) turn convexly, so every pass is looked at.
bool is_outer_at_smallest_vertex(SHalfedge_const_handle m, const Plane_3& h) {
  const Vertex_handle v = corner_of(m);
  const Vector_3 normal = h.orthogonal_vector();
  SHalfedge_const_handle x = m;
  do {
    if (corner_of(x) == v) {
      const Point_3& p1 = vertex_of(x)->point;
      if (orientation(p1, v->point, corner_of(x->next)->point, p1 + normal) <= 0) return false;
    }
    x = x->next;
  } while (x != m && x != nullptr);
  return true;
}

void build_facets_in_plane(SNC_structure& snc, const Plane_3& plane, const Plane_entries& entries) {
  Plane_builder(snc, plane, entries).run();
}

void build_facets(SNC_structure& snc) {
  std::map<Plane_3, Plane_entries, Plane_less> planes;
  for (SHalfedge_handle e : snc.shalfedges()) {
    const Great_circle& c = e->circle;
    if (plane_sign(c.a(), c.b(), c.c()) < 0) continue;
    Plane_3 h(vertex_of(e)->point, c.orthogonal_direction());
    planes[reduce_by_gcd(h)].edges.push_back(e->twin);
  }
  for (SHalfloop_handle l : snc.shalfloops()) {
    const Great_circle& c = l->circle;
    if (plane_sign(c.a(), c.b(), c.c()) < 0) continue;
    Plane_3 h(N::vertex(l)->point, c.orthogonal_direction());
    planes[reduce_by_gcd(h)].loops.push_back(l->twin);
  }
  for (const auto& [plane, entries] : planes) build_facets_in_plane(snc, plane, entries);
}

}  // namespace VORM
