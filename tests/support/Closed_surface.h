#pragma once

// Test builders of local pictures: vertices with complete sphere maps and no global links (no
// svertex twins, no facet cycles, no facets, no volumes), ready for run_synthesis.
//
//   add_closed_surface  the fan sphere maps of a closed oriented surface, as the constructor from
//                       a polyhedral surface makes them;
//   add_flat_complex    the sphere maps of polygon facets lying in one plane (holes, facets
//                       sharing edges, isolated vertices inside a facet);
//   add_isolated_vertex, add_isolated_edge  the smallest non-solid pictures.
//
// Coordinates are small integers; every plane and circle is computed exactly.

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "snc/SNC_structure.h"
#include "sphere/Great_circle.h"

namespace VORM {
namespace test_support {

using Coordinates = std::array<long, 3>;

// A surface: points, and facets as index lists, counter-clockwise seen from outside (for a
// cavity, from inside the cavity: the normals point away from the material).
struct Surface {
  std::vector<Coordinates> points;
  std::vector<std::vector<int>> facets;
};

// The box [lo, hi] with outward facets, or inward ones (a cavity) when `cavity` is set. Points
// are listed with x slowest, z fastest: (lo,lo,lo), (lo,lo,hi), (lo,hi,lo), ...
inline Surface box_surface(const Coordinates& lo, const Coordinates& hi, bool cavity = false) {
  Surface s;
  for (int i = 0; i < 8; ++i)
    s.points.push_back({(i & 4) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 1) ? hi[2] : lo[2]});
  // Index = 4·x + 2·y + z with x, y, z in {0, 1}.
  s.facets = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  if (cavity)
    for (auto& f : s.facets) f = std::vector<int>(f.rbegin(), f.rend());
  return s;
}

// The union of two surfaces' point and facet lists (b's indices shifted).
inline Surface joined(Surface a, const Surface& b) {
  const int shift = static_cast<int>(a.points.size());
  a.points.insert(a.points.end(), b.points.begin(), b.points.end());
  for (const auto& f : b.facets) {
    std::vector<int> g;
    for (int i : f) g.push_back(i + shift);
    a.facets.push_back(g);
  }
  return a;
}

inline Point_3 point_of(const Coordinates& c) { return Point_3(Gmpz(c[0]), Gmpz(c[1]), Gmpz(c[2])); }
// The direction from a to b as a sphere point (weight 1).
inline Point_3 direction_point(const Coordinates& a, const Coordinates& b) {
  return Point_3(Gmpz(b[0] - a[0]), Gmpz(b[1] - a[1]), Gmpz(b[2] - a[2]));
}

// Twice the area vector of the polygon (exact Newell sum): it points to the side from which the
// corners turn counter-clockwise.
inline std::array<Gmpz, 3> newell_normal(const std::vector<Coordinates>& pts, const std::vector<int>& cycle) {
  Gmpz nx, ny, nz;
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    const Coordinates& p = pts[cycle[i]];
    const Coordinates& q = pts[cycle[(i + 1) % cycle.size()]];
    nx += Gmpz(p[1] - q[1]) * Gmpz(p[2] + q[2]);
    ny += Gmpz(p[2] - q[2]) * Gmpz(p[0] + q[0]);
    nz += Gmpz(p[0] - q[0]) * Gmpz(p[1] + q[1]);
  }
  return {nx, ny, nz};
}

namespace detail {

// Links a shalfedge pair e (from a to b) and its twin, both marked m, on circle c (twin on -c).
inline void set_pair(SHalfedge_handle e, SVertex_handle a, SVertex_handle b, const Great_circle& c, Mark m) {
  SHalfedge_handle t = e->twin;
  e->source = a;
  t->source = b;
  e->circle = c;
  t->circle = c.opposite();
  e->mark = t->mark = m;
  if (a->out_sedge == nullptr) a->out_sedge = e;
  if (b->out_sedge == nullptr) b->out_sedge = t;
}

inline void link(SHalfedge_handle a, SHalfedge_handle b) {
  a->snext = b;
  b->sprev = a;
}

}  // namespace detail

