#include "io/Canonical_form.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Small_integer.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

using Rank = std::uint32_t;
constexpr Rank none = UINT32_MAX;

// ---- scratch words --------------------------------------------------------------------------
// A rank or number n is kept as n + 1, so that a zero word (and every item that was never
// numbered, end handles included) reads as `none`.
template <class T>
void put_number(T* x, std::size_t n) {
  x->info = static_cast<Scratch_word>(n + 1);
}
template <class T>
Rank number(const T* x) {
  if (x == nullptr || x->info == 0) return none;
  return Rank(x->info - 1);
}
template <class T>
Rank number(Item_ref<T> x) {
  return number(x.get());
}
template <class Range>
void number_in_list_order(Range items) {
  std::size_t n = 0;
  for (auto* x : items) put_number(x, n++);
}
template <class Range>
void clear_scratch(Range items) {
  for (auto* x : items) x->info = 0;
}

// Sorts a list into the stable order of the keys of its items. `items` holds (key, item) in list
// order; the pairs are sorted in one contiguous array (cheap on the cache), and the list is
// relinked only when that order differs from the list order: each item gets its final place
// (`put`), and `sort_list` reorders the list by the places (`get`).
template <class Key, class T, class Sort_list, class Put, class Get>
void sort_by_keys(std::vector<std::pair<Key, T*>>& items, Sort_list sort_list, Put put, Get get) {
  auto less = [](const std::pair<Key, T*>& a, const std::pair<Key, T*>& b) { return a.first < b.first; };
  if (std::is_sorted(items.begin(), items.end(), less)) return;
  std::stable_sort(items.begin(), items.end(), less);
  for (std::size_t i = 0; i < items.size(); ++i) put(items[i].second, i);
  sort_list([&get](const T* a, const T* b) { return get(a) < get(b); });
}
// The same for items with a scratch word, which holds the place.
template <class Key, class T, class Sort_list>
void sort_by_keys(std::vector<std::pair<Key, T*>>& items, Sort_list sort_list) {
  sort_by_keys(items, sort_list, [](T* x, std::size_t i) { put_number(x, i); },
               [](const T* x) { return number(x); });
}

// No common factor to divide out: some value is 1 or -1.
bool has_unit(const Gmpz& a, const Gmpz& b, const Gmpz& c) {
  return mpz_cmpabs_ui(a.mpz(), 1) == 0 || mpz_cmpabs_ui(b.mpz(), 1) == 0 || mpz_cmpabs_ui(c.mpz(), 1) == 0;
}

// ---- navigation that tolerates missing links --------------------------------------------------
Vertex_handle far_end(SVertex_const_handle s) {
  return s != nullptr && s->twin != nullptr ? s->twin->source : nullptr;
}
Vertex_handle vertex_of(SHalfedge_const_handle e) {
  return e != nullptr && e->source != nullptr ? e->source->source : nullptr;
}
Vertex_handle vertex_of(SHalfloop_const_handle l) {
  return l != nullptr && l->sface != nullptr ? l->sface->center_vertex : nullptr;
}
Rank far_of_source(SHalfedge_const_handle e) { return number(far_end(e->source)); }
Rank far_of_twin_source(SHalfedge_const_handle e) {
  return e->twin != nullptr ? number(far_end(e->twin->source)) : none;
}

// Calls f(x) for the members of the cycle of e under `step`, at most `bound` of them; the walk
// also ends at a missing link.
template <class Step, class F>
void walk_cycle(SHalfedge_handle e, std::size_t bound, Step step, F f) {
  SHalfedge_handle x = e;
  for (std::size_t i = 0; x != nullptr && i < bound; ++i) {
    f(x);
    x = step(x);
    if (x == e) return;
  }
}
SHalfedge_handle snext_of(SHalfedge_handle e) { return e->snext; }
SHalfedge_handle next_of(SHalfedge_handle e) { return e->next; }
SHalfedge_handle rotate(SHalfedge_handle e) {
  return e->sprev != nullptr ? e->sprev->twin : nullptr;
}

