#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Synthesis_fixtures.h"
#include "construction/Build_facets.h"

namespace VORM {
namespace {

using namespace test_support;

std::vector<Plane_3> first_planes_of_pairs(SNC_structure& snc) {
  std::vector<Plane_3> r;
  int i = 0;
  for (Halffacet_handle f : snc.halffacets())
    if (i++ % 2 == 0) r.push_back(f->plane);
  return r;
}

Plane_3 plane(long a, long b, long c, long d) { return Plane_3(Gmpz(a), Gmpz(b), Gmpz(c), Gmpz(d)); }

TEST(Synthesis, EmptyStructureGivesOnlyTheUnmarkedOuterVolume) {
  Synthesised s;
  s.run();
  ASSERT_EQ(s.snc.number_of_volumes(), 1u);
  EXPECT_FALSE(s.snc.volumes_begin()->mark);
  EXPECT_TRUE(s.snc.volumes_begin()->shell_entries.empty());
  EXPECT_EQ(s.snc.number_of_halffacets(), 0u);
  EXPECT_TRUE(s.locator.is_initialized());
  expect_complete(s.snc);
}

TEST(Synthesis, IsolatedVertexJoinsTheOuterVolumeAndGivesItItsMark) {
  for (bool mark : {false, true}) {
    Synthesised s;
    Vertex_handle v = add_isolated_vertex(s.snc, {1, 2, 3}, true, mark);
    s.run();
    ASSERT_EQ(s.snc.number_of_volumes(), 1u);
    Volume_handle outer = s.snc.volumes_begin();
    EXPECT_EQ(outer->mark, mark);
    EXPECT_EQ(v->sfs->volume, outer);
    EXPECT_EQ(outer->shell_entries.size(), 1u);
    expect_complete(s.snc);
  }
}

TEST(Synthesis, CubeHasSixFacetPairsInPlaneOrderAndOneMarkedInnerVolume) {
  Synthesised s;
  std::vector<Vertex_handle> v = add_closed_surface(s.snc, box_surface({0, 0, 0}, {2, 2, 2}));
  s.run();
  EXPECT_EQ(s.snc.number_of_svertices(), 24u);
  ASSERT_EQ(s.snc.number_of_halffacets(), 12u);
  // Pairs are created plane by plane in lexicographic order of the reduced planes, each named by
  // the orientation whose sign (c, else -b, else a) is positive.
  std::vector<Plane_3> expected = {plane(0, -1, 0, 0), plane(0, -1, 0, 2), plane(0, 0, 1, -2),
                                   plane(0, 0, 1, 0),  plane(1, 0, 0, -2),  plane(1, 0, 0, 0)};
  std::vector<Plane_3> got = first_planes_of_pairs(s.snc);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[i].coefficient(k), expected[i].coefficient(k)) << i;

  ASSERT_EQ(s.snc.number_of_volumes(), 2u);
  Volume_handle outer = s.snc.volumes_begin();
  Volume_handle inner = outer->next_link;
  EXPECT_FALSE(outer->mark);
  EXPECT_TRUE(inner->mark);
  EXPECT_EQ(outer->shell_entries.size(), 1u);
  EXPECT_EQ(inner->shell_entries.size(), 1u);
  const Point_3 centre(Gmpz(1), Gmpz(1), Gmpz(1));
  for (Halffacet_handle f : s.snc.halffacets()) {
    EXPECT_EQ(f->cycle_entries.size(), 1u);
    // The volume of a halffacet lies on the positive side of its plane.
    EXPECT_EQ(f->volume, f->plane.has_on_positive_side(centre) ? inner : outer);
  }
  EXPECT_EQ(volume_towards(v[0], 1, 1, 1), inner);
  EXPECT_EQ(volume_towards(v[0], -1, -1, -1), outer);
  expect_complete(s.snc);
}

// A box whose top is split into two coplanar quads: the front and back faces are pentagons with
// a straight corner, so two edges leave the middle vertices along one line.
Surface split_top_box() {
  Surface s;
  s.points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1},
              {1, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 1, 1}, {0, 1, 1}};
  s.facets = {{0, 3, 2, 1}, {4, 5, 8, 9}, {5, 6, 7, 8}, {0, 1, 6, 5, 4},
              {3, 9, 8, 7, 2}, {0, 4, 9, 3}, {1, 2, 7, 6}};
  return s;
}