// The fan sphere maps of a closed surface: for every point used by a facet, in point order, a
// marked vertex with one marked svertex per incident edge and one marked shalfedge pair per
// incident facet, on the circle parallel to the facet with the facet's inner side positive
// (the circle of the opposite of the facet's plane); the cycle of those shalfedges bounds the
// marked inside sface, created first, the cycle of their twins the unmarked outside sface.
//
// The fan of a vertex starts at the edge to the previous corner of the last facet (in facet
// order) that contains the vertex -- the halfedge the incremental surface builder records for the
// vertex -- and turns from facet to facet across the edge to the next corner. Returns the
// vertices by point index (null for points no facet uses).
inline std::vector<Vertex_handle> add_closed_surface(SNC_structure& snc, const Surface& s) {
  const std::size_t np = s.points.size();
  std::vector<std::array<Gmpz, 3>> normals;
  for (const auto& f : s.facets) normals.push_back(newell_normal(s.points, f));

  // Halfedge (a -> b) of facet k: the facet and the corner after b in it.
  struct Half {
    int facet;
    int next_target;
  };
  std::map<std::pair<int, int>, Half> half;
  std::vector<std::pair<int, int>> first_into(np, {-1, -1});  // the fan's first halfedge into each point
  for (std::size_t k = 0; k < s.facets.size(); ++k) {
    const auto& f = s.facets[k];
    const std::size_t n = f.size();
    for (std::size_t i = 0; i < n; ++i) {
      int a = f[i], b = f[(i + 1) % n], c = f[(i + 2) % n];
      half[{a, b}] = Half{static_cast<int>(k), c};
      first_into[b] = {a, b};
    }
  }

  std::vector<Vertex_handle> vertices(np, nullptr);
  for (std::size_t pv = 0; pv < np; ++pv) {
    if (first_into[pv].first < 0) continue;
    const Coordinates& p = s.points[pv];
    Vertex_handle v = snc.new_vertex(point_of(p), true);
    vertices[pv] = v;

    // pe = (a -> pv); its opposite's target is a. The next halfedge around pv is the opposite of
    // pe's successor in its facet: (next corner -> pv).
    std::pair<int, int> pe = first_into[pv];
    SVertex_handle sv0 = snc.new_svertex(v, direction_point(p, s.points[pe.first]), true);
    SVertex_handle sv_prev = sv0;
    std::vector<SHalfedge_handle> fan;
    auto circle_of = [&](int facet) {
      const auto& n = normals[facet];
      return Great_circle(-n[0], -n[1], -n[2]);
    };
    for (;;) {
      const Half& h = half.at(pe);
      std::pair<int, int> next = {h.next_target, static_cast<int>(pv)};
      const int prev_facet = h.facet;
      if (next == first_into[pv]) {
        SHalfedge_handle e = snc.new_shalfedge_pair(v);
        detail::set_pair(e, sv_prev, sv0, circle_of(prev_facet), true);
        fan.push_back(e);
        break;
      }
      SVertex_handle sv = snc.new_svertex(v, direction_point(p, s.points[next.first]), true);
      SHalfedge_handle e = snc.new_shalfedge_pair(v);
      detail::set_pair(e, sv_prev, sv, circle_of(prev_facet), true);
      fan.push_back(e);
      sv_prev = sv;
      pe = next;
    }
    const std::size_t k = fan.size();
    for (std::size_t i = 0; i < k; ++i) {
      detail::link(fan[i], fan[(i + 1) % k]);
      detail::link(fan[(i + 1) % k]->twin, fan[i]->twin);
    }
    SFace_handle fint = snc.new_sface(v);
    SFace_handle fext = snc.new_sface(v);
    for (SHalfedge_handle e : fan) {
      e->sface = fint;
      e->twin->sface = fext;
    }
    snc.store_sm_boundary_entry(fan.back(), fint);
    snc.store_sm_boundary_entry(fan.back()->twin, fext);
    fint->mark = true;
    fext->mark = false;
  }
  return vertices;
}

