// Step 3 of the synthesis: categorise the facet cycles and create the facets.
//
// Shorthand: for a shalfedge x of a facet cycle, vertex(x) is the vertex whose sphere map holds x
// and corner(x) = target(target(x)) the vertex at the far end of the edge of x's target svertex,
// which is vertex(next(x)). The segment of x runs from vertex(x) to corner(x).

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "construction/Build_facets.h"
#include "construction/Facet_sweep.h"
#include "construction/Synthesis.h"
#include "kernel/Direction_3.h"
#include "kernel/Exact_sign.h"
#include "kernel/Parallel.h"
#include "kernel/Point_3.h"
#include "kernel/Small_integer.h"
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

// When the shalfedges `edges` form one facet cycle: its member that is first among those whose
// corner is the cycle's smallest vertex. Null otherwise (several cycles, or none).
SHalfedge_handle single_cycle_minimum(const std::vector<SHalfedge_handle>& edges) {
  if (edges.empty()) return nullptr;
  SHalfedge_handle m = edges.front();
  std::size_t members = 0;
  for (SHalfedge_handle x : N::facet_cycle(m)) {
    ++members;
    if (compare_lexicographically(corner_of(x)->point, corner_of(m)->point) < 0) m = x;
  }
  return members == edges.size() ? m : nullptr;
}

// An item's list position, kept in its scratch word while entries are recorded in list order.
template <class H>
std::uintptr_t list_position(H x) {
  return x->info;
}

// Numbers the shalfedges (all of them, listed in `edges`, in chunks on threads) and the
// shalfloops (`loops`) in their scratch words, in list order.
void write_list_positions(const std::vector<SHalfedge_handle>& edges, const std::vector<SHalfloop_handle>& loops,
                          std::size_t per_chunk) {
  parallel::for_each_chunk(parallel::chunk_count(edges.size(), per_chunk), [&](std::size_t c) {
    for (std::size_t i = c * per_chunk; i < std::min(edges.size(), (c + 1) * per_chunk); ++i)
      edges[i]->info = static_cast<Scratch_word>(i);
  });
  for (std::size_t k = 0; k < loops.size(); ++k) loops[k]->info = static_cast<Scratch_word>(k);
}

// The same four coefficients, not only the same oriented plane; with `negated`, each of g's
// negated.
bool same_coefficients(const Plane_3& h, const Plane_3& g, bool negated = false) {
  if (!negated) return h.identical(g) || (h.a() == g.a() && h.b() == g.b() && h.c() == g.c() && h.d() == g.d());
  return h.a() == -g.a() && h.b() == -g.b() && h.c() == -g.c() && h.d() == -g.d();
}

// The planes of the two sides of a new halffacet pair on plane h whose cycle holds m. A side
// takes the stored plane of the circles parallel to it when that has exactly its coefficients
// (m's twin's circle for the halffacet, m's circle for its twin): the side and those circles then
// hold one value.
struct Side_planes {
  Plane_3 facet;
  Plane_3 twin;
};
Side_planes side_planes(const Plane_3& h, SHalfedge_const_handle m) {
  const Plane_3& up = m->twin->circle.stored_plane();
  const Plane_3& down = m->circle.stored_plane();
  return {same_coefficients(up, h) ? up : h, same_coefficients(down, h, true) ? down : h.opposite()};
}

// x's cycle becomes a boundary cycle of f, x's twin's cycle one of f's twin. The entries are x
// and its twin, or in list order the first member of each cycle.
void attach_facet_cycle(SNC_structure& snc, SHalfedge_handle x, Halffacet_handle f, bool list_order) {
  Halffacet_handle g = f->twin;
  SHalfedge_handle entry = x, twin_entry = x->twin;
  auto join = [list_order](SHalfedge_handle y, Halffacet_handle h, SHalfedge_handle& first) {
    y->facet = h;
    if (list_order && list_position(y) < list_position(first)) first = y;
  };
  for (SHalfedge_handle y : N::facet_cycle(x)) join(y, f, entry);
  for (SHalfedge_handle y : N::facet_cycle(x->twin)) join(y, g, twin_entry);
  snc.store_boundary_entry(entry, f);
  snc.store_boundary_entry(twin_entry, g);
}