TEST(Synthesis, EdgesPairWithTheNeighbourOnTheirLine) {
  // Three boxes in a row share the lines of their long edges, and the split box has two edges
  // on one line at one vertex: every svertex pairs with the svertex at the next point on its
  // line in its own direction, not with one further along or at its own vertex.
  Synthesised s;
  Surface row = joined(joined(box_surface({0, 0, 0}, {1, 1, 1}), box_surface({2, 0, 0}, {3, 1, 1})),
                       box_surface({4, 0, 0}, {5, 1, 1}));
  Surface split = split_top_box();
  for (auto& p : split.points) p[1] += 5;
  add_closed_surface(s.snc, joined(row, split));
  s.run();
  for (SVertex_handle e : s.snc.svertices()) {
    // Every edge has length 1, so the twin lies exactly one svertex direction away.
    EXPECT_EQ(e->twin->source->point - e->source->point, e->point.to_vector());
  }
  ASSERT_EQ(s.snc.number_of_volumes(), 5u);
  int marked = 0;
  for (Volume_handle c : s.snc.volumes()) marked += c->mark ? 1 : 0;
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(s.snc.number_of_halffacets(), 2u * (18 + 7));
  expect_complete(s.snc);
}

// The solid around the cavity is a box, or a prism whose -x wall is slanted so that the ray from
// the cavity meets that wall's halffacet pair from the side of the second halffacet.
TEST(Synthesis, CubeWithCavityHasSolidAndCavityVolumes) {
  Surface slanted = box_surface({0, 0, 0}, {20, 20, 10});
  for (auto& p : slanted.points)
    if (p[0] == 0) p[0] = p[2];
  const std::vector<std::pair<std::string, Surface>> cases = {
      {"box", joined(box_surface({0, 0, 0}, {6, 6, 6}), box_surface({2, 2, 2}, {4, 4, 4}, true))},
      {"slanted wall", joined(slanted, box_surface({12, 8, 4}, {14, 10, 6}, true))},
  };
  for (const auto& [name, surface] : cases) {
    SCOPED_TRACE(name);
    Synthesised s;
    std::vector<Vertex_handle> v = add_closed_surface(s.snc, surface);
    s.run();
    ASSERT_EQ(s.snc.number_of_volumes(), 3u);
    Volume_handle outer = s.snc.volumes_begin();
    Volume_handle solid = outer->next_link;
    Volume_handle cavity = solid->next_link;
    EXPECT_FALSE(outer->mark);
    EXPECT_TRUE(solid->mark);
    EXPECT_FALSE(cavity->mark);
    EXPECT_EQ(outer->shell_entries.size(), 1u);
    EXPECT_EQ(solid->shell_entries.size(), 2u);  // its outer surface and the cavity wall
    EXPECT_EQ(cavity->shell_entries.size(), 1u);
    // The cavity's smallest corner: towards -x lies the solid, towards the cavity's centre the
    // cavity.
    EXPECT_EQ(volume_towards(v[8], -1, 0, 0), solid);
    EXPECT_EQ(volume_towards(v[8], 1, 1, 1), cavity);
    EXPECT_EQ(volume_towards(v[7], -1, -1, -1), solid);
    expect_complete(s.snc);
  }
}

