#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Boolean_fixtures.h"
#include "boolean/Simplify.h"
#include "boolean/Simplify_vertices.h"
#include "construction/Build_volumes.h"
#include "construction/Synthesis.h"
#include "support/Mesh_solids.h"
#include "snc/SNC_const_decorator.h"

namespace VORM {
namespace {

using namespace boolean_test;
using N = SNC_navigation;

// The box [0,2]^3 with the edge from (0,0,0) to (0,0,2) cut by a vertex at (0,0,1).
Surface cube_with_split_edge() {
  Surface s = cube();
  s.points.push_back({0, 0, 1});  // index 8
  for (auto& f : s.facets) {
    if (f == std::vector<int>{0, 1, 3, 2}) f = {0, 8, 1, 3, 2};
    if (f == std::vector<int>{0, 4, 5, 1}) f = {0, 4, 5, 1, 8};
  }
  return s;
}

// The square [0,4]^2 in z = 0 as four triangles around its centre.
Flat_complex square_fan() {
  Flat_complex fc;
  fc.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}};
  fc.facets = {{{0, 1, 4}, {}}, {{1, 2, 4}, {}}, {{2, 3, 4}, {}}, {{3, 0, 4}, {}}};
  return fc;
}

// The square [0,4]^2 in z = 0 as two quadrilaterals on either side of the bent line from (0,0) over
// (2,1) to (4,4).
Flat_complex square_halves() {
  Flat_complex fc;
  fc.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 1, 0}};
  fc.facets = {{{0, 1, 2, 4}, {}}, {{2, 3, 0, 4}, {}}};
  return fc;
}

// The square [0,6]^2 with the hole [2,4]^2 as four trapezoids; the hole's corners come first, so
// the merged facet meets its hole cycle before its outer cycle.
Flat_complex square_frame() {
  Flat_complex fc;
  fc.points = {{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}};
  fc.facets = {{{4, 5, 1, 0}, {}}, {{5, 6, 2, 1}, {}}, {{6, 7, 3, 2}, {}}, {{7, 4, 0, 3}, {}}};
  return fc;
}

// Whether one of v's Cartesian coordinates is k.
bool has_coordinate(Vertex_const_handle v, long k) {
  for (int i = 0; i < 3; ++i)
    if (v->point.homogeneous(i) == Gmpz(k) * v->point.hw()) return true;
  return false;
}

