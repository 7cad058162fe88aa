#pragma once

// Complexes for the simplification and unary-operation tests: hand-made sphere maps on one great
// circle, and polyhedra synthesised from the local pictures of tests/support.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <sstream>
#include <vector>

#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_structure.h"
#include "snc/SNC_validity.h"
#include "support/Closed_surface.h"

namespace VORM {
namespace boolean_test {

using test_support::Coordinates;
using test_support::Flat_complex;
using test_support::Surface;

inline Great_circle circle(long a, long b, long c) { return Great_circle(Gmpz(a), Gmpz(b), Gmpz(c)); }
inline Point_3 direction(long x, long y, long z) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z)); }

// A vertex at the origin whose sphere map is the great circle z = 0 cut by k svertices (k = 1..4)
// into k edges: e[i] runs counter-clockwise seen from +z from s[i] to s[i+1] on circle (0,0,1)
// with the upper sface on its left; its twin runs back on (0,0,-1) in the lower sface.
// Optionally an isolated svertex at (0,0,1) in the upper sface.
struct Circle_map {
  Vertex_handle v = nullptr;
  std::vector<SVertex_handle> s;
  std::vector<SHalfedge_handle> e;
  SFace_handle upper = nullptr, lower = nullptr;
  SVertex_handle pole = nullptr;
};

struct Circle_marks {
  std::vector<Mark> svertices;  // one per svertex: k = size
  std::vector<Mark> edges;      // one per edge (both halves)
  Mark upper = false, lower = false;
  bool with_pole = false;
  Mark pole = false;
};