// A vertex whose sphere map is a single sface without boundary.
inline Vertex_handle add_isolated_vertex(SNC_structure& snc, const Coordinates& p, Mark vertex_mark = true,
                                         Mark sface_mark = false) {
  Vertex_handle v = snc.new_vertex(point_of(p), vertex_mark);
  SFace_handle f = snc.new_sface(v);
  f->mark = sface_mark;
  return v;
}

// An edge without facets: at each end one isolated svertex in the single sface of its vertex.
// Returns the two vertices.
inline std::pair<Vertex_handle, Vertex_handle> add_isolated_edge(SNC_structure& snc, const Coordinates& p,
                                                                 const Coordinates& q, Mark mark = true) {
  auto end = [&](const Coordinates& a, const Coordinates& b) {
    Vertex_handle v = snc.new_vertex(point_of(a), mark);
    SVertex_handle sv = snc.new_svertex(v, direction_point(a, b), mark);
    SFace_handle f = snc.new_sface(v);
    f->mark = false;
    sv->sface = f;
    snc.store_sm_boundary_entry(sv, f);
    return v;
  };
  Vertex_handle a = end(p, q);
  Vertex_handle b = end(q, p);
  return {a, b};
}

// Polygon facets in one plane. Every facet is an outer cycle, counter-clockwise seen from the
// side the normal points to, and hole cycles, clockwise seen from there (the facet always lies on
// the left). Facets may share edges and vertices. `loops` are points strictly inside a facet, used
// by no cycle, that carry an isolated vertex there. The normal is the Newell normal of the first
// outer cycle.
struct Flat_complex {
  struct Facet {
    std::vector<int> outer;
    std::vector<std::vector<int>> holes;
  };
  std::vector<Coordinates> points;
  std::vector<Facet> facets;
  std::vector<int> loops;
  Mark facet_mark = true;
  Mark loop_vertex_mark = true;
};