// A cube inside the cavity of a hollow box, with a lower-dimensional item between the cube and
// the cavity wall straight on the ray from the cube's smallest vertex towards -x.
TEST(Synthesis, RayThatMeetsAnItemWithoutFacetsContinuesFromThatItemsShell) {
  struct Case {
    std::string name;
    std::function<void(SNC_structure&)> add_blocker;
  };
  const std::vector<Case> cases = {
      {"isolated edge", [](SNC_structure& snc) { add_isolated_edge(snc, {5, 8, 4}, {5, 8, 12}); }},
      {"isolated vertex", [](SNC_structure& snc) { add_isolated_vertex(snc, {5, 8, 8}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Synthesised s;
    std::vector<Vertex_handle> hollow = add_closed_surface(
        s.snc, joined(box_surface({0, 0, 0}, {20, 20, 20}), box_surface({2, 2, 2}, {18, 18, 18}, true)));
    c.add_blocker(s.snc);
    std::vector<Vertex_handle> cube = add_closed_surface(s.snc, box_surface({10, 8, 8}, {12, 10, 10}));
    s.run();
    ASSERT_EQ(s.snc.number_of_volumes(), 4u);  // outer, solid wall, cavity, inside of the cube
    Volume_handle cavity = volume_towards(hollow[8], 1, 1, 1);
    ASSERT_NE(cavity, nullptr);
    EXPECT_NE(cavity, s.snc.volumes_begin());
    EXPECT_EQ(volume_towards(cube[0], -1, -1, -1), cavity);
    // The cavity holds its own wall, the cube's outside and the blocker's shell.
    EXPECT_EQ(cavity->shell_entries.size(), 3u);
    EXPECT_FALSE(cavity->mark);
    for (Vertex_handle w : s.snc.vertices()) {
      if (w->point.hx() == 5) {
        EXPECT_EQ(w->sfs->volume, cavity);
      }
    }
    expect_complete(s.snc);
  }
}

// ---- facets in one plane ------------------------------------------------------------------------

// The same flat layouts in planes of every kind the sweep distinguishes: perpendicular to z,
// to y, to x, and oblique. Layout coordinates (s, t) map so that s is the sweep coordinate and t
// grows along the sweep lines.
struct Embedding {
  std::string name;
  std::function<Coordinates(long, long)> map;
};
const std::vector<Embedding>& embeddings() {
  static const std::vector<Embedding> e = {
      {"z = 1", [](long s, long t) { return Coordinates{s, t, 1}; }},
      {"y = -2", [](long s, long t) { return Coordinates{s, -2, t}; }},
      {"x = 3", [](long s, long t) { return Coordinates{3, s, t}; }},
      {"z = x + y", [](long s, long t) { return Coordinates{s, t, s + t}; }},
  };
  return e;
}

Flat_complex layout(const Embedding& e, const std::vector<std::pair<long, long>>& pts) {
  Flat_complex fc;
  for (auto [s, t] : pts) fc.points.push_back(e.map(s, t));
  return fc;
}

// The halffacet of the pair whose first cycle contains point index p (of the two, the one whose
// outer cycle was created from the plane's list: the first of its pair).
Halffacet_handle facet_with_outer_point(SNC_structure& snc, const std::vector<Vertex_handle>& v, int p) {
  int i = 0;
  for (Halffacet_handle f : snc.halffacets()) {
    if (i++ % 2 != 0) continue;
    std::vector<std::vector<int>> c = facet_cycles(f, v);
    if (!c.empty() && std::find(c[0].begin(), c[0].end(), p) != c[0].end()) return f;
  }
  return nullptr;
}

TEST(Synthesis, HolesAndIsolatedVerticesJoinTheFacetAroundThem) {
  // Square 0..3 with hole A (4..7) and hole B (8..11) directly above A's top edge, seen along the
  // sweep lines, and an isolated vertex (12) inside.
  const std::vector<std::pair<long, long>> pts = {{0, 0}, {12, 0}, {12, 12}, {0, 12},
                                                  {3, 1}, {3, 4},  {6, 4},   {6, 1},
                                                  {4, 6}, {4, 9},  {7, 9},   {7, 6},
                                                  {9, 2}};
  for (const Embedding& e : embeddings()) {
    SCOPED_TRACE(e.name);
    Flat_complex fc = layout(e, pts);
    fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}}}};
    fc.loops = {12};
    Synthesised s;
    std::vector<Vertex_handle> v = add_flat_complex(s.snc, fc);
    s.run();
    ASSERT_EQ(s.snc.number_of_halffacets(), 2u);
    Halffacet_handle f = s.snc.halffacets_begin();
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12}};
    EXPECT_EQ(facet_cycles(f, v), expected);
    EXPECT_EQ(facet_cycles(f->twin, v), expected);
    // A lone facet is one shell, not closed: everything lies in the outer volume.
    EXPECT_EQ(s.snc.number_of_volumes(), 1u);
    expect_complete(s.snc);
  }
}

TEST(Synthesis, NestedHolesBelowEachOtherEndInTheSameFacet) {
  // Hole B's smallest vertex lies straight above hole A, and hole C's straight above B: the
  // facet around C is found through B and A. Hole U's smallest vertex lies straight above the
  // right tip of the triangular hole T, where no segment continues to the right: the region
  // below U wraps around the tip down to the outer boundary.
  const std::vector<std::pair<long, long>> pts = {{0, 0},   {20, 0},  {20, 20}, {0, 20},   // outer
                                                  {1, 1},   {1, 3},   {15, 3},  {15, 1},   // A
                                                  {3, 5},   {3, 7},   {14, 7},  {14, 5},   // B
                                                  {5, 9},   {5, 11},  {13, 11}, {13, 9},   // C
                                                  {16, 1},  {16, 5},  {18, 3},             // T
                                                  {18, 6},  {18, 8},  {19, 8},  {19, 6}};  // U
  for (const Embedding& e : embeddings()) {
    SCOPED_TRACE(e.name);
    Flat_complex fc = layout(e, pts);
    fc.facets = {{{0, 1, 2, 3},
                  {{4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18}, {19, 20, 21, 22}}}};
    Synthesised s;
    std::vector<Vertex_handle> v = add_flat_complex(s.snc, fc);
    s.run();
    ASSERT_EQ(s.snc.number_of_halffacets(), 2u);
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 3},     {4, 5, 6, 7},   {8, 9, 10, 11},
                                                    {12, 13, 14, 15}, {16, 17, 18},   {19, 20, 21, 22}};
    EXPECT_EQ(facet_cycles(s.snc.halffacets_begin(), v), expected);
    EXPECT_EQ(facet_cycles(s.snc.halffacets_begin()->twin, v), expected);
    expect_complete(s.snc);
  }
}

