#include "sphere/Sphere_map_overlay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "../offio/Offio_support.h"
#include "Overlay_fixtures.h"
#include "boolean/Reduce_map.h"
#include "io/Nef3_reader.h"
#include "sphere/Sphere_predicates.h"
#include "support/Synthesised.h"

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
    EXPECT_EQ(s->info, 0u);
  }
  for (SHalfedge_handle e : D.shalfedges()) {
    ++E;
    EXPECT_EQ(e->info, 0u);
    const Spherical_point p(e->source->point), q(e->twin->source->point);
    EXPECT_TRUE(contains(e->circle, p) && contains(e->circle, q));
    EXPECT_EQ(e->twin->circle, e->circle.reversed());
    Great_arc arc(p, q, e->circle);
    EXPECT_FALSE(is_longer_than_half(arc) || spans_half_circle(arc) || arc.is_degenerate()) << arc;
    parent[find(e->source)] = find(e->twin->source);
  }
  for (SFace_handle f : D.sfaces()) {
    ++F;
    EXPECT_EQ(f->info, 0u);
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
    // On the equator of the two sweeps: both halves start at the pole with only the boundary arcs.
    add("loop z=0", loop_map(S, circle(0, 0, 1), true, true, false));
    add("loop (1,2,3)", loop_map(S, circle(1, 2, 3), true, false, false));
    {
      // An edge through a facet: a point on either side of the facet's loop.
      Vertex_handle v = loop_map(S, circle(1, 1, 0), false, true, false);
      SFace_handle sides[2] = {v->sfs, v->sfe};
      const Point_3 at[2] = {direction(1, 2, 3), direction(-1, -2, -3)};
      for (int k = 0; k < 2; ++k) {
        SVertex_handle s = S.new_svertex(v, at[k], k == 0);
        s->sface = sides[k];
        S.store_sm_boundary_entry(s, sides[k]);
      }
      add("loop with a point on either side", v);
    }
    // Its points where other arcs cross it take its mark, not that of the faces beside it.
    add("loop (0,1,1)", loop_map(S, circle(0, 1, 1), false, true, false));
    // The point arc at (1, 0, 0) is given the circle z = 0, the equator of the two sweeps.
    add("point", points_map(S, {direction(1, 0, 0)}, true, false));
    add("antipodal points", points_map(S, {direction(0, 0, 1), direction(0, 0, -1)}, true, false));
    add("points at a pole", points_map(S, {direction(0, -1, 0), direction(1, 2, -3)}, false, true));
    add("edge view 1", edge_view(S, {{1, 0, 0}}));
    add("edge view 2", edge_view(S, {{1, 0, 0}, {-1, 0, 0}}));
    add("edge view 3", edge_view(S, {{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}));
    add("cone", cone_map(S, {{3, 1, 0}, {3, -1, 1}, {3, -1, -1}}));
    // Two cones meeting at their first corner in the sweep of x > 0, made one map by an overlay:
    // inside the big cone, the boundary of the outside of the pair passes that corner twice.
    Vertex_handle lower = cone_map(S, {{3, 0, 1}, {3, -2, -1}, {3, -1, -1}});
    Vertex_handle upper = cone_map(S, {{3, 0, 1}, {3, 1, -1}, {3, 2, -1}});
    add("cone on y < 0", lower);
    add("cone on y > 0", upper);
    Vertex_handle pair = S.new_vertex(Point_3(), false);
    Sphere_map_overlay O(S, pair);
    O.overlay_maps(lower, upper);
    O.assign_marks_table(OR);
    reduce_map(S, pair);
    add("two cones at one corner", pair);
    add("big cone", cone_map(S, {{4, 0, 4}, {4, -8, -4}, {4, 8, -4}}));
    add("wide cone", cone_map(S, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 0}}));
    // In the sweep of x > 0, the second point comes right after the first (inside the cone) and
    // has nothing below it.
    add("points by the cone",
        points_map(S, {direction(12, 0, 1), direction(12, -8, 0)}, true, false));
    std::vector<Point_3> grid;
    for (long y = -2; y <= 2; ++y)
      for (long z = -2; z <= 2; ++z) grid.push_back(direction(4, y, z));
    add("points in x > 0", points_map(S, grid, true, false));
    add("ring with a long edge", ring_map(S, {{1, 0}, {0, 1}}));
    add("ring with a long edge through a pole", ring_map(S, {{1, 1}, {-1, 2}, {-3, 1}}));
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
    // Vertices with loops, dangling edges and facets, isolated points.
    for (const char* name : {"io/fixtures/vertex_in_facet.nef3", "io/fixtures/facet_with_hole.nef3",
                             "commands/fixtures/cube_with_dangling_facet.nef3",
                             "commands/fixtures/cube_isolated_vertex_and_edge.nef3"}) {
      std::ifstream in(std::string(POLYSTACK_SOURCE_DIR) + "/tests/" + name);
      solids.emplace_back();
      EXPECT_TRUE(read_nef3(in, solids.back())) << name;
      int k = 0;
      for (Vertex_const_handle v : solids.back().snc().vertices())
        if (k++ < 4 || N::has_shalfloop(v))
          add(std::string(name) + " vertex " + std::to_string(k), v);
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
    for (SHalfedge_handle e : D.shalfedges())
      EXPECT_EQ(O.mark_pair(e)[0], O.mark_pair(e)[1]) << name;
    for (SFace_handle f : D.sfaces()) EXPECT_EQ(O.mark_pair(f)[0], O.mark_pair(f)[1]) << name;
  }
  for (auto& [name, m] : cat.maps) {
    SNC_structure S;
    expect_overlay(S, m, m, AND, name + " AND itself");
    expect_overlay(S, m, m, OR, name + " OR itself");
  }
}