// ---- comparisons ----------------------------------------------------------------------------
int compare_ints(Rank a, Rank b) { return (a > b) - (a < b); }
int compare_circles(const Great_circle& g, const Great_circle& h) {
  int c = compare(g.a(), h.a());
  if (c == 0) c = compare(g.b(), h.b());
  if (c == 0) c = compare(g.c(), h.c());
  return c;
}
// Planes as integers in the order d, a, b, c.
int compare_planes(const Plane_3& g, const Plane_3& h) {
  int c = compare(g.d(), h.d());
  if (c == 0) c = compare(g.a(), h.a());
  if (c == 0) c = compare(g.b(), h.b());
  if (c == 0) c = compare(g.c(), h.c());
  return c;
}

// ---- step 1: reduced coordinates ------------------------------------------------------------
Point_3 reduced_direction(const Point_3& p) {
  if (p.hw() == 1 && has_unit(p.hx(), p.hy(), p.hz())) return p;
  Gmpz g;
  for (int i = 0; i < 3; ++i)
    if (!p.homogeneous(i).is_zero()) g = gcd(g, p.homogeneous(i));
  if (g.is_zero() || (g == 1 && p.hw() == 1)) return p;
  if (g == 1) return Point_3(p.hx(), p.hy(), p.hz());
  return Point_3(p.hx() / g, p.hy() / g, p.hz() / g);
}
Great_circle reduced_circle(const Great_circle& c) {
  if (has_unit(c.a(), c.b(), c.c())) return c;
  const Gmpz g = gcd(gcd(c.a(), c.b()), c.c());
  if (g.is_zero() || g == 1) return c;
  return Great_circle(c.a() / g, c.b() / g, c.c() / g);
}

void reduce_coordinates(SNC_structure& S) {
  for (Vertex_handle v : S.vertices())
    if (v->point.hw() != 1) v->point = reduce_by_gcd(v->point);
  for (SVertex_handle s : S.svertices()) s->point = reduced_direction(s->point);
  for (Halffacet_handle f : S.halffacets()) {
    const Plane_3& h = f->plane;
    if (!has_unit(h.a(), h.b(), h.c()) && mpz_cmpabs_ui(h.d().mpz(), 1) != 0) f->plane = reduce_by_gcd(h);
  }
  for (SHalfedge_handle e : S.shalfedges()) e->circle = reduced_circle(e->circle);
  for (SHalfloop_handle l : S.shalfloops()) l->circle = reduced_circle(l->circle);
}

// ---- vertices --------------------------------------------------------------------------------
// A point as machine integers (x, y, z) when its weight is 1 and they fit; compared exactly
// either way.
struct Point_key {
  const Point_3* point;
  bool small;
  std::int64_t v[3];
  bool operator<(const Point_key& k) const {
    if (small && k.small) return std::tie(v[0], v[1], v[2]) < std::tie(k.v[0], k.v[1], k.v[2]);
    return compare_lexicographically(*point, *k.point) < 0;
  }
};

void sort_vertices(SNC_structure& S) {
  std::vector<std::pair<Point_key, Vertex*>> items;
  items.reserve(S.number_of_vertices());
  for (Vertex_handle v : S.vertices()) {
    const Point_3& p = v->point;
    Point_key k{&p, p.hw() == 1, {}};
    k.small = k.small && small_value(p.hx(), k.v[0]) && small_value(p.hy(), k.v[1]) && small_value(p.hz(), k.v[2]);
    items.emplace_back(k, v);
  }
  sort_by_keys(items, [&S](auto less) { S.sort_vertices(less); });
}

// ---- shalfedges -------------------------------------------------------------------------------
struct Edge_key {
  Rank vertex;
  Rank far_source;
  Rank far_twin;
  const Great_circle* circle;
  bool second;  // the twin stands for the pair
};

// The far ends of e's sphere-map edge, then its circle.
int compare_edge_sides(SHalfedge_const_handle e, SHalfedge_const_handle t) {
  int c = compare_ints(far_of_source(e), far_of_source(t));
  if (c == 0) c = compare_ints(far_of_twin_source(e), far_of_twin_source(t));
  if (c == 0) c = compare_circles(e->circle, t->circle);
  return c;
}

bool operator<(const Edge_key& a, const Edge_key& b) {
  if (a.vertex != b.vertex) return a.vertex < b.vertex;
  if (a.far_source != b.far_source) return a.far_source < b.far_source;
  if (a.far_twin != b.far_twin) return a.far_twin < b.far_twin;
  const int c = compare_circles(*a.circle, *b.circle);
  if (c != 0) return c < 0;
  return a.second < b.second;
}

