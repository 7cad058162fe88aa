#pragma once

// Sphere maps built by hand for the direction and visible-facet queries. Every map is
// geometrically consistent: a shalfedge's sface lies on the positive side of its circle, its arc
// runs counterclockwise about the circle's normal from its source to its target, snext/sprev
// walk each sface's boundary with the sface on the left, and the facet of a shalfedge has the
// plane opposite to its circle, through the vertex.

#include <array>
#include <vector>

#include "kernel/Object_handle.h"
#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_structure.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM::locate_direction_test {

inline Point_3 pt(long x, long y, long z) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z)); }
inline Spherical_point sp(long x, long y, long z) {
  return Spherical_point(Gmpz(x), Gmpz(y), Gmpz(z));
}
inline Great_circle gc(long a, long b, long c) { return Great_circle(Gmpz(a), Gmpz(b), Gmpz(c)); }

// The circle through the origin, p and q with the short arc from p to q counterclockwise: p × q.
inline Great_circle circle_from(const Point_3& p, const Point_3& q) {
  return Great_circle(p.hy() * q.hz() - p.hz() * q.hy(), p.hz() * q.hx() - p.hx() * q.hz(),
                      p.hx() * q.hy() - p.hy() * q.hx());
}

// What a query answered: the kind ('v' svertex, 'e' shalfedge, 'l' shalfloop, 'f' sface, '-'
// empty) and the item.
struct Hit {
  char kind = '-';
  const void* item = nullptr;
  bool operator==(const Hit&) const = default;
};
inline Hit hit(const SVertex* s) { return {'v', s}; }
inline Hit hit(const SHalfedge* e) { return {'e', e}; }
inline Hit hit(const SHalfloop* l) { return {'l', l}; }
inline Hit hit(const SFace* f) { return {'f', f}; }

// Read back a result of the read-write form (which must hold modifiable handles).
inline Hit hit_of(const Object_handle& o) {
  SVertex_handle s = nullptr;
  SHalfedge_handle e = nullptr;
  SHalfloop_handle l = nullptr;
  SFace_handle f = nullptr;
  if (try_extract(s, o)) return hit(s);
  if (try_extract(e, o)) return hit(e);
  if (try_extract(l, o)) return hit(l);
  if (try_extract(f, o)) return hit(f);
  return Hit();
}
// Read back a result of the read-only form (which must hold const handles).
inline Hit hit_of_const(const Object_handle& o) {
  SVertex_const_handle s = nullptr;
  SHalfedge_const_handle e = nullptr;
  SHalfloop_const_handle l = nullptr;
  SFace_const_handle f = nullptr;
  if (try_extract(s, o)) return hit(s);
  if (try_extract(e, o)) return hit(e);
  if (try_extract(l, o)) return hit(l);
  if (try_extract(f, o)) return hit(f);
  return Hit();
}

// A shalfedge pair from a to b on circle c (twin on the reversed circle), the sface of the
// forward half `left`, of the backward half `right`; `forward_first` says which half comes first
// in the run. Each half gets a halffacet (the plane opposite to its circle, through v); the
// svertices' out_sedge is set when still empty. Returns the forward half.
inline SHalfedge_handle add_edge(const SNC_SM_decorator& D, SVertex_handle a, SVertex_handle b,
                                 const Great_circle& c, SFace_handle left, SFace_handle right,
                                 bool forward_first = true) {
  SHalfedge_handle first = D.new_shalfedge_pair();
  SHalfedge_handle e = forward_first ? first : first->twin.get();
  SHalfedge_handle t = e->twin;
  e->source = a;
  t->source = b;
  e->circle = c;
  t->circle = c.reversed();
  e->sface = left;
  t->sface = right;
  e->mark = t->mark = true;
  const Point_3& w = D.center_vertex()->point;
  Halffacet_handle f = D.structure().new_halffacet_pair(
      Plane_3(w, Direction_3(-c.a(), -c.b(), -c.c())), true);
  e->facet = f;
  t->facet = f->twin;
  if (a->out_sedge == nullptr) a->out_sedge = e;
  if (b->out_sedge == nullptr) b->out_sedge = t;
  return e;
}

// Links the shalfedges into one sface cycle in the given order (snext forward, sprev back).
inline void link_cycle(const std::vector<SHalfedge_handle>& cycle) {
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    SHalfedge_handle e = cycle[i];
    SHalfedge_handle n = cycle[(i + 1) % cycle.size()];
    e->snext = n;
    n->sprev = e;
  }
}