// In list order, the entries after a halffacet's first (outer) one: shalfedge cycles by their
// first members, then loops in list order.
void order_later_entries(Halffacet_handle f) {
  Entry_list& entries = f->cycle_entries;
  if (entries.size() < 3) return;
  Entry_list later;
  later.splice(later.begin(), entries, std::next(entries.begin()), entries.end());
  auto key = [](const Object_handle& o) {
    if (SHalfedge_handle e = N::as_shalfedge(o)) return std::make_pair(0, list_position(e));
    if (SHalfloop_handle l = N::as_shalfloop(o)) return std::make_pair(1, list_position(l));
    return std::make_pair(2, std::uintptr_t(0));
  };
  later.sort([&](const Object_handle& a, const Object_handle& b) { return key(a) < key(b); });
  entries.splice(entries.end(), later);
}

class Plane_builder {
 public:
  // minimal: scratch storage, reused from plane to plane.
  Plane_builder(SNC_structure& snc, const Plane_3& h, const Plane_entries& entries,
                std::vector<SHalfedge_handle>& minimal, bool list_order)
      : snc_(snc), h_(h), entries_(entries), minimal_(minimal), list_order_(list_order) {
    minimal_.clear();
  }

  void run() {
    number_cycles();
    create_outer_facets();
    bool complete = entries_.loops.empty();
    for (SHalfedge_handle e : entries_.edges)
      if (e->facet == nullptr) complete = false;
    if (complete) return;
    place_holes();
    if (!list_order_) return;
    for (Halffacet_handle f : created_) {
      order_later_entries(f);
      order_later_entries(f->twin);
    }
  }

 private:
  // Cycle numbers 0, 1, ... in order of the first member met; the minimal shalfedge of each cycle
  // is the first member whose corner is the smallest vertex of the cycle.
  void number_cycles() {
    // The common case, all items on one cycle, needs no table; place_holes fills it if needed.
    if (SHalfedge_handle m = single_cycle_minimum(entries_.edges)) {
      minimal_.push_back(m);
      return;
    }
    fill_cycle_numbers();
  }

  void fill_cycle_numbers() {
    minimal_.clear();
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
      Side_planes sides = side_planes(h_, m);
      Halffacet_handle f = snc_.new_halffacet_pair(std::move(sides.facet), std::move(sides.twin), m->mark);
      attach_cycle(m, f);
      if (list_order_) created_.push_back(f);
    }
  }

  void attach_cycle(SHalfedge_handle x, Halffacet_handle f) { attach_facet_cycle(snc_, x, f, list_order_); }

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
    if (cycle_.empty()) fill_cycle_numbers();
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
  std::vector<SHalfedge_handle>& minimal_;
  std::vector<int> stamp_;  // per cycle: the last enclosing_facet call that met it
  int calls_ = 0;
  bool list_order_;
  std::vector<Halffacet_handle> created_;  // in list order: the halffacets made here
};

}  // namespace