void sort_shalfedges(SNC_structure& S) {
  std::vector<std::pair<Edge_key, SHalfedge*>> items;
  items.reserve(S.number_of_shalfedges());
  for (SHalfedge_handle e : S.shalfedges()) {
    SHalfedge_handle rep = e;
    if (e->twin != nullptr && compare_edge_sides(e->twin, e) < 0) rep = e->twin;
    items.emplace_back(Edge_key{number(vertex_of(e)), far_of_source(rep), far_of_twin_source(rep),
                                &rep->circle, rep != e},
                       e);
  }
  sort_by_keys(items, [&S](auto less) { S.sort_shalfedges(less); });
  number_in_list_order(S.shalfedges());
}

// ---- entry lists ----------------------------------------------------------------------------
// Rewrites the entries of `list` from position `first` on in the order of their keys (stable).
template <class Key, class Key_of>
void sort_entries(Entry_list& list, std::size_t first, Key_of key_of) {
  if (list.size() < first + 2) return;
  std::vector<std::pair<Key, Object_handle>> items;
  items.reserve(list.size() - first);
  auto it = std::next(list.begin(), std::ptrdiff_t(first));
  for (auto j = it; j != list.end(); ++j) items.emplace_back(key_of(*j), *j);
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& item : items) *it++ = item.second;
}

// ---- halffacets -----------------------------------------------------------------------------
using Cycle_key = std::tuple<Rank, Rank, Rank>;

// The facet-cycle member at the cycle's smallest vertex; ties by the vertex of next, then by
// number. The same key orders the holes: by the vertex of the entry, then of its next.
Cycle_key facet_member_key(SHalfedge_const_handle x) {
  return Cycle_key(number(vertex_of(x)), number(vertex_of(x->next)), number(x));
}

void canonical_facet_entries(SNC_structure& S) {
  const std::size_t bound = S.number_of_shalfedges();
  for (Halffacet_handle f : S.halffacets()) {
    for (Object_handle& o : f->cycle_entries) {
      SHalfedge_handle e = SNC_navigation::as_shalfedge(o);
      if (e == nullptr) continue;
      SHalfedge_handle best = e;
      Cycle_key best_key = facet_member_key(e);
      walk_cycle(e, bound, next_of, [&](SHalfedge_handle x) {
        const Cycle_key k = facet_member_key(x);
        if (k < best_key) {
          best = x;
          best_key = k;
        }
      });
      if (best != e) o = wrap_value(best);
    }
    // The outer cycle stays first; holes by vertex and next vertex, loops after them by vertex.
    using Key = std::tuple<int, Rank, Rank, Rank>;
    sort_entries<Key>(f->cycle_entries, 1, [](const Object_handle& o) {
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
        const Cycle_key k = facet_member_key(e);
        return Key(0, std::get<0>(k), std::get<1>(k), std::get<2>(k));
      }
      if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o))
        return Key(1, number(vertex_of(l)), 0, 0);
      return Key(2, 0, 0, 0);
    });
  }
}

// The vertex of the first cycle entry and the vertex of that entry's next.
std::pair<Rank, Rank> first_entry_vertices(Halffacet_const_handle f) {
  if (f->cycle_entries.empty()) return {none, none};
  const Object_handle& o = f->cycle_entries.front();
  if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o))
    return {number(vertex_of(e)), number(vertex_of(e->next))};
  if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) return {number(vertex_of(l)), none};
  return {none, none};
}

// The plane as machine integers (d, a, b, c) when they fit, then the first entry's vertices.
struct Facet_key {
  const Plane_3* plane;
  bool small;
  std::int64_t v[4];
  std::pair<Rank, Rank> entry;
  bool operator<(const Facet_key& k) const {
    int c = 0;
    if (small && k.small) {
      for (int i = 0; i < 4 && c == 0; ++i) c = (v[i] > k.v[i]) - (v[i] < k.v[i]);
    } else {
      c = compare_planes(*plane, *k.plane);
    }
    if (c != 0) return c < 0;
    return entry < k.entry;
  }
};