// The sphere map goes to S and its vertex is new in S, or, when v is given, to v's own structure.
inline Circle_map add_circle_map(SNC_structure& S0, const Circle_marks& m, Vertex_handle v = nullptr) {
  SNC_structure& S = v != nullptr ? *v->structure : S0;
  static const long dirs[4][4][2] = {{{1, 0}},
                                     {{1, 0}, {-1, 0}},
                                     {{1, 0}, {0, 1}, {-1, 0}},
                                     {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  const std::size_t k = m.svertices.size();
  Circle_map r;
  r.v = v != nullptr ? v : S.new_vertex(Point_3(), true);
  for (std::size_t i = 0; i < k; ++i)
    r.s.push_back(S.new_svertex(r.v, direction(dirs[k - 1][i][0], dirs[k - 1][i][1], 0), m.svertices[i]));
  r.upper = S.new_sface(r.v);
  r.lower = S.new_sface(r.v);
  r.upper->mark = m.upper;
  r.lower->mark = m.lower;
  for (std::size_t i = 0; i < k; ++i) {
    SHalfedge_handle e = S.new_shalfedge_pair(r.v);
    e->source = r.s[i];
    e->twin->source = r.s[(i + 1) % k];
    e->circle = circle(0, 0, 1);
    e->twin->circle = circle(0, 0, -1);
    e->mark = e->twin->mark = m.edges[i];
    e->sface = r.upper;
    e->twin->sface = r.lower;
    r.s[i]->out_sedge = e;
    r.e.push_back(e);
  }
  for (std::size_t i = 0; i < k; ++i) {
    SHalfedge_handle a = r.e[i], b = r.e[(i + 1) % k];
    a->snext = b;
    b->sprev = a;
    b->twin->snext = a->twin;
    a->twin->sprev = b->twin;
  }
  S.store_sm_boundary_entry(r.e[0], r.upper);
  S.store_sm_boundary_entry(r.e[0]->twin, r.lower);
  if (m.with_pole) {
    r.pole = S.new_svertex(r.v, direction(0, 0, 1), m.pole);
    r.pole->sface = r.upper;
    S.store_sm_boundary_entry(r.pole, r.upper);
  }
  return r;
}

// A polyhedron whose complex is synthesised from the local pictures `build` adds, with its own
// point locator.
inline Nef_polyhedron_3 synthesised(const std::function<void(SNC_structure&)>& build) {
  Nef_polyhedron_3 p;
  auto* locator = new SNC_point_locator_by_spatial_subdivision;
  p.set_point_locator(locator);
  build(p.snc());
  run_synthesis(p.snc(), locator);
  return p;
}

inline Surface cube(long lo = 0, long hi = 2) { return test_support::box_surface({lo, lo, lo}, {hi, hi, hi}); }

// The same box with every face given as two coplanar triangles.
inline Surface triangulated(const Surface& s) {
  Surface t;
  t.points = s.points;
  for (const auto& f : s.facets)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) t.facets.push_back({f[0], f[i], f[i + 1]});
  return t;
}

inline Nef_polyhedron_3 solid(const Surface& s) {
  return synthesised([&](SNC_structure& S) { test_support::add_closed_surface(S, s); });
}

// An edge from the existing vertex v (at p) to a new vertex at q, both ends marked, lying in v's
// sface f (the far vertex gets one unmarked sface).
inline void add_edge_from(SNC_structure& S, Vertex_handle v, SFace_handle f, const Coordinates& p,
                          const Coordinates& q) {
  SVertex_handle s = S.new_svertex(v, test_support::direction_point(p, q), true);
  s->sface = f;
  S.store_sm_boundary_entry(s, f);
  Vertex_handle w = S.new_vertex(test_support::point_of(q), true);
  SFace_handle g = S.new_sface(w);
  SVertex_handle t = S.new_svertex(w, test_support::direction_point(q, p), true);
  t->sface = g;
  S.store_sm_boundary_entry(t, g);
}

// A marked triangle a b c whose corner a is the existing vertex v, lying in v's sface f; b and c
// are new vertices, each with one unmarked sface. At every corner the triangle is one arc (a
// marked shalfedge pair, both sides in the corner's sface) on the circle of the triangle's normal.
inline void add_triangle_from(SNC_structure& S, Vertex_handle v, SFace_handle f, const Coordinates& a,
                              const Coordinates& b, const Coordinates& c) {
  auto sub = [](const Coordinates& x, const Coordinates& y) { return Coordinates{x[0] - y[0], x[1] - y[1], x[2] - y[2]}; };
  auto cross = [](const Coordinates& x, const Coordinates& y) {
    return Coordinates{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  };
  auto dot = [](const Coordinates& x, const Coordinates& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const Coordinates n = cross(sub(b, a), sub(c, a));
  const Coordinates corner[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
  for (const auto& k : corner) {
    Vertex_handle x = v;
    SFace_handle face = f;
    if (&k != &corner[0]) {
      x = S.new_vertex(test_support::point_of(k[0]), true);
      face = S.new_sface(x);
    }
    SVertex_handle su = S.new_svertex(x, test_support::direction_point(k[0], k[1]), true);
    SVertex_handle sw = S.new_svertex(x, test_support::direction_point(k[0], k[2]), true);
    // The arc runs counter-clockwise about n, the short way.
    if (dot(cross(sub(k[1], k[0]), sub(k[2], k[0])), n) < 0) std::swap(su, sw);
    SHalfedge_handle e = S.new_shalfedge_pair(x);
    test_support::detail::set_pair(e, su, sw, circle(n[0], n[1], n[2]), true);
    e->snext = e->sprev = e->twin;
    e->twin->snext = e->twin->sprev = e;
    e->sface = e->twin->sface = face;
    su->out_sedge = e;
    sw->out_sedge = e->twin;
    S.store_sm_boundary_entry(e, face);
  }
}

// The cube [0,2]^3 with a triangle hanging from its corner (0,0,0) and an edge from its corner
// (2,2,2), both outside it.
inline Nef_polyhedron_3 cube_with_attached_parts() {
  return synthesised([](SNC_structure& S) {
    std::vector<Vertex_handle> v = test_support::add_closed_surface(S, cube());
    add_triangle_from(S, v[0], v[0]->sfe, {0, 0, 0}, {-2, 0, -1}, {0, -2, -1});
    add_edge_from(S, v[7], v[7]->sfe, {2, 2, 2}, {4, 4, 4});
  });
}

// The local links of v's sphere map close up, every sface's entries name live items of that
// sface, and every shalfedge, loop and isolated svertex is reached from exactly one entry.
inline void expect_consistent_sphere_map(SNC_structure& S, Vertex_handle v) {
  using N = SNC_navigation;
  SNC_SM_decorator D(v);
  std::size_t edges = 0, reached_edges = 0, isolated = 0, reached_isolated = 0, loops = 0;
  for (SHalfedge_handle e : D.shalfedges()) {
    ++edges;
    EXPECT_EQ(e->twin->twin, e);
    EXPECT_EQ(e->snext->sprev, e);
    EXPECT_EQ(e->snext->source, e->twin->source);
    EXPECT_EQ(e->snext->sface, e->sface);
    EXPECT_EQ(e->source->source, v);
  }
  for (SVertex_handle s : D.svertices()) {
    if (s->out_sedge == nullptr) {
      ++isolated;
      continue;
    }
    EXPECT_EQ(s->out_sedge->source, s);
  }
  for (SFace_handle f : D.sfaces()) {
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = N::as_shalfedge(o)) {
        for (SHalfedge_handle x : N::sface_cycle(e)) {
          EXPECT_EQ(x->sface, f);
          ++reached_edges;
        }
      } else if (SVertex_handle s = N::as_svertex(o)) {
        EXPECT_EQ(s->sface, f);
        EXPECT_EQ(s->out_sedge, nullptr);
        ++reached_isolated;
      } else if (SHalfloop_handle l = N::as_shalfloop(o)) {
        EXPECT_EQ(l->sface, f);
        ++loops;
      }
      EXPECT_NE(S.sm_boundary_entry_position(o.raw()), nullptr) << "every entry is recorded";
    }
  }
  EXPECT_EQ(reached_edges, edges);
  EXPECT_EQ(reached_isolated, isolated);
  EXPECT_EQ(loops, N::has_shalfloop(v) ? 2u : 0u);
}

inline void expect_valid(const SNC_structure& S) {
  std::ostringstream narration;
  EXPECT_TRUE(is_valid_structure(S, true, 0, narration)) << narration.str();
}

struct Counts {
  std::size_t vertices, edges, facets, volumes;
  friend bool operator==(const Counts&, const Counts&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << c.vertices << " vertices, " << c.edges << " edges, " << c.facets << " facets, " << c.volumes
              << " volumes";
  }
};

inline Counts counts(const SNC_structure& S) {
  return {S.number_of_vertices(), S.number_of_svertices() / 2, S.number_of_halffacets() / 2,
          S.number_of_volumes()};
}

// Every mark of a complex, kind by kind in list order.
inline std::vector<Mark> all_marks(const SNC_structure& S) {
  std::vector<Mark> r;
  for (auto v : S.vertices()) r.push_back(v->mark);
  for (auto s : S.svertices()) r.push_back(s->mark);
  for (auto f : S.halffacets()) r.push_back(f->mark);
  for (auto c : S.volumes()) r.push_back(c->mark);
  for (auto e : S.shalfedges()) r.push_back(e->mark);
  for (auto l : S.shalfloops()) r.push_back(l->mark);
  for (auto f : S.sfaces()) r.push_back(f->mark);
  return r;
}

// Whether every vertex, svertex, shalfedge, shalfloop and halffacet carries m.
inline bool lower_dimensional_marks_are(const SNC_structure& S, Mark m) {
  for (auto v : S.vertices())
    if (v->mark != m) return false;
  for (auto s : S.svertices())
    if (s->mark != m) return false;
  for (auto e : S.shalfedges())
    if (e->mark != m) return false;
  for (auto l : S.shalfloops())
    if (l->mark != m) return false;
  for (auto f : S.halffacets())
    if (f->mark != m) return false;
  return true;
}

// The volume marks in list order (the first is the outer volume).
inline std::vector<Mark> volume_marks(const SNC_structure& S) {
  std::vector<Mark> r;
  for (auto c : S.volumes()) r.push_back(c->mark);
  return r;
}

}  // namespace boolean_test
}  // namespace VORM
