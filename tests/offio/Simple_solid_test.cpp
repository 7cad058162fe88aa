// The simplicity test and the conversion of a solid into a polyhedral surface.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Offio_support.h"
#include "boolean/Unary_operations.h"
#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/SNC_navigation.h"
#include "support/Closed_surface.h"
#include "support/Synthesised.h"
#include "surface/Nef_to_surface.h"

namespace VORM {
namespace {

using namespace offio_test;
using test_support::Coordinates;

// A sphere map given item by item. Arc k is shalfedge pair k: half 2k runs from svertex `from` to
// `to` on `circle`, half 2k + 1 is its twin. Every face lists the halves of its boundary cycle in
// snext order.
struct Explicit_sphere_map {
  struct Arc {
    int from, to;
    std::array<long, 3> circle;
  };
  struct Face {
    std::vector<int> cycle;
    Mark mark;
  };
  Coordinates point;
  std::vector<Coordinates> directions;
  std::vector<Arc> arcs;
  std::vector<Face> faces;
};

Vertex_handle add_sphere_map(SNC_structure& S, const Explicit_sphere_map& m) {
  Vertex_handle v = S.new_vertex(test_support::point_of(m.point), true);
  std::vector<SVertex_handle> sv;
  for (const Coordinates& d : m.directions)
    sv.push_back(S.new_svertex(v, test_support::point_of(d), true));
  std::vector<SHalfedge_handle> half;
  for (const auto& a : m.arcs) {
    SHalfedge_handle e = S.new_shalfedge_pair(v);
    const Great_circle c(Gmpz(a.circle[0]), Gmpz(a.circle[1]), Gmpz(a.circle[2]));
    e->source = sv[a.from];
    e->twin->source = sv[a.to];
    e->circle = c;
    e->twin->circle = c.opposite();
    e->mark = e->twin->mark = true;
    half.push_back(e);
    half.push_back(e->twin);
  }
  for (SHalfedge_handle e : half)
    if (e->source->out_sedge == nullptr) e->source->out_sedge = e;
  for (const auto& f : m.faces) {
    SFace_handle sf = S.new_sface(v);
    sf->mark = f.mark;
    const std::size_t k = f.cycle.size();
    for (std::size_t i = 0; i < k; ++i) {
      SHalfedge_handle a = half[f.cycle[i]], b = half[f.cycle[(i + 1) % k]];
      a->snext = b;
      b->sprev = a;
      a->sface = sf;
    }
    S.store_sm_boundary_entry(half[f.cycle[0]], sf);
  }
  return v;
}

// The cubes [0,1]^3 and [1,2]x[1,2]x[0,1], which share the edge from (1,1,0) to (1,1,1). At both
// ends of that edge the two cube corners touch along it: five svertices, the two corners' marked
// triangles, and one unmarked sface around both.
void add_two_cubes_sharing_an_edge(SNC_structure& S) {
  using test_support::add_closed_surface;
  using test_support::box_surface;
  std::vector<Vertex_handle> a = add_closed_surface(S, box_surface({0, 0, 0}, {1, 1, 1}));
  S.delete_vertex(a[6]);  // (1,1,0)
  S.delete_vertex(a[7]);  // (1,1,1)
  std::vector<Vertex_handle> b = add_closed_surface(S, box_surface({1, 1, 0}, {2, 2, 1}));
  S.delete_vertex(b[0]);
  S.delete_vertex(b[1]);
  const std::vector<Explicit_sphere_map::Face> faces = {
      {{0, 2, 4}, true}, {{6, 8, 10}, true}, {{5, 9, 7, 11, 3, 1}, false}};
  add_sphere_map(S, {{1, 1, 0},
                     {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                     {{0, 1, {0, 0, 1}}, {1, 2, {-1, 0, 0}}, {2, 0, {0, -1, 0}},
                      {3, 4, {0, 0, 1}}, {4, 2, {1, 0, 0}}, {2, 3, {0, 1, 0}}},
                     faces});
  add_sphere_map(S, {{1, 1, 1},
                     {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                     {{1, 0, {0, 0, -1}}, {0, 2, {0, -1, 0}}, {2, 1, {-1, 0, 0}},
                      {4, 3, {0, 0, -1}}, {3, 2, {0, 1, 0}}, {2, 4, {1, 0, 0}}},
                     faces});
}

using test_support::synthesised;

struct Simple_case {
  const char* name;
  std::function<Nef_polyhedron_3()> make;
  bool simple;
};

TEST(Simple_solid, OnlyClosedManifoldsWithoutFacetHolesAreSimple) {
  const Simple_case cases[] = {
      {"empty", [] { return Nef_polyhedron_3(0); }, true},
      {"whole space", [] { return Nef_polyhedron_3(1); }, true},
      {"unit cube", [] { return load_solid(example_path("cube.off")); }, true},
      {"cube with a cavity", [] { return load_solid(example_path("cube_with_cavity.off")); }, true},
      {"complement of the cube", [] { return complement(load_solid(example_path("cube.off"))); },
       true},
      // Top and bottom facets of the ring have holes.
      {"square ring", [] { return load_solid(example_path("square_ring.off")); }, false},
      {"two cubes sharing an edge", [] { return synthesised(add_two_cubes_sharing_an_edge); },
       false},
      {"isolated vertex",
       [] { return synthesised([](SNC_structure& S) { test_support::add_isolated_vertex(S, {1, 2, 3}); }); },
       false},
      {"isolated edge",
       [] {
         return synthesised(
             [](SNC_structure& S) { test_support::add_isolated_edge(S, {0, 0, 0}, {3, 1, 2}); });
       },
       false},
  };
  for (const Simple_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Nef_polyhedron_3 N = c.make();
    std::ostringstream narration;
    ASSERT_TRUE(N.is_valid(true, 0, narration)) << narration.str();
    EXPECT_EQ(N.is_simple_solid(), c.simple);
  }
}

TEST(Simple_solid, SharedEdgeHasFourShalfedgesAroundIt) {
  const Nef_polyhedron_3 N = synthesised(add_two_cubes_sharing_an_edge);
  EXPECT_EQ(N.number_of_vertices(), 14u);
  EXPECT_EQ(N.number_of_volumes(), 3u);  // outside and the two cubes
  for (SVertex_const_handle s : N.snc().svertices()) {
    const bool shared = s->source->point == Point_3(1, 1, 0) && s->twin->source->point == Point_3(1, 1, 1);
    if (!shared) continue;
    EXPECT_EQ(SNC_navigation::out_sedges(s).size(), 4u);
  }
}

TEST(Polyhedral_surface_conversion, UnitCubeGivesEightVerticesAndSixQuadrilaterals) {
  const Nef_polyhedron_3 N = load_solid(example_path("cube.off"));
  Polyhedron_3 P;
  N.to_polyhedral_surface(P);
  EXPECT_EQ(P.size_of_vertices(), 8u);
  EXPECT_EQ(P.size_of_facets(), 6u);
  EXPECT_EQ(P.size_of_halfedges(), 24u);
  EXPECT_TRUE(P.is_closed());
  EXPECT_TRUE(P.is_valid());
  for (const Polyhedron_3::Facet* f : P.facets())
    EXPECT_EQ(f->halfedge->next->next->next->next, f->halfedge);
  // Vertices in the complex's vertex order.
  auto pv = P.vertices().begin();
  for (Vertex_const_handle v : N.snc().vertices()) {
    ASSERT_NE(pv, P.vertices().end());
    EXPECT_EQ((*pv)->point, v->point);
    ++pv;
  }
}

// Each converted facet turns counter-clockwise seen from outside the solid: next to the facet's
// first edge, just off the facet on the side its Newell normal points to, lies an unmarked volume;
// on the other side a marked one.
TEST(Polyhedral_surface_conversion, FacetsTurnCounterClockwiseSeenFromOutside) {
  const std::function<Nef_polyhedron_3()> solids[] = {
      [] { return load_solid(example_path("tetrahedron.off")); },
      [] { return load_solid(example_path("l_prism.off")); },
      [] { return load_solid(example_path("cube_with_cavity.off")); },
      [] { return complement(load_solid(example_path("cube.off"))); },
  };
  auto max_abs = [](const Gmpz& x, const Gmpz& y, const Gmpz& z) {
    Gmpz m = abs(x);
    if (m < abs(y)) m = abs(y);
    if (m < abs(z)) m = abs(z);
    return m;
  };
  for (const auto& make : solids) {
    const Nef_polyhedron_3 N = make();
    Polyhedron_3 P;
    N.to_polyhedral_surface(P);
    ASSERT_GT(P.size_of_facets(), 0u);
    for (const Polyhedron_3::Facet* f : P.facets()) {
      const Vector_3 n = newell_normal(*f);
      const Point_3& a = f->halfedge->vertex->point;
      const Point_3& b = f->halfedge->next->vertex->point;
      const Vector_3 e = b - a;
      // Inside a counter-clockwise facet, to the left of its edge: n x e.
      const Vector_3 left = cross_product(n, e);
      const Gmpz M = max_abs(left.hx(), left.hy(), left.hz());
      const Gmpz L = max_abs(e.hx(), e.hy(), e.hz());
      const Gmpz K = max_abs(n.hx(), n.hy(), n.hz());
      // The edge's midpoint, moved along `left` by a hundredth of the edge and along n by a
      // hundredth of that, over the common denominator 2 * 100 M * 10000 K.
      const Gmpz half = Gmpz(100) * M * Gmpz(10000) * K;
      const Gmpz along = Gmpz(2) * Gmpz(10000) * K * L;
      const Gmpz off = Gmpz(2) * Gmpz(100) * M * L;
      for (int side : {1, -1}) {
        const Gmpz o = Gmpz(side) * off;
        const Point_3 p((a.hx() + b.hx()) * half + left.hx() * along + n.hx() * o,
                        (a.hy() + b.hy()) * half + left.hy() * along + n.hy() * o,
                        (a.hz() + b.hz()) * half + left.hz() * along + n.hz() * o,
                        Gmpz(2) * half);
        Volume_handle c = nullptr;
        ASSERT_TRUE(try_extract(c, N.point_locator()->locate(p))) << p;
        EXPECT_EQ(c->mark, side < 0) << p;
      }
    }
  }
}

// Converting and constructing again gives back the same complex, for every simple example and
// for the closed complement of a cube, whose outer volume is the marked one. (A surface bounds a
// closed solid: the boundary of the result is always marked.)
TEST(Polyhedral_surface_conversion, SurfaceOfASolidBoundsTheSameSolid) {
  const std::function<Nef_polyhedron_3()> solids[] = {
      [] { return load_solid(example_path("tetrahedron.off")); },
      [] { return load_solid(example_path("cube.off")); },
      [] { return load_solid(example_path("cube_triangles.off")); },
      [] { return load_solid(example_path("l_prism.off")); },
      [] { return load_solid(example_path("cube_with_cavity.off")); },
      [] { return closure(complement(load_solid(example_path("cube.off")))); },
  };
  for (const auto& make : solids) {
    const Nef_polyhedron_3 N = make();
    Polyhedron_3 P;
    N.to_polyhedral_surface(P);
    const Nef_polyhedron_3 back(P);
    EXPECT_EQ(canonical_text(back), canonical_text(N));
  }
}

TEST(Polyhedral_surface_conversion, EmptyPolyhedronGivesEmptySurface) {
  Polyhedron_3 P;
  Nef_polyhedron_3(0).to_polyhedral_surface(P);
  EXPECT_TRUE(P.empty());
  EXPECT_EQ(P.size_of_facets(), 0u);
}

}  // namespace
}  // namespace VORM