// A cycle can pass its smallest vertex more than once: two holes touching there are one cycle.
// Every edge at that vertex leaves towards the larger side, so each pass turns either through a
// convex wedge of the facet or through the one reflex wedge that opens towards the smaller side.
// An outer boundary only turns convexly there; a hole has the reflex pass, and its other passes
// (between the touching holes) turn convexly, so every pass is looked at.
//
// The turn at v from p1 to p2 is read as orientation(p1, v, p2, p1 + n) for the plane's normal n.
// With p1 = (x, w) and p1 + n = (x + w·n, w), that determinant is w times the one with the last
// row (n, 0), and w > 0: the direction row gives the same sign without building a point.
bool is_outer_at_smallest_vertex(SHalfedge_const_handle m, const Plane_3& h) {
  const Gmpz zero;
  const Vertex_handle v = corner_of(m);
  const Point_3& q = v->point;
  SHalfedge_const_handle x = m;
  do {
    if (corner_of(x) == v) {
      const Point_3& p1 = vertex_of(x)->point;
      const Point_3& p2 = corner_of(x->next)->point;
      const Mpz_ref rows[16] = {p1.hx(), p1.hy(), p1.hz(), p1.hw(),
                                p2.hx(), p2.hy(), p2.hz(), p2.hw(),
                                q.hx(),  q.hy(),  q.hz(),  q.hw(),
                                h.a(),   h.b(),   h.c(),   zero};
      if (sign_of_det4(rows) <= 0) return false;
    }
    x = x->next;
  } while (x != m && x != nullptr);
  return true;
}

void build_facets_in_plane(SNC_structure& snc, const Plane_3& plane, const Plane_entries& entries) {
  std::vector<SHalfedge_handle> minimal;
  Plane_builder(snc, plane, entries, minimal, false).run();
}

namespace {

// The reduced plane of one facet-cycle item: four machine integers when they fit (the common
// case), else an index into the exact planes.
struct Plane_entry {
  std::array<std::int64_t, 4> small;
  std::uint32_t big;  // index of the exact plane, or no_big
  // The item's list position among the shalfedges, or the number of shalfedges plus its list
  // position among the shalfloops; the entry stands for the twin of that item.
  std::uint32_t position;
};
static_assert(sizeof(Plane_entry) == 40);
constexpr std::uint32_t no_big = ~std::uint32_t(0);

// Plane groups per chunk of the parallel pass: fixed, so the chunks never depend on the thread
// count; large enough that a chunk's work outweighs handing it out.
constexpr std::size_t groups_per_chunk = 128;
// Shalfedges per chunk of the plane computation, entries per chunk of the sort.
constexpr std::size_t items_per_chunk = 1024;
constexpr std::size_t entries_per_sort_chunk = 4096;

// reduce_by_gcd(Plane_3(p, (a, b, c))) in machine integers, when every value is below 2^62.
bool small_plane(const Point_3& p, const Great_circle& c, std::array<std::int64_t, 4>& out) {
  std::int64_t v[7];
  const Gmpz* from[7] = {&c.a(), &c.b(), &c.c(), &p.hx(), &p.hy(), &p.hz(), &p.hw()};
  for (int i = 0; i < 7; ++i)
    if (!small_value(*from[i], v[i]) || !is_product_safe(v[i])) return false;
  const Int128 a = v[0], b = v[1], cc = v[2], w = v[6];
  Int128 h[4] = {a * w, b * w, cc * w, -(a * v[3] + b * v[4] + cc * v[5])};
  Int128 g = 0;
  for (int i = 0; i < 4 && g != 1; ++i) g = gcd128(g, h[i]);
  if (g > 1)
    for (Int128& x : h) x /= g;
  for (int i = 0; i < 4; ++i) {
    if (!fits_int64(h[i])) return false;
    out[i] = static_cast<std::int64_t>(h[i]);
  }
  return true;
}

bool small_plane_of(const Plane_3& h, std::array<std::int64_t, 4>& out) {
  for (int i = 0; i < 4; ++i)
    if (!small_value(h.coefficient(i), out[i])) return false;
  return true;
}

}  // namespace

void build_facets(SNC_structure& snc) { build_facets(snc, Entry_order::synthesis); }