TEST(Simplify, RemovesWhatSeparatesNothing) {
  using test_support::add_closed_surface;
  using test_support::add_flat_complex;
  const struct {
    const char* what;
    std::function<void(SNC_structure&)> build;
    bool changed;
    Counts before, after;
  } cases[] = {
      {"cube", [](SNC_structure& S) { add_closed_surface(S, cube()); }, false, {8, 12, 6, 2}, {8, 12, 6, 2}},
      {"cube of 12 triangles", [](SNC_structure& S) { add_closed_surface(S, triangulated(cube())); }, true,
       {8, 18, 12, 2}, {8, 12, 6, 2}},
      {"cube with a vertex inside an edge", [](SNC_structure& S) { add_closed_surface(S, cube_with_split_edge()); },
       true, {9, 13, 6, 2}, {8, 12, 6, 2}},
      {"square of four triangles", [](SNC_structure& S) { add_flat_complex(S, square_fan()); }, true,
       {5, 8, 4, 1}, {4, 4, 1, 1}},
      {"square of two halves", [](SNC_structure& S) { add_flat_complex(S, square_halves()); }, true,
       {5, 6, 2, 1}, {4, 4, 1, 1}},
      {"frame of four trapezoids", [](SNC_structure& S) { add_flat_complex(S, square_frame()); }, true,
       {8, 12, 4, 1}, {8, 8, 1, 1}},
      {"square of four triangles around a hole point",
       [](SNC_structure& S) { add_flat_complex(S, square_fan())[4]->mark = false; }, true, {5, 8, 4, 1},
       {5, 4, 1, 1}},
      {"point of its volume's mark",
       [](SNC_structure& S) { test_support::add_isolated_vertex(S, {1, 2, 3}, true, true); }, true, {1, 0, 0, 1},
       {0, 0, 0, 1}},
      {"isolated point", [](SNC_structure& S) { test_support::add_isolated_vertex(S, {1, 2, 3}); }, false,
       {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"unmarked edge in the unmarked outer volume",
       [](SNC_structure& S) { test_support::add_isolated_edge(S, {0, 0, 0}, {1, 2, 3}, false); }, true,
       {2, 1, 0, 1}, {0, 0, 0, 1}},
      {"cube with a cavity",
       [](SNC_structure& S) {
         add_closed_surface(S, test_support::joined(cube(0, 6), test_support::box_surface({2, 2, 2}, {4, 4, 4}, true)));
       },
       false, {16, 24, 12, 3}, {16, 24, 12, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nef_polyhedron_3 p = synthesised(c.build);
    EXPECT_EQ(counts(p.snc()), c.before);
    const std::vector<Mark> volumes = volume_marks(p.snc());
    EXPECT_EQ(simplify(p.snc()), c.changed);
    EXPECT_EQ(counts(p.snc()), c.after);
    EXPECT_EQ(volume_marks(p.snc()), volumes) << "no volume merges here";
    expect_valid(p.snc());
  }
}

TEST(Simplify, FilledCavityMergesIntoTheSolid) {
  Nef_polyhedron_3 p = solid(test_support::joined(cube(0, 6), test_support::box_surface({2, 2, 2}, {4, 4, 4}, true)));
  SNC_structure& S = p.snc();
  ASSERT_EQ(volume_marks(S), (std::vector<Mark>{false, true, false}));
  Volume_handle cavity = S.volumes_begin()->next_link->next_link;
  cavity->mark = true;
  for (SFace_handle f : S.sfaces())
    if (f->volume == cavity) f->mark = true;
  ASSERT_TRUE(simplify(S));
  EXPECT_EQ(counts(S), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(volume_marks(S), (std::vector<Mark>{false, true}));
  Volume_handle inside = S.volumes_begin()->next_link;
  EXPECT_EQ(inside->shell_entries.size(), 1u) << "the cavity's wall is gone from the solid's shells";
  for (Vertex_handle v : S.vertices()) {
    int k = 0;
    for (int i = 0; i < 3; ++i)
      if (v->point.homogeneous(i).is_zero() || v->point.homogeneous(i) == Gmpz(6) * v->point.hw()) ++k;
    EXPECT_EQ(k, 3) << "only the corners of the big cube stay: " << v->point;
  }
  expect_valid(S);
}

TEST(Simplify, DissolvedOuterWallMergesTheSolidIntoTheOuterVolume) {
  // The cube [0,6]^3 with the cavity [2,4]^3; the solid and everything on the outer wall are
  // unmarked, so the outer wall goes and the solid joins the outer volume. The cavity wall stays,
  // its solid-side halffacets now facing the outer volume.
  Nef_polyhedron_3 p = solid(test_support::joined(cube(0, 6), test_support::box_surface({2, 2, 2}, {4, 4, 4}, true)));
  SNC_structure& S = p.snc();
  Volume_handle outer = S.volumes_begin();
  Volume_handle body = outer->next_link;
  Volume_handle cavity = body->next_link;
  auto on_outer_wall = [](Vertex_const_handle v) { return has_coordinate(v, 0) || has_coordinate(v, 6); };
  body->mark = false;
  for (SFace_handle f : S.sfaces())
    if (f->volume == body) f->mark = false;
  for (Vertex_handle v : S.vertices()) {
    if (!on_outer_wall(v)) continue;
    v->mark = false;
    for (SVertex_handle s : SNC_const_decorator::svertices_of(v)) s->mark = false;
    for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(v)) e->mark = e->facet->mark = false;
  }
  ASSERT_TRUE(simplify(S));
  EXPECT_EQ(counts(S), (Counts{8, 12, 6, 2}));
  ASSERT_EQ(S.volumes_begin(), outer);
  ASSERT_EQ(outer->next_link, cavity);
  EXPECT_EQ(volume_marks(S), (std::vector<Mark>{false, false}));
  for (Halffacet_handle f : S.halffacets()) {
    EXPECT_TRUE(f->mark);
    EXPECT_TRUE(f->volume == outer || f->volume == cavity);
    EXPECT_NE(f->volume, f->twin->volume);
  }
  EXPECT_EQ(outer->shell_entries.size(), 1u);
  expect_valid(S);
}

TEST(Simplify, HolePointStaysAsALoopOfTheMergedFacet) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) { test_support::add_flat_complex(S, square_fan())[4]->mark = false; });
  ASSERT_TRUE(simplify(p.snc()));
  for (Halffacet_handle f : p.snc().halffacets()) {
    ASSERT_EQ(f->cycle_entries.size(), 2u);
    EXPECT_NE(N::as_shalfedge(f->cycle_entries.front()), nullptr);
    SHalfloop_handle l = N::as_shalfloop(f->cycle_entries.back());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->facet, f);
    EXPECT_EQ(l->sface->center_vertex->point, Point_3(Gmpz(2), Gmpz(2), Gmpz(0)));
  }
}