// Each catalogue map as the first input against every map as the second, the operation varying
// with the pair; one test per first map.
class OverlayOfCatalogueMap : public testing::TestWithParam<int> {};

TEST_P(OverlayOfCatalogueMap, WithEveryMapUnderEveryOperation) {
  Catalogue& cat = catalogue();
  const bool(*tables[4])[2] = {AND, OR, XOR, DIFF};
  const std::size_t i = static_cast<std::size_t>(GetParam());
  for (std::size_t j = 0; j < cat.maps.size(); ++j) {
    SNC_structure S;
    expect_overlay(S, cat.maps[i].second, cat.maps[j].second, tables[(i + j) % 4],
                   cat.maps[i].first + " with " + cat.maps[j].first);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(SphereMapOverlay, OverlayOfCatalogueMap,
                         testing::Range(0, static_cast<int>(catalogue().maps.size())));

// Random pairs of catalogue maps with random marks under random operations; half of the rounds
// keep the axis-parallel arcs and poles of the fixtures (turned by a rotation of the cube), half
// carry both maps into general position. One test per seed.
class RandomOverlays : public testing::TestWithParam<int> {};

TEST_P(RandomOverlays, MatchTheOracle) {
  Catalogue& cat = catalogue();
  const auto& rotations = cube_rotations();
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  for (int round = 0; round < 150; ++round) {
    SNC_structure S;
    const std::size_t i = rng() % cat.maps.size(), j = rng() % cat.maps.size();
    const bool general = round % 2 == 1;
    const Rotation Ra = general ? random_linear_map(rng) : rotations[rng() % rotations.size()];
    const Rotation Rb = general ? random_linear_map(rng) : rotations[rng() % rotations.size()];
    Vertex_handle a = copy_map(S, cat.maps[i].second, Ra, &rng);
    Vertex_handle b = copy_map(S, cat.maps[j].second, Rb, &rng);
    bool table[2][2];
    for (auto& row : table)
      for (bool& x : row) x = rng() & 1;
    expect_overlay(
        S, a, b, table,
        "round " + std::to_string(round) + ": " + cat.maps[i].first + " with " + cat.maps[j].first);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(SphereMapOverlay, RandomOverlays, testing::Range(1, 9));

// Chains in which each reduced result is overlaid again with another random map: inputs with
// many crossings, loops made by reduce_map, and marks of every combination.
class OverlayChains : public testing::TestWithParam<int> {};

TEST_P(OverlayChains, MatchTheOracle) {
  Catalogue& cat = catalogue();
  const auto& rotations = cube_rotations();
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  // Odd chains stay axis-parallel, even ones go to general position.
  auto turn = [&](int chain) {
    return chain % 2 == 1 ? rotations[rng() % rotations.size()] : random_linear_map(rng);
  };
  for (int chain = 0; chain < 25; ++chain) {
    SNC_structure S;
    std::size_t i = rng() % cat.maps.size();
    Vertex_handle a = copy_map(S, cat.maps[i].second, turn(chain), &rng);
    std::string what = cat.maps[i].first;
    for (int step = 0; step < 4; ++step) {
      const std::size_t j = rng() % cat.maps.size();
      Vertex_handle b = copy_map(S, cat.maps[j].second, turn(chain), &rng);
      bool table[2][2];
      for (auto& row : table)
        for (bool& x : row) x = rng() & 1;
      what += " with " + cat.maps[j].first;
      a = expect_overlay(S, a, b, table, "chain " + std::to_string(chain) + ": " + what);
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SphereMapOverlay, OverlayChains, testing::Range(1, 5));

// The result svertex at direction d, or null.
SVertex_handle svertex_at(Vertex_handle v, const Spherical_point& d) {
  for (SVertex_handle s : SNC_SM_decorator(v).svertices())
    if (Spherical_point(s->point) == d) return s;
  return nullptr;
}

std::vector<Spherical_point> points_of(Vertex_handle v) {
  std::vector<Spherical_point> r;
  for (SVertex_handle s : SNC_SM_decorator(v).svertices()) r.emplace_back(s->point);
  return r;
}

TEST(SphereMapOverlay, ItemsTakeTheMarksOfTheInputItemsUnderThem) {
  SNC_structure S;
  Vertex_handle points = points_map(S, {direction(1, 1, 1), direction(2, -1, -3)}, true, false);
  Vertex_handle loop = loop_map(S, circle(0, 0, 1), true, true, false);
  boolean_test::Circle_marks m;
  m.svertices = {false, true, false, true};
  m.edges = {false, true, true, false};
  Vertex_handle ring = boolean_test::add_circle_map(S, m).v;

  // An isolated point keeps the other input's face mark.
  Vertex_handle v = S.new_vertex(Point_3(), false);
  {
    Sphere_map_overlay O(S, v);
    O.overlay_maps(points, loop);
    Mark_pair above = O.mark_pair(svertex_at(v, sp(1, 1, 1)));
    Mark_pair below = O.mark_pair(svertex_at(v, sp(2, -1, -3)));
    EXPECT_TRUE(above[0] && above[1]);
    EXPECT_TRUE(below[0] && !below[1]);
    O.assign_marks_table(AND);
  }

  // Arcs of both inputs on one circle make one edge with both supports: the ring's four edges on
  // the loop's circle stay four edges, each with the ring edge's mark and the loop's.
  Vertex_handle w = S.new_vertex(Point_3(), false);
  Sphere_map_overlay O(S, w);
  O.overlay_maps(ring, loop);
  SNC_SM_decorator D(w);
  EXPECT_EQ(D.number_of_shalfedges(), 8u);
  EXPECT_EQ(D.number_of_svertices(), 4u);
  EXPECT_EQ(D.number_of_sfaces(), 2u);
  const Spherical_point ring_points[4] = {sp(1, 0, 0), sp(0, 1, 0), sp(-1, 0, 0), sp(0, -1, 0)};
  for (SHalfedge_handle e : D.shalfedges()) {
    const Spherical_point from(e->source->point), to(e->twin->source->point);
    int k = 0;
    while (!(ring_points[k] == from && ring_points[(k + 1) % 4] == to) &&
           !(ring_points[k] == to && ring_points[(k + 1) % 4] == from))
      ++k;
    EXPECT_EQ(O.mark_pair(e)[0], m.edges[k]);
    EXPECT_TRUE(O.mark_pair(e)[1]);
  }
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(O.mark_pair(svertex_at(w, ring_points[k]))[0], m.svertices[k]);
}

// The half-spheres swept: one when every arc lies in a closed half-sphere that no arc runs along
// (then the outer face takes the marks at the pole), both otherwise; an edge on the equator is cut
// where the second circle x = 0 meets it, and where it is then a half circle, at its middle.
TEST(SphereMapOverlay, SweepsOneHalfSphereWhenTheArcsAllowIt) {
  SNC_structure S;
  boolean_test::Circle_marks closed;
  closed.svertices = {true};
  closed.edges = {true};
  closed.upper = true;
  struct Case {
    const char* name;
    Vertex_handle a, b;
    int sweeps;
    std::vector<Spherical_point> points;  // the result's svertices, empty: not checked
  };
  const Case cases[] = {
      {"two single sfaces", one_sface(S, true), one_sface(S, false), 1, {}},
      {"cone and points inside x > 0",
       cone_map(S, {{3, 1, 0}, {3, -1, 1}, {3, -1, -1}}),
       points_map(S, {direction(5, 0, 0)}, true, true),
       1,
       {}},
      {"cone and a point on x = 0, which blocks x > 0",
       cone_map(S, {{3, 1, 0}, {3, -1, 1}, {3, -1, -1}}),
       points_map(S, {direction(0, 1, 0)}, true, true),
       2,
       {}},
      {"a closed edge on the equator",
       boolean_test::add_circle_map(S, closed).v,
       one_sface(S, false),
       2,
       {sp(0, -1, 0), sp(1, 0, 0), sp(-1, 0, 0), sp(0, 1, 0)}},
      {"a loop", loop_map(S, circle(1, 2, 3), true, false, true), one_sface(S, false), 2, {}},
      {"half circles from pole to pole of the sweep",
       copy_map(S, edge_view(S, {{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}),
                Rotation{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}),
       one_sface(S, true),
       2,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vertex_handle v = S.new_vertex(Point_3(), false);
    Sphere_map_overlay O(S, v);
    O.overlay_maps(c.a, c.b);
    EXPECT_EQ(O.number_of_sweeps(), c.sweeps);
    if (!c.points.empty()) {
      std::vector<Spherical_point> got = points_of(v);
      ASSERT_EQ(got.size(), c.points.size());
      for (const Spherical_point& p : c.points) EXPECT_NE(svertex_at(v, p), nullptr) << p;
    }
    if (c.sweeps == 1) {
      // The face containing the start pole (0, -1, 0) has the marks found there in the inputs.
      SFace_handle outer = nullptr;
      for (SFace_handle f : SNC_SM_decorator(v).sfaces()) outer = f;  // made last
      EXPECT_EQ(O.mark_pair(outer)[0], mark_at(c.a, sp(0, -1, 0)));
      EXPECT_EQ(O.mark_pair(outer)[1], mark_at(c.b, sp(0, -1, 0)));
    }
  }
}

// An overlay dropped before assign_marks leaves no working data on the result's items.
TEST(SphereMapOverlay, DroppedOverlayReleasesItsRecords) {
  SNC_structure S;
  Vertex_handle a = loop_map(S, circle(0, 1, 1), true, true, false);
  Vertex_handle b = cone_map(S, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {0, -1, 0}});
  Vertex_handle v = S.new_vertex(Point_3(), false);
  { Sphere_map_overlay(S, v).overlay_maps(a, b); }
  SNC_SM_decorator D(v);
  EXPECT_GT(D.number_of_svertices(), 0u);
  for (SVertex_handle s : D.svertices()) EXPECT_EQ(s->info, 0u);
  for (SHalfedge_handle e : D.shalfedges()) EXPECT_EQ(e->info, 0u);
  for (SFace_handle f : D.sfaces()) EXPECT_EQ(f->info, 0u);
}

// The result's items in list order with their geometry, marks and links (as list positions).
std::string describe(Vertex_handle v) {
  SNC_SM_decorator D(v);
  std::map<const void*, int> index;
  int k = 0;
  for (SVertex_handle s : D.svertices()) index[s] = k++;
  for (SHalfedge_handle e : D.shalfedges()) index[e] = k++;
  for (SFace_handle f : D.sfaces()) index[f] = k++;
  std::ostringstream out;
  for (SVertex_handle s : D.svertices())
    out << s->point << " " << s->mark << " " << (s->out_sedge ? index[s->out_sedge] : -1) << "\n";
  for (SHalfedge_handle e : D.shalfedges())
    out << index[e->source] << " " << e->circle << " " << e->mark << " " << index[e->snext] << " "
        << index[e->sface] << "\n";
  for (SFace_handle f : D.sfaces()) {
    out << f->mark;
    for (const Object_handle& o : f->cycle_entries) out << " " << index[o.raw()];
    out << "\n";
  }
  return out.str();
}

// Overlaying the same inputs again gives the same items in the same order.
TEST(SphereMapOverlay, SameInputsGiveTheSameMap) {
  Catalogue& cat = catalogue();
  const std::size_t n = cat.maps.size();
  for (std::size_t k = 0; k < n * n; k += 7) {
    Vertex_const_handle a = cat.maps[k / n].second, b = cat.maps[k % n].second;
    std::string text[2];
    for (std::string& t : text) {
      SNC_structure S;
      Vertex_handle v = S.new_vertex(Point_3(), false);
      Sphere_map_overlay O(S, v);
      O.overlay_maps(a, b);
      O.assign_marks_table(XOR);
      t = describe(v);
    }
    EXPECT_EQ(text[0], text[1]) << cat.maps[k / n].first << " with " << cat.maps[k % n].first;
  }
}

// A complex rebuilt from overlays of its own vertices' maps (with themselves, or with a single
// sface that leaves them unchanged) passes the structure check after synthesis and is the same
// complex.
TEST(SphereMapOverlay, ComplexesRebuiltFromOverlaidVertexMapsAreValidAndUnchanged) {
  Catalogue& cat = catalogue();
  Vertex_handle nothing = new_standalone_vertex(Point_3(), false);
  Vertex_handle everything = new_standalone_vertex(Point_3(), false);
  nothing->structure->new_sface(nothing)->mark = false;
  everything->structure->new_sface(everything)->mark = true;
  struct Way {
    const char* name;
    Vertex_const_handle other;  // null: the vertex itself
    bool other_first;
    const bool (*table)[2];
  };
  const Way ways[] = {{"AND itself", nullptr, false, AND},
                      {"OR itself", nullptr, false, OR},
                      {"OR nothing", nothing, false, OR},
                      {"everything AND", everything, true, AND},
                      {"nothing XOR", nothing, true, XOR}};
  for (const Nef_polyhedron_3& P : cat.solids) {
    const std::string original = offio_test::canonical_text(P);
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      Nef_polyhedron_3 R = test_support::synthesised([&](SNC_structure& S) {
        for (Vertex_const_handle v : P.snc().vertices()) {
          Vertex_handle w = S.new_vertex(v->point, v->mark);
          Vertex_const_handle other = way.other != nullptr ? way.other : v;
          Sphere_map_overlay O(S, w);
          if (way.other_first)
            O.overlay_maps(other, v);
          else
            O.overlay_maps(v, other);
          O.assign_marks_table(way.table);
          reduce_map(S, w);
        }
      });
      boolean_test::expect_valid(R.snc());
      EXPECT_EQ(offio_test::canonical_text(R), original);
    }
  }
  delete_standalone_vertex(nothing);
  delete_standalone_vertex(everything);
}

}  // namespace
}  // namespace VORM
