#pragma once

// Sphere maps for the overlay tests and the oracle they are checked against.
//
// Maps are built in a fixture structure (one vertex each) and can be copied turned by one of the
// 24 rotations of the cube (signed permutation matrices of determinant 1), which carry arcs onto
// the poles and the boundary circles of every sweep, with all marks redrawn at random. The oracle:
// the mark that locate_direction finds in the result at a direction d equals the operation applied
// to the marks found at d in the two inputs.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <vector>

#include "Boolean_fixtures.h"
#include "point_location/Locate_direction.h"
#include "snc/SNC_SM_decorator.h"
#include "sphere/Great_arc.h"
#include "sphere/Spherical_point.h"
#include "support/Sphere_maps.h"

namespace VORM {
namespace overlay_test {

using boolean_test::circle;
using boolean_test::direction;
using test_support::cone_map;
using N = SNC_navigation;

inline Spherical_point sp(long x, long y, long z) {
  return Spherical_point(Gmpz(x), Gmpz(y), Gmpz(z));
}

// ---- orientation-preserving linear maps ------------------------------------------------------
// x -> m x with det m > 0: great circles go to great circles and every side stays on its side.
// A circle's normal goes with the cofactor matrix of m (det m times the inverse transpose).
struct Rotation {
  long m[3][3];
  long cofactor(int r, int c) const {
    const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
    return m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
  }
  long determinant() const {
    return m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
  }
  template <class F>
  static std::array<Gmpz, 3> apply(F entry, const Gmpz& x, const Gmpz& y, const Gmpz& z) {
    std::array<Gmpz, 3> out;
    for (int r = 0; r < 3; ++r)
      out[r] = Gmpz(entry(r, 0)) * x + Gmpz(entry(r, 1)) * y + Gmpz(entry(r, 2)) * z;
    return out;
  }
  Point_3 operator()(const Point_3& p) const {
    Spherical_point s(p);
    auto a = apply([this](int r, int c) { return m[r][c]; }, s.hx(), s.hy(), s.hz());
    return Point_3(a[0], a[1], a[2]);
  }
  Great_circle operator()(const Great_circle& c) const {
    auto a = apply([this](int r, int k) { return cofactor(r, k); }, c.a(), c.b(), c.c());
    return Great_circle(a[0], a[1], a[2]);
  }
};

// The 24 rotations of the cube (signed permutation matrices of determinant 1); the first is the
// identity.
inline const std::vector<Rotation>& cube_rotations() {
  static const std::vector<Rotation> all = [] {
    std::vector<Rotation> r;
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int p = 0; p < 6; ++p)
      for (int s = 0; s < 8; ++s) {
        Rotation q{};
        for (int row = 0; row < 3; ++row) q.m[row][perms[p][row]] = (s >> row) & 1 ? -1 : 1;
        if (q.determinant() == 1) r.push_back(q);
      }
    return r;
  }();
  return all;
}

// A map with small random entries and positive determinant: carries maps into general position.
inline Rotation random_linear_map(std::mt19937& rng) {
  for (;;) {
    Rotation q{};
    for (auto& row : q.m)
      for (long& x : row) x = static_cast<long>(rng() % 5) - 2;
    if (q.determinant() > 0) return q;
  }
}

// ---- copying a sphere map --------------------------------------------------------------------
// A new vertex of S at the origin whose sphere map is v's turned by R, item by item in the same
// run order; with `rng`, every mark of the copy is drawn at random instead.
inline Vertex_handle copy_map(SNC_structure& S, Vertex_const_handle v, const Rotation& R,
                              std::mt19937* rng = nullptr) {
  auto mark = [rng](Mark m) { return rng != nullptr ? ((*rng)() & 1) != 0 : m; };
  // v's runs are read before anything is added: v may be the last vertex of S.
  std::vector<SVertex_const_handle> svertices;
  std::vector<SHalfedge_const_handle> sedges;
  std::vector<SFace_const_handle> sfaces;
  for (SVertex_const_handle s : SNC_const_decorator::svertices_of(v)) svertices.push_back(s);
  for (SHalfedge_const_handle e : SNC_const_decorator::shalfedges_of(v)) sedges.push_back(e);
  for (SFace_const_handle f : SNC_const_decorator::sfaces_of(v)) sfaces.push_back(f);
  Vertex_handle w = S.new_vertex(Point_3(), mark(v->mark));
  SNC_SM_decorator D(w);
  std::map<const void*, void*> to;
  for (SVertex_const_handle s : svertices) to[s] = D.new_svertex(R(s->point), mark(s->mark));
  for (SHalfedge_const_handle e : sedges) {
    if (to.count(e) != 0) continue;
    SHalfedge_handle x = D.new_shalfedge_pair();
    to[e] = x;
    to[e->twin] = x->twin;
    x->mark = x->twin->mark = mark(e->mark);
  }
  for (SFace_const_handle f : sfaces) {
    SFace_handle g = D.new_sface();
    g->mark = mark(f->mark);
    to[f] = g;
  }
  if (N::has_shalfloop(v)) {
    SHalfloop_handle l = D.new_shalfloop_pair();
    to[v->sl] = l;
    to[v->sl->twin] = l->twin;
    l->mark = l->twin->mark = mark(v->sl->mark);
    for (SHalfloop_handle x : {l, l->twin.get()}) {
      SHalfloop_const_handle o = x == l ? v->sl.get() : v->sl->twin.get();
      x->circle = R(o->circle);
      x->sface = static_cast<SFace_handle>(to.at(o->sface));
    }
  }
  for (SVertex_const_handle s : svertices) {
    auto* t = static_cast<SVertex_handle>(to.at(s));
    t->out_sedge =
        s->out_sedge != nullptr ? static_cast<SHalfedge_handle>(to.at(s->out_sedge)) : nullptr;
    t->sface = s->sface != nullptr ? static_cast<SFace_handle>(to.at(s->sface)) : nullptr;
  }
  for (SHalfedge_const_handle e : sedges) {
    auto* x = static_cast<SHalfedge_handle>(to.at(e));
    x->source = static_cast<SVertex_handle>(to.at(e->source));
    x->snext = static_cast<SHalfedge_handle>(to.at(e->snext));
    x->sprev = static_cast<SHalfedge_handle>(to.at(e->sprev));
    x->sface = static_cast<SFace_handle>(to.at(e->sface));
    x->circle = R(e->circle);
  }
  for (SFace_const_handle f : sfaces) {
    auto* g = static_cast<SFace_handle>(to.at(f));
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = N::as_shalfedge(o))
        S.store_sm_boundary_entry(static_cast<SHalfedge_handle>(to.at(e)), g);
      else if (SHalfloop_handle l = N::as_shalfloop(o))
        S.store_sm_boundary_entry(static_cast<SHalfloop_handle>(to.at(l)), g);
      else if (SVertex_handle s = N::as_svertex(o))
        S.store_sm_boundary_entry(static_cast<SVertex_handle>(to.at(s)), g);
    }
  }
  return w;
}