TEST(Synthesis, HoleAcrossFromASharedBoundaryGoesToTheFacetOnItsSide) {
  // Facets F1 (through point 0) and F2 share boundary segments; holes lie straight across from
  // them. In the first two layouts F1 lies below F2 and the shared boundary is an edge, or has a
  // peak vertex straight below F2's hole (the segment leaving the peak to the right bounds F2).
  struct Case {
    std::string name;
    std::vector<std::pair<long, long>> pts;
    std::vector<Flat_complex::Facet> facets;
    int f2_point;                          // a point of F2 only
    std::vector<std::vector<int>> f1, f2;  // expected cycles
  };
  const std::vector<Case> cases = {
      {"straight edge",
       {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {8, 4}, {0, 4}, {2, 5}, {2, 7}, {5, 7}, {5, 5}, {3, 1}, {3, 3}, {6, 3}, {6, 1}},
       {{{0, 1, 4, 5}, {{10, 11, 12, 13}}}, {{5, 4, 2, 3}, {{6, 7, 8, 9}}}},
       3,
       {{0, 1, 4, 5}, {10, 11, 12, 13}},
       {{2, 3, 4, 5}, {6, 7, 8, 9}}},
      {"peak below the hole",
       {{0, 0}, {8, 0}, {8, 4}, {4, 5}, {0, 4}, {8, 10}, {0, 10}, {4, 7}, {4, 9}, {6, 9}, {6, 7}},
       {{{0, 1, 2, 3, 4}, {}}, {{4, 3, 2, 5, 6}, {{7, 8, 9, 10}}}},
       5,
       {{0, 1, 2, 3, 4}},
       {{2, 3, 4, 5, 6}, {7, 8, 9, 10}}},
      // The triangle F2 fills a triangular hole of F1; the hole H (7..10) lies straight above
      // the triangle's left corner, where two segments leave to the right: the upper one bounds
      // F1 from below H, the lower one bounds the triangle.
      {"two segments leave the point below",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {6, 1}, {6, 4}, {2, 6}, {2, 8}, {4, 8}, {4, 6}},
       {{{0, 1, 2, 3}, {{4, 6, 5}, {7, 8, 9, 10}}}, {{4, 5, 6}, {}}},
       5,
       {{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10}},
       {{4, 5, 6}}},
  };
  for (const Case& c : cases) {
    for (const Embedding& e : embeddings()) {
      SCOPED_TRACE(c.name + " in " + e.name);
      Flat_complex fc = layout(e, c.pts);
      fc.facets = c.facets;
      Synthesised s;
      std::vector<Vertex_handle> v = add_flat_complex(s.snc, fc);
      s.run();
      ASSERT_EQ(s.snc.number_of_halffacets(), 4u);
      Halffacet_handle f1 = facet_with_outer_point(s.snc, v, 0);
      Halffacet_handle f2 = facet_with_outer_point(s.snc, v, c.f2_point);
      ASSERT_NE(f1, nullptr);
      ASSERT_NE(f2, nullptr);
      ASSERT_NE(f1, f2);
      EXPECT_EQ(facet_cycles(f1, v), c.f1);
      EXPECT_EQ(facet_cycles(f2, v), c.f2);
      expect_complete(s.snc);
    }
  }
}

// In list order the facets number the shalfedges and shalfloops in their scratch words and empty
// them again: holes, an isolated vertex and a closed box, with their cycles as in synthesis order.
TEST(Synthesis, FacetsInListOrderLeaveTheScratchWordsEmpty) {
  const std::vector<std::pair<long, long>> pts = {{0, 0}, {12, 0}, {12, 12}, {0, 12}, {3, 1}, {3, 4}, {6, 4},
                                                  {6, 1}, {4, 6},  {4, 9},   {7, 9},  {7, 6}, {9, 2}};
  Flat_complex fc = layout(embeddings().front(), pts);
  fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}}}};
  fc.loops = {12};
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "facet with holes and a loop" : "box");
    Synthesised s;
    if (flat)
      add_flat_complex(s.snc, fc);
    else
      add_closed_surface(s.snc, box_surface({0, 0, 0}, {2, 2, 2}));
    pair_svertices(s.snc);
    link_facet_cycles(s.snc);
    build_facets(s.snc, Entry_order::list_order);
    EXPECT_EQ(s.snc.number_of_halffacets(), flat ? 2u : 12u);
    for (SHalfedge_handle e : s.snc.shalfedges()) {
      EXPECT_EQ(e->info, 0u);
      EXPECT_NE(e->facet, nullptr);
    }
    for (SHalfloop_handle l : s.snc.shalfloops()) {
      EXPECT_EQ(l->info, 0u);
      EXPECT_NE(l->facet, nullptr);
    }
  }
}

}  // namespace
}  // namespace VORM