void sort_halffacets(SNC_structure& S, Identity_map<Rank>& facet_number) {
  std::vector<std::pair<Facet_key, Halffacet*>> items;
  items.reserve(S.number_of_halffacets());
  for (Halffacet_handle f : S.halffacets()) {
    const Plane_3& h = f->plane;
    Facet_key k{&h, true, {}, first_entry_vertices(f)};
    k.small = small_value(h.d(), k.v[0]) && small_value(h.a(), k.v[1]) && small_value(h.b(), k.v[2]) &&
              small_value(h.c(), k.v[3]);
    items.emplace_back(k, f);
  }
  Identity_map<Rank> place;
  sort_by_keys(
      items, [&S](auto less) { S.sort_halffacets(less); },
      [&place](Halffacet* f, std::size_t i) { place.set(f, Rank(i)); },
      [&place](const Halffacet* f) { return *place.find(f); });
  facet_number.reserve(S.number_of_halffacets());
  Rank n = 0;
  for (Halffacet_handle f : S.halffacets()) facet_number.set(f, n++);
}

Rank lookup(const Identity_map<Rank>& map, const void* x) {
  if (x == nullptr) return none;
  const Rank* r = map.find(x);
  return r != nullptr ? *r : none;
}

// ---- shalfloops, loops of vertices, out_sedges ------------------------------------------------
void sort_shalfloops(SNC_structure& S, const Identity_map<Rank>& facet_number) {
  std::vector<std::pair<std::pair<Rank, Rank>, SHalfloop*>> items;
  for (SHalfloop_handle l : S.shalfloops())
    items.emplace_back(std::make_pair(number(vertex_of(l)), lookup(facet_number, l->facet)), l);
  sort_by_keys(items, [&S](auto less) { S.sort_shalfloops(less); });
  number_in_list_order(S.shalfloops());
  for (Vertex_handle v : S.vertices()) {
    SHalfloop_handle l = v->sl;
    if (l == nullptr || l == S.shalfloops_end() || l->twin == nullptr) continue;
    if (number(l->twin) < number(l)) v->sl = l->twin;
  }
}

void canonical_out_sedges(SNC_structure& S) {
  const std::size_t bound = S.number_of_shalfedges();
  for (SVertex_handle s : S.svertices()) {
    if (s->out_sedge == nullptr) continue;
    SHalfedge_handle best = s->out_sedge;
    walk_cycle(s->out_sedge, bound, rotate, [&best](SHalfedge_handle x) {
      if (number(x) < number(best)) best = x;
    });
    s->out_sedge = best;
  }
}

// ---- sfaces -----------------------------------------------------------------------------------
Cycle_key sface_member_key(SHalfedge_const_handle x) {
  return Cycle_key(far_of_source(x), far_of_twin_source(x), number(x));
}

void canonical_sface_entries(SNC_structure& S) {
  const std::size_t bound = S.number_of_shalfedges();
  for (SFace_handle f : S.sfaces()) {
    for (Object_handle& o : f->cycle_entries) {
      SHalfedge_handle e = SNC_navigation::as_shalfedge(o);
      if (e == nullptr) continue;
      SHalfedge_handle best = e;
      Cycle_key best_key = sface_member_key(e);
      walk_cycle(e, bound, snext_of, [&](SHalfedge_handle x) {
        const Cycle_key k = sface_member_key(x);
        if (k < best_key) {
          best = x;
          best_key = k;
        }
      });
      if (best != e) o = wrap_value(best);
    }
    // Shalfedge cycles by number, isolated svertices by point, then loops.
    struct Key {
      int group;
      Rank n;
      const Point_3* point;
      bool operator<(const Key& k) const {
        if (group != k.group) return group < k.group;
        if (point != nullptr && k.point != nullptr) {
          const int c = compare_lexicographically(*point, *k.point);
          if (c != 0) return c < 0;
        }
        return n < k.n;
      }
    };
    sort_entries<Key>(f->cycle_entries, 0, [](const Object_handle& o) {
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) return Key{0, number(e), nullptr};
      if (SVertex_handle s = SNC_navigation::as_svertex(o)) return Key{1, number(s), &s->point};
      if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) return Key{2, number(l), nullptr};
      return Key{3, 0, nullptr};
    });
  }
}

// The geometric order of the faces of one sphere map (see the header).
struct Face_key {
  Rank vertex;
  int kind;  // 0 shalfedge cycle, 1 loop, 2 isolated svertices only, 3 empty
  Rank edge;
  const Great_circle* loop;
  const Point_3* point;
};

bool operator<(const Face_key& a, const Face_key& b) {
  if (a.vertex != b.vertex) return a.vertex < b.vertex;
  if (a.kind != b.kind) return a.kind < b.kind;
  switch (a.kind) {
    case 0: return a.edge < b.edge;
    case 1: return compare_circles(*a.loop, *b.loop) < 0;
    case 2: return compare_lexicographically(*a.point, *b.point) < 0;
    default: return false;
  }
}