// ---- maps built by hand ----------------------------------------------------------------------
inline Vertex_handle one_sface(SNC_structure& S, Mark m) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  S.new_sface(v)->mark = m;
  return v;
}

// A loop on c; its half on c lies in the positive sface (created first).
inline Vertex_handle loop_map(SNC_structure& S, const Great_circle& c, Mark loop, Mark positive,
                              Mark negative) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  SFace_handle fp = S.new_sface(v), fn = S.new_sface(v);
  fp->mark = positive;
  fn->mark = negative;
  SHalfloop_handle l = S.new_shalfloop_pair(v);
  l->circle = c;
  l->twin->circle = c.reversed();
  l->sface = fp;
  l->twin->sface = fn;
  l->mark = l->twin->mark = loop;
  S.store_sm_boundary_entry(l, fp);
  S.store_sm_boundary_entry(l->twin, fn);
  return v;
}

// Isolated svertices in one sface.
inline Vertex_handle points_map(SNC_structure& S, const std::vector<Point_3>& points, Mark point,
                                Mark face) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  SFace_handle f = S.new_sface(v);
  f->mark = face;
  for (const Point_3& p : points) {
    SVertex_handle s = S.new_svertex(v, p, point);
    s->sface = f;
    S.store_sm_boundary_entry(s, f);
  }
  return v;
}

// The view from inside an edge along (0, 0, 1): svertices at (0, 0, ±1) joined by one half circle
// per circle of `normals` (normals orthogonal to the z axis, in counterclockwise order about it).
// The sface between consecutive half circles k and k + 1 lies on the left of k.
inline Vertex_handle edge_view(SNC_structure& S, const std::vector<std::array<long, 3>>& normals) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  SVertex_handle a = S.new_svertex(v, direction(0, 0, 1), true);
  SVertex_handle b = S.new_svertex(v, direction(0, 0, -1), true);
  const std::size_t m = normals.size();
  std::vector<SHalfedge_handle> e;
  for (const auto& n : normals) {
    SHalfedge_handle x = S.new_shalfedge_pair(v);
    test_support::detail::set_pair(x, a, b, circle(n[0], n[1], n[2]), true);
    e.push_back(x);
  }
  for (std::size_t k = 0; k < m; ++k) {
    SHalfedge_handle x = e[k], y = e[(k + 1) % m]->twin;
    x->snext = y;
    y->sprev = x;
    y->snext = x;
    x->sprev = y;
    SFace_handle f = S.new_sface(v);
    x->sface = y->sface = f;
    S.store_sm_boundary_entry(x, f);
  }
  return v;
}

