#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "../offio/Offio_support.h"
#include "Overlay_fixtures.h"
#include "boolean/Reduce_map.h"
#include "sphere/Sphere_map_overlay.h"
#include "sphere/Sphere_predicates.h"

namespace VORM {
namespace {

using namespace overlay_test;

const bool AND[2][2] = {{false, false}, {false, true}};
const bool OR[2][2] = {{false, true}, {true, true}};
const bool XOR[2][2] = {{false, true}, {true, false}};
const bool DIFF[2][2] = {{false, false}, {true, false}};

// The links of a finished overlay close up (expect_consistent_sphere_map), it has no loop and no
// working data left, every edge is a short arc on its circle, and the map is a subdivision of the
// sphere: V - E + F = 1 + C for V svertices, E edges, F sfaces and C connected components.
void expect_finished_map(SNC_structure& S, Vertex_handle v) {
  boolean_test::expect_consistent_sphere_map(S, v);
  SNC_SM_decorator D(v);
  EXPECT_FALSE(D.has_shalfloop());
  std::map<const void*, const void*> parent;
  std::function<const void*(const void*)> find = [&](const void* x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  long V = 0, E = 0, F = 0;
  for (SVertex_handle s : D.svertices()) {
    ++V;
    parent[s] = s;
    EXPECT_EQ(s->info, nullptr);
  }
  for (SHalfedge_handle e : D.shalfedges()) {
    ++E;
    EXPECT_EQ(e->info, nullptr);
    const Spherical_point p(e->source->point), q(e->twin->source->point);
    EXPECT_TRUE(contains(e->circle, p) && contains(e->circle, q));
    EXPECT_EQ(e->twin->circle, e->circle.reversed());
    Great_arc arc(p, q, e->circle);
    EXPECT_FALSE(is_longer_than_half(arc) || spans_half_circle(arc) || arc.is_degenerate()) << arc;
    parent[find(e->source)] = find(e->twin->source);
  }
  for (SFace_handle f : D.sfaces()) {
    ++F;
    EXPECT_EQ(f->info, nullptr);
  }
  long C = 0;
  for (SVertex_handle s : D.svertices())
    if (find(s) == s) ++C;
  EXPECT_EQ(V - E / 2 + F, 1 + C) << V << " svertices, " << E / 2 << " edges, " << F << " sfaces";
}

// Overlays a and b into a new vertex of S, assigns the marks with the table and checks the result
// against the oracle at the probe directions, before and after reduce_map.
Vertex_handle expect_overlay(SNC_structure& S, Vertex_const_handle a, Vertex_const_handle b,
                             const bool table[2][2], const std::string& what) {
  SCOPED_TRACE(what);
  Vertex_handle v = S.new_vertex(Point_3(), false);
  {
    Sphere_map_overlay O(S, v);
    O.overlay_maps(a, b);
    O.assign_marks_table(table);
  }
  expect_finished_map(S, v);
  std::vector<Spherical_point> probes = grid_probes();
  add_probes(a, probes);
  add_probes(b, probes);
  add_probes(v, probes);
  for (int pass = 0; pass < 2; ++pass) {
    for (const Spherical_point& d : probes) {
      const bool expected = table[mark_at(a, d)][mark_at(b, d)];
      if (mark_at(v, d) != expected) {
        ADD_FAILURE() << (pass == 0 ? "overlay" : "reduced") << " differs at " << d;
        return v;
      }
    }
    reduce_map(S, v);
    boolean_test::expect_consistent_sphere_map(S, v);
  }
  return v;
}

// The sphere maps the overlay is tried on, each one vertex of the catalogue structure.
struct Catalogue {
  SNC_structure S;
  std::vector<Nef_polyhedron_3> solids;
  std::vector<std::pair<std::string, Vertex_const_handle>> maps;

  void add(const std::string& name, Vertex_const_handle v) { maps.emplace_back(name, v); }

  Catalogue() {
    add("unmarked sface", one_sface(S, false));
    add("marked sface", one_sface(S, true));
    add("loop z=0", loop_map(S, circle(0, 0, 1), true, true, false));
    add("loop (1,2,3)", loop_map(S, circle(1, 2, 3), true, false, false));
    add("loop (0,1,1)", loop_map(S, circle(0, 1, 1), false, true, false));
    add("point", points_map(S, {direction(1, 0, 0)}, true, false));
    add("antipodal points", points_map(S, {direction(0, 0, 1), direction(0, 0, -1)}, true, false));
    add("points at a pole", points_map(S, {direction(0, -1, 0), direction(1, 2, -3)}, false, true));
    add("edge view 1", edge_view(S, {{1, 0, 0}}));
    add("edge view 2", edge_view(S, {{1, 0, 0}, {-1, 0, 0}}));
    add("edge view 3", edge_view(S, {{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}));
    add("cone", cone_map(S, {{3, 1, 0}, {3, -1, 1}, {3, -1, -1}}));
    add("wide cone", cone_map(S, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 0}}));
    // In the sweep of x > 0, the second point comes right after the first (inside the cone) and
    // has nothing below it.
    add("points by the cone", points_map(S, {direction(12, 0, 1), direction(12, -8, 0)}, true, false));
    std::vector<Point_3> grid;
    for (long y = -2; y <= 2; ++y)
      for (long z = -2; z <= 2; ++z) grid.push_back(direction(4, y, z));
    add("points in x > 0", points_map(S, grid, true, false));
    for (int k = 1; k <= 4; ++k) {
      boolean_test::Circle_marks m;
      m.svertices.assign(k, true);
      m.edges.assign(k, true);
      m.upper = true;
      m.with_pole = k % 2 == 0;
      add("circle of " + std::to_string(k), boolean_test::add_circle_map(S, m).v);
    }
    for (const char* name : {"cube.off", "tetrahedron.off", "l_prism.off", "square_ring.off"}) {
      solids.push_back(offio_test::load_solid(offio_test::example_path(name)));
      int k = 0;
      for (Vertex_const_handle v : solids.back().snc().vertices())
        if (k++ < 6) add(std::string(name) + " vertex " + std::to_string(k), v);
    }
    solids.push_back(boolean_test::cube_with_attached_parts());
    for (Vertex_const_handle v : solids.back().snc().vertices())
      if (v->ses != v->structure->shalfedges_end() || v->svs != v->structure->svertices_end())
        add("attached parts vertex", v);
  }
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

TEST(SphereMapOverlay, IdenticalMapsGiveEqualPairsAndKeepTheirMarks) {
  Catalogue& cat = catalogue();
  for (auto& [name, m] : cat.maps) {
    SNC_structure S;
    Vertex_handle v = S.new_vertex(Point_3(), false);
    Sphere_map_overlay O(S, v);
    O.overlay_maps(m, m);
    SNC_SM_decorator D(v);
    for (SVertex_handle s : D.svertices()) EXPECT_EQ(O.mark_pair(s)[0], O.mark_pair(s)[1]) << name;
    for (SHalfedge_handle e : D.shalfedges()) EXPECT_EQ(O.mark_pair(e)[0], O.mark_pair(e)[1]) << name;
    for (SFace_handle f : D.sfaces()) EXPECT_EQ(O.mark_pair(f)[0], O.mark_pair(f)[1]) << name;
  }
  for (auto& [name, m] : cat.maps) {
    SNC_structure S;
    expect_overlay(S, m, m, AND, name + " AND itself");
    expect_overlay(S, m, m, OR, name + " OR itself");
  }
}

TEST(SphereMapOverlay, EveryPairOfCatalogueMapsUnderEveryOperation) {
  Catalogue& cat = catalogue();
  const bool (*tables[4])[2] = {AND, OR, XOR, DIFF};
  for (std::size_t i = 0; i < cat.maps.size(); ++i)
    for (std::size_t j = 0; j < cat.maps.size(); ++j) {
      SNC_structure S;
      expect_overlay(S, cat.maps[i].second, cat.maps[j].second, tables[(i + j) % 4],
                     cat.maps[i].first + " with " + cat.maps[j].first);
      if (HasFailure()) return;
    }
}

TEST(SphereMapOverlay, RandomlyTurnedAndMarkedMapsMatchTheOracle) {
  Catalogue& cat = catalogue();
  const auto& rotations = cube_rotations();
  std::mt19937 rng(42);
  for (int round = 0; round < 1500; ++round) {
    SNC_structure S;
    const std::size_t i = rng() % cat.maps.size(), j = rng() % cat.maps.size();
    const std::size_t ri = rng() % rotations.size(), rj = rng() % rotations.size();
    Vertex_handle a = copy_map(S, cat.maps[i].second, rotations[ri], &rng);
    Vertex_handle b = copy_map(S, cat.maps[j].second, rotations[rj], &rng);
    bool table[2][2];
    for (auto& row : table)
      for (bool& x : row) x = rng() & 1;
    std::ostringstream what;
    what << "round " << round << ": " << cat.maps[i].first << " turned " << ri << " with "
         << cat.maps[j].first << " turned " << rj;
    expect_overlay(S, a, b, table, what.str());
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace VORM