Face_key face_key(SFace_const_handle f) {
  Face_key k{number(f->center_vertex), 3, none, nullptr, nullptr};
  for (const Object_handle& o : f->cycle_entries) {
    if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
      k.kind = 0;
      k.edge = number(e);
      return k;  // the first entry: shalfedge entries come first
    }
    if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
      k.kind = 1;
      k.loop = &l->circle;
    } else if (SVertex_handle s = SNC_navigation::as_svertex(o)) {
      if (k.kind == 3) {
        k.kind = 2;
        k.point = &s->point;
      }
    }
  }
  return k;
}

void sort_sfaces(SNC_structure& S) {
  std::vector<std::pair<Face_key, SFace*>> items;
  items.reserve(S.number_of_sfaces());
  for (SFace_handle f : S.sfaces()) items.emplace_back(face_key(f), f);
  sort_by_keys(items, [&S](auto less) { S.sort_sfaces(less); });
  number_in_list_order(S.sfaces());
}

// ---- shells and volumes -----------------------------------------------------------------------
// The shells met from the volumes' entries, each with its smallest sface. Sfaces are addressed by
// number, halffacets by identity.
class Shell_finder {
 public:
  explicit Shell_finder(SNC_structure& S)
      : bound_(S.number_of_shalfedges()), shell_of_(S.number_of_sfaces(), none) {
    by_number_.reserve(S.number_of_sfaces());
    for (SFace_handle f : S.sfaces()) by_number_.push_back(f);
  }

  // The smallest sface of the shell of f (f itself when it is not numbered).
  SFace_handle smallest_of_shell(SFace_handle f) {
    const Rank n = number(f);
    if (n == none || n >= shell_of_.size()) return f;
    if (shell_of_[n] == none) traverse(f);
    return by_number_[smallest_[shell_of_[n]]];
  }

 private:
  // The shell is the connected set of sfaces and halffacets: an sface reaches the facets of the
  // twins of its cycle members, the sface of its isolated svertices' twins and the facet of its
  // loop's twin; a halffacet reaches the sfaces of the twins of its cycle members and of its
  // loops' twins.
  void traverse(SFace_handle start) {
    const Rank k = Rank(smallest_.size());
    smallest_.push_back(number(start));
    std::deque<SFace_handle> sfaces;
    std::deque<Halffacet_handle> facets;
    auto reach_sface = [&](SFace_handle s) {
      const Rank n = number(s);
      if (n == none || n >= shell_of_.size() || shell_of_[n] != none) return;
      shell_of_[n] = k;
      smallest_[k] = std::min(smallest_[k], n);
      sfaces.push_back(s);
    };
    auto reach_facet = [&](Halffacet_handle g) {
      if (g == nullptr || seen_facets_.contains(g)) return;
      seen_facets_.set(g, 1);
      facets.push_back(g);
    };
    reach_sface(start);
    while (!sfaces.empty() || !facets.empty()) {
      if (!facets.empty()) {
        Halffacet_handle g = facets.front();
        facets.pop_front();
        for (const Object_handle& o : g->cycle_entries) {
          if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
            walk_cycle(e, bound_, next_of, [&](SHalfedge_handle x) {
              if (x->twin != nullptr) reach_sface(x->twin->sface);
            });
          } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
            if (l->twin != nullptr) reach_sface(l->twin->sface);
          }
        }
      }
      if (!sfaces.empty()) {
        SFace_handle s = sfaces.front();
        sfaces.pop_front();
        for (const Object_handle& o : s->cycle_entries) {
          if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
            walk_cycle(e, bound_, snext_of, [&](SHalfedge_handle x) {
              if (x->twin != nullptr) reach_facet(x->twin->facet);
            });
          } else if (SVertex_handle v = SNC_navigation::as_svertex(o)) {
            if (v->twin != nullptr) reach_sface(v->twin->sface);
          } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
            if (l->twin != nullptr) reach_facet(l->twin->facet);
          }
        }
      }
    }
  }

  std::size_t bound_;
  std::vector<SFace_handle> by_number_;
  std::vector<Rank> shell_of_;  // by sface number
  std::vector<Rank> smallest_;  // by shell
  Identity_map<char> seen_facets_;
};

