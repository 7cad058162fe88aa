#pragma once

// Hand-made complexes for the subdivision tree, the locator predicates and the geometric queries:
// vertices, edges (twin svertex pairs) and facets (halffacet pairs whose cycles are chains of
// shalfedges linked by next, one per boundary vertex). No sphere map is geometrically meaningful
// and no volume is attached, so these serve every question that does not look into a sphere map.

#include <initializer_list>
#include <random>
#include <vector>

#include "kernel/Plane_3.h"
#include "kernel/Predicates.h"
#include "kernel/Point_3.h"
#include "snc/SNC_structure.h"

namespace VORM::test {

inline Point_3 P(long x, long y, long z) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z)); }
inline Point_3 PH(long x, long y, long z, long w) {
  return Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w));
}

class Hand_complex {
 public:
  SNC_structure S;

  Vertex_handle vertex(const Point_3& p) { return S.new_vertex(p, true); }
  Vertex_handle vertex(long x, long y, long z) { return vertex(P(x, y, z)); }

  // An edge v w; returns the svertex at v. Both svertices are appended to the svertex list (not
  // placed in the vertices' runs), so the one at v comes first and is the one a locator stores.
  SVertex_handle edge(Vertex_handle v, Vertex_handle w) {
    SVertex_handle a = S.new_svertex();
    SVertex_handle b = S.new_svertex();
    a->source = v;
    b->source = w;
    a->point = dir(v, w);
    b->point = dir(w, v);
    a->mark = b->mark = true;
    a->twin = b;
    b->twin = a;
    return a;
  }

  // A facet with the given outer cycle and holes (vertex lists) in the plane through the outer
  // cycle's first three points. Returns the halffacet whose first cycle runs in the given order.
  Halffacet_handle facet(const std::vector<Vertex_handle>& outer,
                         const std::vector<std::vector<Vertex_handle>>& holes = {}) {
    const Plane_3 h(outer[0]->point, outer[1]->point, outer[2]->point);
    return facet(h, outer, holes);
  }
  Halffacet_handle facet(const Plane_3& h, const std::vector<Vertex_handle>& outer,
                         const std::vector<std::vector<Vertex_handle>>& holes = {}) {
    Halffacet_handle f = S.new_halffacet_pair(h, true);
    add_cycle(f, outer);
    for (const auto& hole : holes) add_cycle(f, hole);
    return f;
  }

  // A point of f: a vertex whose loop pair belongs to f's pair (an isolated vertex in f).
  Vertex_handle isolated_vertex_in(Halffacet_handle f, const Point_3& p) {
    Vertex_handle v = vertex(p);
    SHalfloop_handle l = S.new_shalfloop_pair(v);
    SFace_handle sf = S.new_sface(v);
    l->sface = l->twin->sface = sf;
    l->facet = f;
    l->twin->facet = f->twin;
    S.store_boundary_entry(l, f);
    S.store_boundary_entry(l->twin, f->twin);
    return v;
  }

 private:
  static Point_3 dir(Vertex_handle v, Vertex_handle w) {
    const Vector_3 d = w->point - v->point;
    return Point_3(d.hx(), d.hy(), d.hz());
  }

  // One shalfedge pair per cycle vertex; f's cycle follows the list, its twin's runs back.
  void add_cycle(Halffacet_handle f, const std::vector<Vertex_handle>& cycle) {
    const std::size_t n = cycle.size();
    std::vector<SHalfedge_handle> e(n);
    for (std::size_t i = 0; i < n; ++i) {
      SVertex_handle sv = S.new_svertex(cycle[i], P(1, 0, 0), true);
      e[i] = S.new_shalfedge_pair(cycle[i]);
      e[i]->source = e[i]->twin->source = sv;
      e[i]->facet = f;
      e[i]->twin->facet = f->twin;
    }
    for (std::size_t i = 0; i < n; ++i) {
      e[i]->next = e[(i + 1) % n];
      e[i]->prev = e[(i + n - 1) % n];
      e[i]->twin->next = e[(i + n - 1) % n]->twin;
      e[i]->twin->prev = e[(i + 1) % n]->twin;
    }
    S.store_boundary_entry(e[0], f);
    S.store_boundary_entry(e[0]->twin, f->twin);
  }
};

// A seeded random complex on a small integer grid, so that coplanar, collinear and coincident
// configurations are common: n vertices, edges between random vertex pairs and triangles on
// random non-collinear vertex triples.
struct Random_complex {
  Hand_complex H;
  std::vector<Vertex_handle> vertices;
  std::vector<SVertex_handle> edges;
  std::vector<Halffacet_handle> facets;
};

inline void make_random_complex(Random_complex& R, unsigned seed, int n, int n_edges,
                                int n_facets, int grid) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, grid);
  std::uniform_int_distribution<int> pick(0, n - 1);
  for (int i = 0; i < n; ++i) R.vertices.push_back(R.H.vertex(coord(rng), coord(rng), coord(rng)));
  while (static_cast<int>(R.edges.size()) < n_edges) {
    Vertex_handle a = R.vertices[pick(rng)], b = R.vertices[pick(rng)];
    if (a->point != b->point) R.edges.push_back(R.H.edge(a, b));
  }
  while (static_cast<int>(R.facets.size()) < n_facets) {
    Vertex_handle a = R.vertices[pick(rng)], b = R.vertices[pick(rng)], c = R.vertices[pick(rng)];
    if (collinear(a->point, b->point, c->point)) continue;
    R.facets.push_back(R.H.facet({a, b, c}));
  }
}

}  // namespace VORM::test