// The circle z = 0 cut at the directions `points` (counterclockwise about +z) into edges, all
// marked, with the marked face above: consecutive points more than a half circle apart make an
// edge longer than a half circle.
inline Vertex_handle ring_map(SNC_structure& S, const std::vector<std::array<long, 2>>& points) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  std::vector<SVertex_handle> s;
  for (const auto& p : points) s.push_back(S.new_svertex(v, direction(p[0], p[1], 0), true));
  SFace_handle upper = S.new_sface(v), lower = S.new_sface(v);
  upper->mark = true;
  const std::size_t n = points.size();
  std::vector<SHalfedge_handle> e;
  for (std::size_t i = 0; i < n; ++i) {
    SHalfedge_handle x = S.new_shalfedge_pair(v);
    test_support::detail::set_pair(x, s[i], s[(i + 1) % n], circle(0, 0, 1), true);
    x->sface = upper;
    x->twin->sface = lower;
    e.push_back(x);
  }
  for (std::size_t i = 0; i < n; ++i) {
    test_support::detail::link(e[i], e[(i + 1) % n]);
    test_support::detail::link(e[(i + 1) % n]->twin, e[i]->twin);
  }
  S.store_sm_boundary_entry(e[0], upper);
  S.store_sm_boundary_entry(e[0]->twin, lower);
  return v;
}

// ---- the oracle ------------------------------------------------------------------------------
// The mark of the item of v's sphere map that holds d.
inline Mark mark_at(Vertex_const_handle v, const Spherical_point& d) {
  Object_handle o = locate_direction(v, d);
  SVertex_const_handle s = nullptr;
  SHalfedge_const_handle e = nullptr;
  SHalfloop_const_handle l = nullptr;
  SFace_const_handle f = nullptr;
  if (try_extract(s, o)) return s->mark;
  if (try_extract(e, o)) return e->mark;
  if (try_extract(l, o)) return l->mark;
  if (try_extract(f, o)) return f->mark;
  ADD_FAILURE() << "no item at " << d;
  return false;
}

// Directions worth probing in and around a map: its points, and for each edge (whose ends are
// not antipodal) a point inside it and one on either side of it. Any direction is a fair probe
// for the oracle; these are the ones that meet every item of the map.
inline void add_probes(Vertex_const_handle v, std::vector<Spherical_point>& probes) {
  for (SVertex_const_handle s : SNC_const_decorator::svertices_of(v)) probes.emplace_back(s->point);
  for (SHalfedge_const_handle e : SNC_const_decorator::shalfedges_of(v)) {
    if (e->twin < e) continue;
    Spherical_point p(e->source->point), q(e->twin->source->point);
    if (p == q || p == q.antipode()) continue;
    // p and q of weight 1: their sum lies inside the short arc between them.
    const Gmpz m[3] = {p.hx() + q.hx(), p.hy() + q.hy(), p.hz() + q.hz()};
    const Gmpz n[3] = {e->circle.a(), e->circle.b(), e->circle.c()};
    probes.emplace_back(m[0], m[1], m[2]);
    const Gmpz k(4);
    probes.emplace_back(k * m[0] + n[0], k * m[1] + n[1], k * m[2] + n[2]);
    probes.emplace_back(k * m[0] - n[0], k * m[1] - n[1], k * m[2] - n[2]);
  }
}

// The 26 directions of the grid {-1, 0, 1}³: the poles and the points on the coordinate circles.
inline const std::vector<Spherical_point>& grid_probes() {
  static const std::vector<Spherical_point> all = [] {
    std::vector<Spherical_point> r;
    for (long x = -1; x <= 1; ++x)
      for (long y = -1; y <= 1; ++y)
        for (long z = -1; z <= 1; ++z)
          if (x != 0 || y != 0 || z != 0) r.push_back(sp(x, y, z));
    return r;
  }();
  return all;
}

}  // namespace overlay_test
}  // namespace VORM