void canonical_shell_entries(SNC_structure& S) {
  Shell_finder shells(S);
  for (Volume_handle c : S.volumes()) {
    for (Object_handle& o : c->shell_entries) {
      SFace_handle f = SNC_navigation::as_sface(o);
      if (f == nullptr) continue;
      SFace_handle rep = shells.smallest_of_shell(f);
      if (rep != f) o = wrap_value(rep);
    }
    sort_entries<Rank>(c->shell_entries, 0, [](const Object_handle& o) {
      return number(SNC_navigation::as_sface(o));
    });
  }
}

void sort_volumes(SNC_structure& S) {
  if (S.number_of_volumes() < 2) return;
  const Volume_const_handle outer = S.volumes_begin();
  auto key = [outer](Volume_const_handle c) -> std::int64_t {
    if (c == outer) return -1;
    if (c->shell_entries.empty()) return std::int64_t(none);
    return number(SNC_navigation::as_sface(c->shell_entries.front()));
  };
  std::vector<std::pair<std::int64_t, Volume*>> items;
  for (Volume_handle c : S.volumes()) items.emplace_back(key(c), c);
  Identity_map<Rank> place;
  sort_by_keys(
      items, [&S](auto less) { S.sort_volumes(less); },
      [&place](Volume* c, std::size_t i) { place.set(c, Rank(i)); },
      [&place](const Volume* c) { return *place.find(c); });
}

// ---- runs and entry maps ----------------------------------------------------------------------
void reset_runs(SNC_structure& S) {
  for (Vertex_handle v : S.vertices()) {
    v->svs = v->sve = S.svertices_end();
    v->ses = v->see = S.shalfedges_end();
    v->sfs = v->sfe = S.sfaces_end();
  }
  for (SVertex_handle s : S.svertices()) {
    Vertex_handle v = s->source;
    if (v == nullptr) continue;
    if (v->svs == S.svertices_end()) v->svs = s;
    v->sve = s;
  }
  for (SHalfedge_handle e : S.shalfedges()) {
    Vertex_handle v = vertex_of(e);
    if (v == nullptr) continue;
    if (v->ses == S.shalfedges_end()) v->ses = e;
    v->see = e;
  }
  for (SFace_handle f : S.sfaces()) {
    Vertex_handle v = f->center_vertex;
    if (v == nullptr) continue;
    if (v->sfs == S.sfaces_end()) v->sfs = f;
    v->sfe = f;
  }
}

void record_entries(SNC_structure::Entry_map& map, Entry_list& list) {
  for (Entry_iterator it = list.begin(); it != list.end(); ++it) {
    if (it->raw() == nullptr) continue;
    SNC_structure::Entry_position p;
    p.list = &list;
    p.position = it;
    map.set(it->raw(), p);
  }
}

void rebuild_entry_maps(SNC_structure& S) {
  S.clear_entry_maps();
  for (Halffacet_handle f : S.halffacets()) record_entries(S.facet_entry_map(), f->cycle_entries);
  for (Volume_handle c : S.volumes()) record_entries(S.facet_entry_map(), c->shell_entries);
  for (SFace_handle f : S.sfaces()) record_entries(S.sm_entry_map(), f->cycle_entries);
}

}  // namespace

void make_canonical(SNC_structure& S) {
  reduce_coordinates(S);

  sort_vertices(S);
  number_in_list_order(S.vertices());

  {
    std::vector<std::pair<std::pair<Rank, Rank>, SVertex*>> items;
    items.reserve(S.number_of_svertices());
    for (SVertex_handle s : S.svertices())
      items.emplace_back(std::make_pair(number(s->source), number(far_end(s))), s);
    sort_by_keys(items, [&S](auto less) { S.sort_svertices(less); });
  }
  number_in_list_order(S.svertices());

  sort_shalfedges(S);

  canonical_facet_entries(S);
  Identity_map<Rank> facet_number;
  sort_halffacets(S, facet_number);

  sort_shalfloops(S, facet_number);
  canonical_out_sedges(S);

  canonical_sface_entries(S);
  sort_sfaces(S);

  canonical_shell_entries(S);
  sort_volumes(S);

  reset_runs(S);
  rebuild_entry_maps(S);

  clear_scratch(S.vertices());
  clear_scratch(S.svertices());
  clear_scratch(S.shalfedges());
  clear_scratch(S.shalfloops());
  clear_scratch(S.sfaces());
}

}  // namespace VORM