void build_facets(SNC_structure& snc, Entry_order order) {
  const bool list_order = order == Entry_order::list_order;
  const bool several_threads = parallel::thread_count() >= 2;
  // The shalfedges and shalfloops are listed once: their planes are computed from the lists, an
  // entry finds its item from its list position, and the shalfedges' list positions are written
  // from the list side by side. The lists go once the entries are sorted.
  std::vector<SHalfedge_handle> items =
      parallel::listed<SHalfedge_handle>(snc.shalfedges(), snc.number_of_shalfedges());
  std::vector<SHalfloop_handle> loop_items =
      parallel::listed<SHalfloop_handle>(snc.shalfloops(), snc.number_of_shalfloops());
  if (items.size() + loop_items.size() >= no_big) throw std::length_error("too many shalfedges for the facets");
  if (list_order) write_list_positions(items, loop_items, items_per_chunk);
  // One item of each pair has an entry: the one whose circle's plane is the key orientation.
  auto has_entry = [](const Great_circle& c) { return plane_sign(c.a(), c.b(), c.c()) >= 0; };
  std::vector<SHalfedge_handle> edge_members;
  // The list positions are emptied again at the end, on threads from the items with an entry
  // (edge_members): when every such item's twin is its twin's twin and has no entry, and there
  // are twice as many shalfedges as such items, those items and their twins are every shalfedge,
  // each once. Otherwise the list is walked.
  const auto clear_positions = [&] {
    if (!list_order) return;
    std::vector<char> paired(parallel::chunk_count(edge_members.size(), items_per_chunk), 1);
    parallel::for_each_chunk(paired.size(), [&](std::size_t c) {
      for (std::size_t i = c * items_per_chunk; i < std::min(edge_members.size(), (c + 1) * items_per_chunk); ++i) {
        const SHalfedge_handle e = edge_members[i];
        e->info = 0;
        if (e->twin->twin == e && !has_entry(e->twin->circle))
          e->twin->info = 0;
        else
          paired[c] = 0;
      }
    });
    const bool all_paired = 2 * edge_members.size() == snc.number_of_shalfedges() &&
                            std::find(paired.begin(), paired.end(), 0) == paired.end();
    if (!all_paired)
      for (SHalfedge_handle e : snc.shalfedges()) e->info = 0;
    for (SHalfloop_handle l : snc.shalfloops()) l->info = 0;
  };
  // Every item with its reduced plane, in one array sorted once by the plane's coefficients
  // (exact lexicographic order, machine integers where they fit) and, within a plane, shalfedges
  // before shalfloops, each in list order. The planes are then built in that order. The
  // shalfedges' entries are counted, then written in chunks straight to their places, so that
  // the array's pages are first touched on the threads; a chunk's exact planes are kept aside and
  // renumbered in chunk order.
  std::vector<Plane_3> big_planes;
  auto entry_of = [](const Point_3& p, const Great_circle& c, std::uint32_t position, std::vector<Plane_3>& big) {
    Plane_entry entry{{}, no_big, position};
    if (!small_plane(p, c, entry.small)) {
      Plane_3 h = reduce_by_gcd(Plane_3(p, c.orthogonal_direction()));
      if (!small_plane_of(h, entry.small)) {
        entry.small = {};
        entry.big = static_cast<std::uint32_t>(big.size());
        big.push_back(std::move(h));
      }
    }
    return entry;
  };
  const std::size_t item_chunks = parallel::chunk_count(items.size(), items_per_chunk);
  std::vector<std::uint32_t> chunk_first(item_chunks + 1, 0);  // the first entry of every chunk
  parallel::for_each_chunk(item_chunks, [&](std::size_t c) {
    std::uint32_t count = 0;
    for (std::size_t i = c * items_per_chunk; i < std::min(items.size(), (c + 1) * items_per_chunk); ++i)
      if (has_entry(items[i]->circle)) ++count;
    chunk_first[c + 1] = count;
  });
  for (std::size_t c = 0; c < item_chunks; ++c) chunk_first[c + 1] += chunk_first[c];
  const std::uint32_t edge_entries = chunk_first[item_chunks];
  std::size_t loop_entries = 0;
  for (SHalfloop_handle l : loop_items)
    if (has_entry(l->circle)) ++loop_entries;
  std::unique_ptr<Plane_entry[]> storage = std::make_unique_for_overwrite<Plane_entry[]>(edge_entries + loop_entries);
  const std::span<Plane_entry> entries(storage.get(), edge_entries + loop_entries);
  std::vector<std::vector<Plane_3>> chunk_big(item_chunks);
  parallel::for_each_chunk(item_chunks, [&](std::size_t c) {
    Plane_entry* to = storage.get() + chunk_first[c];
    for (std::size_t i = c * items_per_chunk; i < std::min(items.size(), (c + 1) * items_per_chunk); ++i) {
      const SHalfedge_handle e = items[i];
      if (has_entry(e->circle)) *to++ = entry_of(vertex_of(e)->point, e->circle, static_cast<std::uint32_t>(i), chunk_big[c]);
    }
  });
  for (std::size_t c = 0; c < item_chunks; ++c) {
    if (chunk_big[c].empty()) continue;
    const auto offset = static_cast<std::uint32_t>(big_planes.size());
    for (std::uint32_t k = chunk_first[c]; k < chunk_first[c + 1]; ++k)
      if (entries[k].big != no_big) entries[k].big += offset;
    for (Plane_3& h : chunk_big[c]) big_planes.push_back(std::move(h));
  }
  std::vector<std::vector<Plane_3>>().swap(chunk_big);
  std::vector<std::uint32_t>().swap(chunk_first);
  // The shalfloops' entries after the shalfedges', their positions after the shalfedges' too.
  Plane_entry* loop_to = storage.get() + edge_entries;
  for (std::size_t k = 0; k < loop_items.size(); ++k) {
    const SHalfloop_handle l = loop_items[k];
    if (has_entry(l->circle))
      *loop_to++ = entry_of(N::vertex(l)->point, l->circle, static_cast<std::uint32_t>(items.size() + k), big_planes);
  }
  auto coefficient_compare = [&](const Plane_entry& x, const Plane_entry& y, int i) {
    if (x.big == no_big && y.big == no_big)
      return (x.small[i] > y.small[i]) - (x.small[i] < y.small[i]);
    if (x.big == no_big) return -compare(big_planes[y.big].coefficient(i), long(x.small[i]));
    if (y.big == no_big) return compare(big_planes[x.big].coefficient(i), long(y.small[i]));
    return compare(big_planes[x.big].coefficient(i), big_planes[y.big].coefficient(i));
  };
  auto plane_compare = [&](const Plane_entry& x, const Plane_entry& y) {
    if (x.big == no_big && y.big == no_big) {
      for (int i = 0; i < 4; ++i)
        if (x.small[i] != y.small[i]) return x.small[i] < y.small[i] ? -1 : 1;
      return 0;
    }
    for (int i = 0; i < 4; ++i)
      if (const int c = coefficient_compare(x, y, i); c != 0) return c;
    return 0;
  };
  // Planes tie only within a group; the position keeps a group's items in the order met.
  auto before = [&](const Plane_entry& x, const Plane_entry& y) {
    if (const int c = plane_compare(x, y); c != 0) return c < 0;
    return x.position < y.position;
  };
  // The order is total (positions differ): the sort in chunks on threads gives the one order.
  parallel::sort_total(entries.data(), entries.size(), before, entries_per_sort_chunk);
  // From here on a group is its plane and its items in sorted order, shalfedges and shalfloops
  // apart: the entries, the exact planes and the item lists are gone before the halffacets are
  // made (which take the groups' planes). The groups and items are counted per chunk of entries
  // first, so that every array is made at its size, and then written in chunks.
  const std::size_t entry_chunks = parallel::chunk_count(entries.size(), entries_per_sort_chunk);
  auto entry_end = [&](std::size_t c) { return std::min(entries.size(), (c + 1) * entries_per_sort_chunk); };
  auto starts_group = [&](std::size_t i) { return i == 0 || plane_compare(entries[i - 1], entries[i]) != 0; };
  // Per chunk of entries: the groups and the shalfedge items before it.
  std::vector<std::uint32_t> groups_before(entry_chunks + 1, 0), edges_before(entry_chunks + 1, 0);
  parallel::for_each_chunk(entry_chunks, [&](std::size_t c) {
    std::uint32_t starts = 0, edges = 0;
    for (std::size_t i = c * entries_per_sort_chunk; i < entry_end(c); ++i) {
      if (starts_group(i)) ++starts;
      if (entries[i].position < items.size()) ++edges;
    }
    groups_before[c + 1] = starts;
    edges_before[c + 1] = edges;
  });
  for (std::size_t c = 0; c < entry_chunks; ++c) {
    groups_before[c + 1] += groups_before[c];
    edges_before[c + 1] += edges_before[c];
  }
  const std::size_t groups = groups_before[entry_chunks];
  // Per group: the first of its shalfedges and, where there are shalfloops, of its shalfloops.
  std::vector<std::uint32_t> bounds(groups + 1), loop_bounds(loop_entries != 0 ? groups + 1 : 0);
  edge_members.resize(edge_entries);
  std::vector<SHalfloop_handle> loop_members(loop_entries);
  parallel::for_each_chunk(entry_chunks, [&](std::size_t c) {
    std::uint32_t g = groups_before[c], e = edges_before[c];
    auto l = static_cast<std::uint32_t>(c * entries_per_sort_chunk - e);
    for (std::size_t i = c * entries_per_sort_chunk; i < entry_end(c); ++i) {
      if (starts_group(i)) {
        bounds[g] = e;
        if (!loop_bounds.empty()) loop_bounds[g] = l;
        ++g;
      }
      const std::uint32_t position = entries[i].position;
      if (position < items.size())
        edge_members[e++] = items[position];
      else
        loop_members[l++] = loop_items[position - items.size()];
    }
  });
  bounds[groups] = static_cast<std::uint32_t>(edge_entries);
  if (!loop_bounds.empty()) loop_bounds[groups] = static_cast<std::uint32_t>(loop_entries);
  std::vector<std::uint32_t>().swap(groups_before);
  std::vector<std::uint32_t>().swap(edges_before);
  // A group's first entry is the one after the items of the groups before it.
  std::vector<Plane_3> planes;
  planes.reserve(groups);
  for (std::size_t b = 0; b < groups; ++b) {
    const Plane_entry& e = entries[bounds[b] + (loop_bounds.empty() ? 0 : loop_bounds[b])];
    planes.push_back(e.big != no_big ? big_planes[e.big]
                                     : Plane_3(Gmpz(long(e.small[0])), Gmpz(long(e.small[1])),
                                               Gmpz(long(e.small[2])), Gmpz(long(e.small[3]))));
  }
  storage.reset();
  std::vector<Plane_3>().swap(big_planes);
  std::vector<SHalfedge_handle>().swap(items);
  std::vector<SHalfloop_handle>().swap(loop_items);
  // A group gives one halffacet pair in the common case, each side with one cycle entry, so the
  // facet entry map is sized once instead of growing step by step.
  snc.reserve_boundary_entries(2 * groups);

  // The groups in chunks. A worker reads the group's cycles, points and list positions only: for
  // a group that is one outer cycle and nothing else (the common case) it finds the cycle's
  // minimal shalfedge and the entries of the cycle and of its twin cycle. The calling thread then
  // creates the halffacets group by group, in group order, exactly as the plane-by-plane
  // construction would: one pair with its two entries for such a group, the full construction of
  // build_facets_in_plane for any other. At last the members of the one-cycle groups are linked
  // to their halffacets on threads, walking the two cycles again (the links are not kept in
  // between); every shalfedge lies on one cycle, of one plane, so no other group's construction
  // reads or changes those links, and the walk reads none of them. The worker also makes the
  // planes of both sides, or takes them from the circles that share them: the calling thread
  // moves them into the halffacets without touching the values.
  struct Group_plan {
    SHalfedge_handle outer;  // the one outer cycle's minimal shalfedge, or null
    SHalfedge_handle entry;  // the entries of the cycle and of its twin cycle
    SHalfedge_handle twin_entry;
    Halffacet_handle facet;  // made by the calling thread
    Mark mark;
    Side_planes planes;
  };
  struct Chunk_plan {
    std::vector<Group_plan> groups;
  };
  const std::size_t chunks = parallel::chunk_count(groups, groups_per_chunk);
  auto fill_group = [&](std::size_t b, Plane_entries& group) {
    group.edges.clear();
    group.loops.clear();
    for (std::size_t k = bounds[b]; k < bounds[b + 1]; ++k) group.edges.push_back(edge_members[k]->twin);
    if (!loop_bounds.empty())
      for (std::size_t k = loop_bounds[b]; k < loop_bounds[b + 1]; ++k) group.loops.push_back(loop_members[k]->twin);
  };
  Plane_entries group;
  std::vector<SHalfedge_handle> minimal;
  if (!several_threads || chunks < 2) {
    // One thread: plane by plane, without the buffers.
    for (std::size_t b = 0; b < groups; ++b) {
      fill_group(b, group);
      Plane_builder(snc, planes[b], group, minimal, list_order).run();
    }
    clear_positions();
    return;
  }
  std::vector<Chunk_plan> plans(chunks);
  for (Chunk_plan& plan : plans) {
    // Made here, as the plane entries' buffers.
    plan.groups.reserve(groups_per_chunk);
  }
  parallel::for_each_chunk_merged(
      chunks,
      [&](std::size_t c) {
        const std::size_t first = c * groups_per_chunk, last = std::min(groups, first + groups_per_chunk);
        Chunk_plan& plan = plans[c];
        Plane_entries scratch;
        for (std::size_t b = first; b < last; ++b) {
          Group_plan g{nullptr, nullptr, nullptr, nullptr, false, {}};
          fill_group(b, scratch);
          const SHalfedge_handle m = scratch.loops.empty() ? single_cycle_minimum(scratch.edges) : nullptr;
          // As attach_facet_cycle chooses: x itself, or in list order the first member.
          const auto first_listed = [](SHalfedge_handle x) {
            SHalfedge_handle entry = x;
            for (SHalfedge_handle y : N::facet_cycle(x))
              if (list_position(y) < list_position(entry)) entry = y;
            return entry;
          };
          if (m != nullptr && is_outer_at_smallest_vertex(m, planes[b])) {
            g.outer = m;
            g.mark = m->mark;
            g.planes = side_planes(planes[b], m);
            g.entry = list_order ? first_listed(m) : m;
            g.twin_entry = list_order ? first_listed(m->twin) : m->twin.get();
          }
          plan.groups.push_back(g);
        }
      },
      [&](std::size_t c) {
        Chunk_plan& plan = plans[c];
        for (std::size_t k = 0; k < plan.groups.size(); ++k) {
          Group_plan& g = plan.groups[k];
          const std::size_t b = c * groups_per_chunk + k;
          if (g.outer != nullptr) {
            g.facet = snc.new_halffacet_pair(std::move(g.planes.facet), std::move(g.planes.twin), g.mark);
            snc.store_boundary_entry(g.entry, g.facet);
            snc.store_boundary_entry(g.twin_entry, g.facet->twin);
          } else {
            fill_group(b, group);
            Plane_builder(snc, planes[b], group, minimal, list_order).run();
          }
        }
      });
  parallel::for_each_chunk(chunks, [&](std::size_t c) {
    for (const Group_plan& g : plans[c].groups) {
      if (g.outer == nullptr) continue;
      for (SHalfedge_handle y : N::facet_cycle(g.outer)) y->facet = g.facet;
      for (SHalfedge_handle y : N::facet_cycle(g.outer->twin)) y->facet = g.facet->twin;
    }
  });
  clear_positions();
}

}  // namespace VORM