TEST(Simplify, MergedFacetKeepsItsOuterCycleFirst) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) { test_support::add_flat_complex(S, square_frame()); });
  ASSERT_TRUE(simplify(p.snc()));
  ASSERT_EQ(p.snc().number_of_halffacets(), 2u);
  for (Halffacet_handle f : p.snc().halffacets()) {
    ASSERT_EQ(f->cycle_entries.size(), 2u);
    SHalfedge_handle outer = N::as_shalfedge(f->cycle_entries.front());
    ASSERT_NE(outer, nullptr);
    bool meets_corner = false;  // the outer cycle passes (0,0,0), the hole does not
    for (SHalfedge_handle x : N::facet_cycle(outer)) {
      EXPECT_EQ(x->facet, f);
      if (x->source->source->point == Point_3(Gmpz(0), Gmpz(0), Gmpz(0))) meets_corner = true;
    }
    EXPECT_TRUE(meets_corner);
    EXPECT_EQ(N::facet_cycle(outer).size(), 4u);
  }
  Halffacet_handle first = p.snc().halffacets_begin();
  EXPECT_EQ(first->twin, first->next_link) << "the surviving sides are the two sides of one pair";
}

// After simplify, each volume lists one entry per shell of its own (a shell being what
// traverse_shell reaches), the shell's first sface in list order, shells in the order of those
// sfaces: what saveoff walks, so the order is part of the output.
TEST(Simplify, ShellEntriesAreTheFirstSfaceOfEachShellInListOrder) {
  struct Shell_collector {
    std::vector<SFace_handle>* sfaces;
    void visit(SFace_handle f) { sfaces->push_back(f); }
    void visit(Halffacet_handle) {}
    void visit(Vertex_handle) {}
    void visit(SVertex_handle) {}
  };
  const Surface cavity = test_support::joined(cube(0, 6), test_support::box_surface({2, 2, 2}, {4, 4, 4}, true));
  const struct {
    const char* what;
    std::function<Nef_polyhedron_3()> make;
  } cases[] = {
      {"cube with a cavity (nothing to remove)", [&] { return solid(cavity); }},
      {"two cubes apart", [] { return solid(test_support::joined(cube(0, 2), cube(4, 6))); }},
      {"cube of triangles beside a cube with a cavity (facets merge)",
       [&] { return solid(test_support::joined(triangulated(cube(10, 12)), cavity)); }},
      {"cube with a hanging triangle and an edge ending in the outer volume", [] { return cube_with_attached_parts(); }},
      {"square with a hole beside a cube (one facet holds both cycles of the square's shell)", [] {
         return synthesised([](SNC_structure& S) {
           test_support::add_flat_complex(S, square_frame());
           test_support::add_closed_surface(S, cube(10, 12));
         });
       }},
      {"square with a hole point beside a cube (the point's loop joins the square's shell)", [] {
         return synthesised([](SNC_structure& S) {
           test_support::add_flat_complex(S, square_fan())[4]->mark = false;
           test_support::add_closed_surface(S, cube(10, 12));
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nef_polyhedron_3 p = c.make();
    SNC_structure& S = p.snc();
    simplify(S);
    std::map<Volume_const_handle, std::vector<SFace_handle>> expected;
    std::set<SFace_handle> reached;
    std::size_t shells = 0;
    for (SFace_handle f : S.sfaces()) {
      if (reached.count(f) != 0) continue;
      std::vector<SFace_handle> shell;
      Shell_collector collect{&shell};
      traverse_shell(f, collect);
      reached.insert(shell.begin(), shell.end());
      expected[f->volume].push_back(f);
      ++shells;
    }
    EXPECT_GT(shells, 1u);
    for (Volume_handle v : S.volumes()) {
      std::vector<SFace_handle> entries;
      for (const Object_handle& o : v->shell_entries) entries.push_back(N::as_sface(o));
      EXPECT_EQ(entries, expected[v]);
    }
    expect_valid(S);
  }
}

// Every entry list of the complex, owner by owner in list order: halffacets, volumes, sfaces.
std::vector<std::vector<const void*>> entry_lists(const SNC_structure& S) {
  std::vector<std::vector<const void*>> lists;
  auto add = [&](const Entry_list& entries) {
    lists.emplace_back();
    for (const Object_handle& o : entries) lists.back().push_back(o.raw());
  };
  for (Halffacet_const_handle f : S.halffacets()) add(f->cycle_entries);
  for (Volume_const_handle c : S.volumes()) add(c->shell_entries);
  for (SFace_const_handle f : S.sfaces()) add(f->cycle_entries);
  return lists;
}

// The synthesis with the entries recorded in list order, as the construction from a surface runs it.
Nef_polyhedron_3 synthesised_in_list_order(const std::function<void(SNC_structure&)>& build) {
  Nef_polyhedron_3 p;
  auto* locator = new SNC_point_locator_by_spatial_subdivision;
  p.set_point_locator(locator);
  SNC_structure& S = p.snc();
  build(S);
  pair_svertices(S);
  link_facet_cycles(S);
  build_facets(S, Entry_order::list_order);
  build_volumes(S, locator, Entry_order::list_order);
  return p;
}

// A simplification that removes nothing skips the relink when told that the entries lie in list
// order: the construction must then have recorded exactly what the relink lays (saveoff writes
// polygons from the facet entries, so the order is output).
TEST(Simplify, ListOrderConstructionRecordsWhatTheRelinkLays) {
  using test_support::add_flat_complex;
  Flat_complex holes;  // a square with two holes and an isolated vertex inside
  // The upper hole's corners come first in the lists, the lower hole is met first by the sweep.
  holes.points = {{0, 0, 0}, {12, 0, 0}, {12, 12, 0}, {0, 12, 0}, {4, 6, 0}, {4, 9, 0}, {7, 9, 0},
                  {7, 6, 0}, {3, 1, 0},  {3, 4, 0},   {6, 4, 0},  {6, 1, 0}, {9, 2, 0}};
  holes.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}}}};
  holes.loops = {12};
  holes.loop_vertex_mark = false;  // a hole point, kept
  Flat_complex bow_tie;  // two triangles touching at a vertex: one sface there holds two cycles
  bow_tie.points = {{0, 0, 0}, {4, 1, 0}, {4, 3, 0}, {-4, -1, 0}, {-4, -3, 0}};
  bow_tie.facets = {{{0, 1, 2}, {}}, {{0, 3, 4}, {}}};
  const Surface cavity = test_support::joined(cube(0, 6), test_support::box_surface({2, 2, 2}, {4, 4, 4}, true));
  const struct {
    const char* what;
    std::function<Nef_polyhedron_3()> make;
  } cases[] = {
      {"two triangles touching at a vertex",
       [&] { return synthesised_in_list_order([&](SNC_structure& S) { add_flat_complex(S, bow_tie); }); }},
      {"cube with a cavity", [&] { return synthesised_in_list_order([&](SNC_structure& S) { test_support::add_closed_surface(S, cavity); }); }},
      {"two cubes apart", [] {
         return synthesised_in_list_order(
             [](SNC_structure& S) { test_support::add_closed_surface(S, test_support::joined(cube(4, 6), cube(0, 2))); });
       }},
      {"square with holes and an isolated vertex",
       [&] { return synthesised_in_list_order([&](SNC_structure& S) { add_flat_complex(S, holes); }); }},
      {"cube with a hanging triangle and edge, isolated vertex and edge", [] {
         return synthesised_in_list_order([](SNC_structure& S) {
           std::vector<Vertex_handle> v = test_support::add_closed_surface(S, cube());
           add_triangle_from(S, v[0], v[0]->sfe, {0, 0, 0}, {-2, 0, -1}, {0, -2, -1});
           add_edge_from(S, v[7], v[7]->sfe, {2, 2, 2}, {4, 4, 4});
           test_support::add_isolated_vertex(S, {9, 9, 9});
           test_support::add_isolated_edge(S, {-5, 0, 0}, {-5, 3, 1});
         });
       }},
      {"loaded torus", [] { return test_support::solid_of_surface(test_support::torus(8, 4, 20, 6, {0, 0, 0})); }},
      {"loaded sphere", [] { return test_support::solid_of_surface(test_support::geodesic_sphere(1, 50, {0, 0, 0})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nef_polyhedron_3 p = c.make();
    SNC_structure& S = p.snc();
    const auto recorded = entry_lists(S);
    ASSERT_FALSE(simplify(S, Entry_order::list_order));
    EXPECT_EQ(entry_lists(S), recorded);
    ASSERT_FALSE(simplify(S));  // relinks
    EXPECT_EQ(entry_lists(S), recorded);
    expect_valid(S);
  }
}

TEST(SimplifyVertices, MergingJoinsTheTwoEdgesThroughAVertex) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) { test_support::add_closed_surface(S, cube_with_split_edge()); });
  SNC_structure& S = p.snc();
  Vertex_handle low = nullptr, high = nullptr;
  for (Vertex_handle v : S.vertices()) {
    if (v->point == Point_3(Gmpz(0), Gmpz(0), Gmpz(0))) low = v;
    if (v->point == Point_3(Gmpz(0), Gmpz(0), Gmpz(2))) high = v;
  }
  ASSERT_TRUE(low && high);
  ASSERT_TRUE(simplify_vertices(S, true));
  EXPECT_EQ(counts(S), (Counts{8, 12, 6, 2}));
  // The svertex at (0,0,0) pointing up is now the twin of the one at (0,0,2) pointing down.
  SVertex_handle up = nullptr;
  for (SVertex_handle s : SNC_const_decorator::svertices_of(low))
    if (s->point.hx().is_zero() && s->point.hy().is_zero()) up = s;
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->twin->source, high);
  EXPECT_EQ(up->twin->twin, up);
  // Both facets that ran through the removed vertex are quadrilaterals again.
  for (Halffacet_handle f : S.halffacets())
    EXPECT_EQ(N::facet_cycle(N::as_shalfedge(f->cycle_entries.front())).size(), 4u);
  expect_valid(S);
}

}  // namespace
}  // namespace VORM