// A loop pair on circle c at D's vertex; sl names the half on `sl_circle_positive ? c : -c`.
// The half on c lies in `positive`, its twin in `negative`; each gets a halffacet.
inline SHalfloop_handle add_loop(const SNC_SM_decorator& D, const Great_circle& c,
                                 bool sl_on_c, SFace_handle positive, SFace_handle negative) {
  SHalfloop_handle sl = D.new_shalfloop_pair();
  SHalfloop_handle on_c = sl_on_c ? sl : sl->twin.get();
  SHalfloop_handle other = on_c->twin;
  on_c->circle = c;
  other->circle = c.reversed();
  on_c->sface = positive;
  other->sface = negative;
  on_c->mark = other->mark = true;
  const Point_3& w = D.center_vertex()->point;
  Halffacet_handle f = D.structure().new_halffacet_pair(
      Plane_3(w, Direction_3(-c.a(), -c.b(), -c.c())), true);
  on_c->facet = f;
  other->facet = f->twin;
  D.store_sm_boundary_entry(on_c, positive);
  D.store_sm_boundary_entry(other, negative);
  return on_c;
}

// The corner of a convex cone spanned by three independent directions a, b, c (given in the
// order that makes det(a, b, c) > 0): svertices in the run order `order` (a permutation of
// 0, 1, 2 naming a, b, c), the three arcs between them (pair i between corner point i and i + 1,
// in the run order `edge_order`, with `forward_first` bits), the inner sface (the cone) and the
// outer one. With `loop`, the cone stands on the circle z = 0 (a, b, c above it): a loop pair
// there splits the outside into `outer` (above) and `below`.
struct Corner {
  Vertex_handle v = nullptr;
  std::array<SVertex_handle, 3> s{};    // the svertex at a, b, c
  std::array<SHalfedge_handle, 3> e{};  // e[i] from s[i] to s[i+1], inner sface on its left
  std::array<SHalfedge_handle, 3> first{};  // the half of pair i that comes first in the run
  SFace_handle inner = nullptr, outer = nullptr, below = nullptr;
  SHalfloop_handle up = nullptr;  // the loop half on (0, 0, 1), in `outer`
};

inline Corner add_corner(SNC_structure& S, const Point_3& at, const std::array<Point_3, 3>& dir,
                         std::array<int, 3> order = {0, 1, 2},
                         std::array<int, 3> edge_order = {0, 1, 2},
                         std::array<bool, 3> forward_first = {true, true, true}, bool loop = false,
                         bool sl_up = true) {
  Corner k;
  k.v = S.new_vertex(at, true);
  SNC_SM_decorator D(k.v);
  for (int i : order) k.s[i] = D.new_svertex(dir[i], true);
  k.inner = D.new_sface();
  k.outer = D.new_sface();
  k.inner->mark = true;
  if (loop) k.below = D.new_sface();
  for (int i : edge_order) {
    int j = (i + 1) % 3;
    k.e[i] = add_edge(D, k.s[i], k.s[j], circle_from(dir[i], dir[j]), k.inner, k.outer,
                      forward_first[i]);
    k.first[i] = forward_first[i] ? k.e[i] : k.e[i]->twin.get();
  }
  link_cycle({k.e[0], k.e[1], k.e[2]});
  link_cycle({k.e[2]->twin, k.e[1]->twin, k.e[0]->twin});
  D.store_sm_boundary_entry(k.e[0], k.inner);
  D.store_sm_boundary_entry(k.e[2]->twin, k.outer);
  if (loop) k.up = add_loop(D, gc(0, 0, 1), sl_up, k.outer, k.below);
  return k;
}

// A vertex in the middle of an edge along the z-axis where several facets meet: svertices
// U (0, 0, 1) and D (0, 0, -1), and one half circle from U to D through each p[i] (directions in
// the plane z = 0, in counterclockwise order about z). lune[i] is the sface between the half
// circles through p[i] and p[i+1]; e[i] runs from U to D through p[i] with lune[i] on its left.
struct Fan {
  Vertex_handle v = nullptr;
  SVertex_handle up = nullptr, down = nullptr;
  std::vector<SHalfedge_handle> e;
  std::vector<SFace_handle> lune;
};

inline Fan add_fan(SNC_structure& S, const Point_3& at, const std::vector<Point_3>& p,
                   bool up_first = true, std::size_t out_index = 0) {
  Fan f;
  f.v = S.new_vertex(at, true);
  SNC_SM_decorator D(f.v);
  if (up_first) {
    f.up = D.new_svertex(pt(0, 0, 1), true);
    f.down = D.new_svertex(pt(0, 0, -1), true);
  } else {
    f.down = D.new_svertex(pt(0, 0, -1), true);
    f.up = D.new_svertex(pt(0, 0, 1), true);
  }
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) f.lune.push_back(D.new_sface());
  for (std::size_t i = 0; i < n; ++i)
    f.e.push_back(add_edge(D, f.up, f.down, circle_from(pt(0, 0, 1), p[i]), f.lune[i],
                           f.lune[(i + n - 1) % n]));
  for (std::size_t i = 0; i < n; ++i) {
    link_cycle({f.e[i], f.e[(i + 1) % n]->twin});
    D.store_sm_boundary_entry(f.e[i], f.lune[i]);
  }
  f.up->out_sedge = f.e[out_index];
  f.down->out_sedge = f.e[out_index]->twin;
  return f;
}

}  // namespace VORM::locate_direction_test