namespace detail {

// Exact integer vector algebra for the angular order in the plane.
using V3 = std::array<long long, 3>;
inline V3 sub(const Coordinates& b, const Coordinates& a) { return {b[0] - a[0], b[1] - a[1], b[2] - a[2]}; }
inline V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline long long dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace detail

// The sphere maps of a flat complex: at every point used, a marked vertex whose svertices (one
// per incident edge, marked) lie on the circle parallel to the plane, in counter-clockwise order
// seen from the normal's side starting at the first edge met; every facet corner is a marked
// shalfedge pair (the shalfedge on the circle of the plane runs counter-clockwise through the
// corner's angle); the sphere is one unmarked sface, or two (above, then below the plane) when
// the facet corners close the circle. A loop point gets a shalfloop pair on that circle between
// an unmarked sface above and one below. Returns the vertices by point index.
inline std::vector<Vertex_handle> add_flat_complex(SNC_structure& snc, const Flat_complex& fc) {
  using namespace detail;
  const std::size_t np = fc.points.size();
  const std::array<Gmpz, 3> ng = newell_normal(fc.points, fc.facets.front().outer);
  const V3 n = {static_cast<long long>(ng[0].to_double()), static_cast<long long>(ng[1].to_double()),
                static_cast<long long>(ng[2].to_double())};
  const Great_circle up(ng[0], ng[1], ng[2]);

  // Per point: neighbour points (distinct), and the corners (prev, next) of the facets there.
  std::vector<std::vector<int>> neighbours(np);
  std::vector<std::vector<std::pair<int, int>>> corners(np);
  auto add_neighbour = [&](int p, int q) {
    for (int x : neighbours[p])
      if (x == q) return;
    neighbours[p].push_back(q);
  };
  auto add_cycle = [&](const std::vector<int>& c) {
    const std::size_t k = c.size();
    for (std::size_t i = 0; i < k; ++i) {
      int a = c[(i + k - 1) % k], p = c[i], b = c[(i + 1) % k];
      add_neighbour(p, a);
      add_neighbour(p, b);
      corners[p].push_back({a, b});
    }
  };
  for (const auto& f : fc.facets) {
    add_cycle(f.outer);
    for (const auto& h : f.holes) add_cycle(h);
  }

  std::vector<Vertex_handle> vertices(np, nullptr);
  for (std::size_t p = 0; p < np; ++p) {
    if (neighbours[p].empty()) continue;
    const Coordinates& pc = fc.points[p];
    // Counter-clockwise order about n, starting at the first neighbour.
    const V3 r = sub(fc.points[neighbours[p][0]], pc);
    auto half = [&](const V3& a) {
      long long s = dot(cross(r, a), n);
      return (s > 0 || (s == 0 && dot(a, r) > 0)) ? 0 : 1;
    };
    std::vector<int> order = neighbours[p];
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      V3 va = sub(fc.points[a], pc), vb = sub(fc.points[b], pc);
      int ha = half(va), hb = half(vb);
      if (ha != hb) return ha < hb;
      return dot(cross(va, vb), n) > 0;
    });
    const std::size_t k = order.size();
    Vertex_handle v = snc.new_vertex(point_of(pc), true);
    vertices[p] = v;
    std::vector<SVertex_handle> sv(k);
    for (std::size_t i = 0; i < k; ++i) sv[i] = snc.new_svertex(v, direction_point(pc, fc.points[order[i]]), true);
    auto position = [&](int q) {
      for (std::size_t i = 0; i < k; ++i)
        if (order[i] == q) return i;
      return k;
    };
    // Gap i runs from sv[i] counter-clockwise to sv[i+1]; a corner (a, b) covers the gap that
    // starts at the direction of b.
    std::vector<SHalfedge_handle> gap(k, nullptr);
    for (const auto& corner : corners[p]) {
      std::size_t i = position(corner.second);
      SHalfedge_handle e = snc.new_shalfedge_pair(v);
      set_pair(e, sv[i], sv[(i + 1) % k], up, fc.facet_mark);
      gap[i] = e;
    }
    // Out-sedges: the counter-clockwise one when there is one.
    for (std::size_t i = 0; i < k; ++i) {
      if (gap[i] != nullptr) sv[i]->out_sedge = gap[i];
      else if (gap[(i + k - 1) % k] != nullptr) sv[i]->out_sedge = gap[(i + k - 1) % k]->twin;
    }
    bool closed = true;
    for (auto e : gap)
      if (e == nullptr) closed = false;
    // Walks: above the plane along the counter-clockwise shalfedges, below along their twins,
    // turning back where a gap is open.
    for (std::size_t i = 0; i < k; ++i) {
      SHalfedge_handle e = gap[i];
      if (e == nullptr) continue;
      SHalfedge_handle after = gap[(i + 1) % k];
      link(e, after != nullptr ? after : e->twin.get());
      SHalfedge_handle before = gap[(i + k - 1) % k];
      link(e->twin, before != nullptr ? before->twin.get() : e);
    }
    if (closed) {
      SFace_handle above = snc.new_sface(v);
      SFace_handle below = snc.new_sface(v);
      for (auto e : gap) {
        e->sface = above;
        e->twin->sface = below;
      }
      snc.store_sm_boundary_entry(gap[0], above);
      snc.store_sm_boundary_entry(gap[0]->twin, below);
    } else {
      SFace_handle f = snc.new_sface(v);
      for (std::size_t i = 0; i < k; ++i) {
        SHalfedge_handle e = gap[i];
        if (e == nullptr || e->sface != nullptr) continue;
        SHalfedge_handle x = e;
        do {
          x->sface = f;
          x = x->snext;
        } while (x != e);
        snc.store_sm_boundary_entry(e, f);
      }
    }
  }
  for (int p : fc.loops) {
    Vertex_handle v = snc.new_vertex(point_of(fc.points[p]), fc.loop_vertex_mark);
    vertices[p] = v;
    SFace_handle above = snc.new_sface(v);
    SFace_handle below = snc.new_sface(v);
    SHalfloop_handle l = snc.new_shalfloop_pair(v);
    l->circle = up;
    l->twin->circle = up.opposite();
    l->mark = l->twin->mark = fc.facet_mark;
    l->sface = above;
    l->twin->sface = below;
    snc.store_sm_boundary_entry(l, above);
    snc.store_sm_boundary_entry(l->twin, below);
  }
  return vertices;
}

}  // namespace test_support
}  // namespace VORM
