/*
 * Drives the incremental surface builder with small facet index lists and checks both the surface
 * it leaves and the text it writes to std::cerr. Tests either go through build(), which adds the
 * vertices, feeds one facet after another and by default discards the additions on error, or make
 * the builder calls themselves to look at return values and the state in between. Surfaces are
 * judged by their vertex, halfedge and facet counts together with is_valid(), is_closed() and the
 * border size. The facet lists at the top are shared, so reordering them changes the facet numbers
 * in the expected messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "Surface_test_support.h"
#include "surface/Polyhedron_incremental_builder_3.h"

namespace VORM {
namespace {

using namespace surface_test;

// Each edge is walked once in each direction across the list, which makes the surface closed and
// consistently oriented: facet 0 runs from 0 to 1, facet 1 from 1 to 0. A new or edited closed
// list has to keep this.
const Facets tetrahedron = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}};
const Facets cube = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
const Facets octahedron = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                           {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};

struct Accepted_case {
  const char* name;
  std::size_t vertices;
  Facets facets;
  // Halfedges are counted on both sides of an edge, border sides included. Two triangles sharing
  // an edge have 5 edges, so 10 halfedges, of which 2 * 3 = 6 belong to facets and 4 are border.
  Counts expected;
  std::size_t border;
};

TEST(IncrementalBuilder, BuildsConsistentSurfaces) {
  const Accepted_case cases[] = {
      {"two triangles", 4, {{0, 1, 2}, {0, 2, 3}}, {4, 10, 2}, 4},
      {"tetrahedron", 4, tetrahedron, {4, 12, 4}, 0},
      {"cube of quadrilaterals", 8, cube, {8, 24, 6}, 0},
      {"two triangles sharing only a vertex", 5, {{0, 1, 2}, {0, 3, 4}}, {5, 12, 2}, 6},
      {"strip closing a hole at a shared vertex", 5, {{0, 1, 2}, {0, 3, 4}, {0, 2, 3}}, {5, 14, 3}, 5},
  };
  for (const Accepted_case& c : cases) {
    Polyhedron_3 P;
    EXPECT_FALSE(build(P, c.vertices, c.facets, false)) << c.name;
    EXPECT_EQ(counts(P), c.expected) << c.name;
    EXPECT_EQ(P.size_of_border_halfedges(), c.border) << c.name;
    EXPECT_EQ(P.is_closed(), c.border == 0) << c.name;
    EXPECT_TRUE(P.is_valid()) << c.name;
  }
}

TEST(IncrementalBuilder, FacetHalfedgesFollowTheGivenCorners) {
  Polyhedron_3 P;
  ASSERT_FALSE(build(P, 4, {{0, 1, 2}, {0, 2, 3}}, false));
  std::vector<Polyhedron_3::Vertex*> v(P.vertices().begin(), P.vertices().end());
  Polyhedron_3::Facet* second = *std::next(P.facets().begin());
  // The stored halfedge of a face points at its first corner; following next visits the corners in
  // the given order.
  const Polyhedron_3::Halfedge* h = second->halfedge;
  EXPECT_EQ(h->vertex, v[0]);
  // A halfedge points at its target vertex, so h->next is the one running from vertex 0 to vertex
  // 2, and its opposite belongs to the first facet.
  EXPECT_EQ(h->next->vertex, v[2]);
  EXPECT_EQ(h->next->next->vertex, v[3]);
  EXPECT_EQ(h->next->next->next, h);
  // The shared edge 0-2 carries both faces.
  EXPECT_EQ(h->next->opposite->face, *P.facets().begin());
}

// Closed surfaces must come out the same whatever the order of the facets and the first corner of
// each facet.
TEST(IncrementalBuilder, ClosedSurfacesInAnyFacetOrder) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 rng(20261220);
  struct Solid {
    const char* name;
    std::size_t vertices;
    const Facets* facets;
    Counts expected;
  };
  const Solid solids[] = {{"tetrahedron", 4, &tetrahedron, {4, 12, 4}},
                          {"cube", 8, &cube, {8, 24, 6}},
                          {"octahedron", 6, &octahedron, {6, 24, 8}}};
  for (const Solid& s : solids) {
    for (int round = 0; round < 40; ++round) {
      Facets f = *s.facets;
      // A shuffled list may start with facets that touch at a single vertex, such as {0, 2, 4} and
      // {0, 3, 5} of the octahedron. The builder has to accept this and join them once the facets
      // between arrive.
      std::shuffle(f.begin(), f.end(), rng);
      // Rotation changes the first corner but keeps the cyclic order, and with it the orientation:
      // {0, 3, 1} may become {3, 1, 0}. Shuffling the corners instead would turn some facets over.
      for (auto& corners : f) std::rotate(corners.begin(), corners.begin() + rng() % corners.size(), corners.end());
      Polyhedron_3 P;
      ASSERT_FALSE(build(P, s.vertices, f, false)) << s.name << " round " << round;
      EXPECT_EQ(counts(P), s.expected) << s.name;
      EXPECT_TRUE(P.is_closed()) << s.name;
      EXPECT_TRUE(P.is_valid()) << s.name << " round " << round;
    }
  }
}

// Random facets over a few vertices: mostly non-manifold input. The builder either accepts and
// leaves a consistent surface, or flags an error and discarding restores the surface before.
TEST(IncrementalBuilder, RandomFacetsGiveConsistentSurfaceOrError) {
  std::mt19937 rng(42);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    // There are 3 to 8 vertices and 1 to 10 facets of 3 to 5 corners. Indices stay below n, so
    // errors come from the way facets meet or repeat corners, not from the range check.
    std::size_t n = 3 + rng() % 6;
    Facets facets(1 + rng() % 10);
    for (auto& f : facets) {
      f.resize(3 + rng() % 3);
      for (auto& i : f) i = rng() % n;
    }
    Polyhedron_3 P;
    // In odd rounds discarding must return to the lone triangle, in even rounds to an empty
    // surface.
    if (round % 2) add_triangle(P);
    Counts before = counts(P);
    if (build(P, n, facets, false)) {
      EXPECT_EQ(counts(P), before) << "round " << round;
      EXPECT_TRUE(P.is_valid()) << "round " << round;
    } else {
      ++accepted;
      EXPECT_TRUE(P.is_valid()) << "round " << round;
    }
  }
  EXPECT_GT(accepted, 100);  // the accepting paths were exercised too
}

// Matches the prefix of the builder's error messages byte for byte, including the blank before the
// first line feed. The reports of check_unconnected_vertices() lack that first line, so their test
// spells its text out.
const std::string head = " \nVORM::Polyhedron_incremental_builder_3<HDS>::\n";

struct Error_case {
  const char* name;
  std::size_t vertices;
  Facets facets;
  std::string message;
};

TEST(IncrementalBuilder, RejectsNonManifoldInputWithItsMessage) {
  // In the interleaved case, facets 0, 2 and 6 close a cycle around vertex 0 while facets 1 and 3
  // of the other tetrahedron are still open there, so facet 6 triggers the error and facet 7 comes
  // too late to matter. Vertex indices are relative as well: with the triangle already present,
  // index 3 of 3 new vertices is still out of range.
  const Error_case cases[] = {
      {"halfedge used twice", 4, {{0, 1, 2}, {0, 1, 3}},
       head + "lookup_halfedge(): input error: facet 1 shares a halfedge from vertex 0 to vertex 1 with facet 0.\n"},
      {"opposite orientation of a neighbour", 5, {tetrahedron[0], tetrahedron[1], tetrahedron[2], tetrahedron[3], {0, 4, 1}},
       head + "lookup_halfedge(): input error: facet 4 shares a halfedge from vertex 1 to vertex 0 with facet 1.\n"},
      {"first corner repeated", 3, {{0, 1, 0, 2}},
       head + "lookup_halfedge(): input error: facet 0 has a self intersection at vertex 0.\n"},
      {"corner repeated later", 4, {{0, 1, 2, 1, 3}},
       head + "lookup_halfedge(): input error: facet 0 has a self intersection at vertex 1.\n"},
      {"consecutive corners equal", 3, {{0, 1, 1, 2}},
       head + "lookup_halfedge(): input error: facet 0 has a self intersection at vertex 1.\n"},
      {"index equal to the vertex count", 3, {{0, 1, 3}},
       head + "add_vertex_to_facet(): vertex index 3 is out-of-range [0,2].\n"},
      {"facet of two corners", 3, {{0, 1}},
       head + "close_facet(): input error: facet 0 has less than 3 vertices.\n"},
      {"facet at the apex of a closed tetrahedron", 7,
       {tetrahedron[0], tetrahedron[1], tetrahedron[2], tetrahedron[3], {0, 4, 5}},
       head + "lookup_hole(): input error: at vertex 0 a closed surface already exists and facet 4 is "
              "nonetheless adjacent.\n             The closed cycle of facets is: 3 0 1.\n"},
      {"two tetrahedra sharing a vertex, interleaved", 7,
       {{0, 1, 2}, {0, 4, 5}, {0, 3, 1}, {0, 6, 4}, {1, 3, 2}, {4, 6, 5}, {0, 2, 3}, {0, 5, 6}},
       head + "add_vertex_to_facet(): input error: disconnected facet complexes at vertex 0:\n"
              "           involved facets are: 6 0 2 (closed cycle) and 1.\n"},
      {"pillow closing at a vertex shared with a triangle", 5, {{1, 3, 4}, {0, 2, 1}, {2, 0, 1}},
       head + "add_vertex_to_facet(): input error: disconnected facet complexes at vertex 1:\n"
              "           involved facets are: 2 1 (closed cycle) and 0.\n"},
  };
  for (const Error_case& c : cases) {
    Polyhedron_3 P;
    add_triangle(P);  // facet numbers count from the start of the surface, not of the list
    Polyhedron_incremental_builder_3 B(P.hds(), true);
    Error_capture capture;
    B.start_surface(c.vertices, c.facets.size());
    for (std::size_t i = 0; i < c.vertices; ++i) B.add_vertex(Point_3(Gmpz(long(i)), Gmpz(0), Gmpz(0)));
    // Unlike build(), this loop does not stop at the first error. The exact text comparison
    // therefore also checks that later calls add no second message.
    for (const auto& f : c.facets) {
      B.begin_facet();
      for (std::size_t i : f) B.add_vertex_to_facet(i);
      B.close_facet();
    }
    EXPECT_TRUE(B.error()) << c.name;
    EXPECT_EQ(capture.text(), c.message) << c.name;
    // Once flagged, nothing more is added.
    EXPECT_EQ(B.add_vertex(Point_3()), nullptr) << c.name;
    EXPECT_EQ(B.begin_facet(), nullptr) << c.name;
    B.discard_additions();
    // Discarding also clears the error flag, and the counts after it are those of the initial
    // triangle: 3 edges make 6 halfedges.
    EXPECT_FALSE(B.error()) << c.name;
    EXPECT_EQ(counts(P), (Counts{3, 6, 1})) << c.name;
    EXPECT_TRUE(P.is_valid()) << c.name;
  }
}

TEST(IncrementalBuilder, QuietWhenNotVerbose) {
  Polyhedron_3 P;
  Error_capture capture;
  EXPECT_TRUE(build(P, 4, {{0, 1, 2}, {0, 1, 3}}, false));
  EXPECT_TRUE(build(P, 5, {tetrahedron[0], tetrahedron[1], tetrahedron[2], tetrahedron[3], {0, 4, 1}}, false,
                    false));
  Polyhedron_incremental_builder_3 B(P.hds(), false);
  B.start_surface(1, 0);
  B.add_vertex(Point_3());
  EXPECT_TRUE(B.check_unconnected_vertices());
  EXPECT_EQ(capture.text(), "");
}

TEST(IncrementalBuilder, UnconnectedVerticesAreReportedAndRemoved) {
  Polyhedron_3 P;
  Polyhedron_incremental_builder_3 B(P.hds(), true);
  B.start_surface(6, 4);
  std::vector<Polyhedron_3::Vertex*> v;
  for (long i = 0; i < 6; ++i) v.push_back(B.add_vertex(Point_3(Gmpz(i), Gmpz(i), Gmpz(0))));
  // Vertices 1 and 4 stay unused.
  const std::size_t used[] = {0, 2, 3, 5};
  for (const auto& f : tetrahedron) {
    B.begin_facet();
    // Maps the tetrahedron's corners onto the used vertices: facet {0, 3, 1} becomes {0, 5, 2}.
    for (std::size_t i : f) B.add_vertex_to_facet(used[i]);
    B.close_facet();
  }
  Error_capture capture;
  EXPECT_TRUE(B.check_unconnected_vertices());
  EXPECT_EQ(capture.text(),
            "VORM::Polyhedron_incremental_builder_3<HDS>::\ncheck_unconnected_vertices( verb = true): vertex 1 "
            "is unconnected.\nVORM::Polyhedron_incremental_builder_3<HDS>::\ncheck_unconnected_vertices( "
            "verb = true): vertex 4 is unconnected.\n");
  EXPECT_TRUE(B.remove_isolated_vertices());
  EXPECT_EQ(counts(P), (Counts{4, 12, 4}));
  // Comparing pointers shows that removal keeps the remaining vertices in place and in order, so
  // handles from add_vertex() to them stay usable.
  std::vector<Polyhedron_3::Vertex*> left(P.vertices().begin(), P.vertices().end());
  EXPECT_EQ(left, (std::vector<Polyhedron_3::Vertex*>{v[0], v[2], v[3], v[5]}));
  EXPECT_TRUE(P.is_valid());
  EXPECT_TRUE(P.is_closed());
}

TEST(IncrementalBuilder, AbsoluteIndexingJoinsTheVerticesAlreadyPresent) {
  Polyhedron_3 P;
  add_triangle(P);
  Polyhedron_incremental_builder_3 B(P.hds(), false);
  B.start_surface(1, 1, 4, Polyhedron_incremental_builder_3::ABSOLUTE_INDEXING);
  B.add_vertex(Point_3(Gmpz(5), Gmpz(5), Gmpz(5)));  // index 3, after the triangle's 0, 1, 2
  B.begin_facet();
  for (std::size_t i : {0, 2, 3}) B.add_vertex_to_facet(i);
  ASSERT_NE(B.close_facet(), nullptr);
  // The new facet runs from 0 to 2 against the triangle's 2 to 0, so that edge is shared. The
  // edges 2-3 and 3-0 are new and add 4 halfedges to the triangle's 6.
  EXPECT_EQ(counts(P), (Counts{4, 10, 2}));
  EXPECT_EQ(P.size_of_border_halfedges(), 4u);
  EXPECT_TRUE(P.is_valid());
}

TEST(IncrementalBuilder, CapacityErrorsAtTheListLimits) {
  struct Limit_case {
    const char* name;
    std::size_t max_vertices, max_halfedges, max_faces;
    std::string message;
  };
  // The halfedge limit of 10 is reached exactly after two facets: facet 0 creates 3 edges and
  // facet 1 adds 0-3 and 3-1. Facet 2 then needs edge 3-2, which would make 12.
  const Limit_case cases[] = {
      {"vertices", 3, 100, 100, head + "add_vertex(): capacity error: more than 3 vertices added.\n"},
      {"halfedges", 100, 10, 100,
       head + "lookup_halfedge(): capacity error: more than 10 halfedges added while creating facet2.\n"},
      {"faces", 100, 100, 1, head + "begin_facet(): capacity error: more than 1 facets added.\n"},
  };
  for (const Limit_case& c : cases) {
    Polyhedron_3 P;
    P.hds().set_max_sizes(c.max_vertices, c.max_halfedges, c.max_faces);
    Error_capture capture;
    // build() looks at the error flag after closing a facet, so in the vertex case the first facet
    // is still fed after the fourth vertex was refused, and must stay silent.
    EXPECT_TRUE(build(P, 4, tetrahedron, true)) << c.name;
    EXPECT_EQ(capture.text(), c.message) << c.name;
    EXPECT_EQ(counts(P), (Counts{0, 0, 0})) << c.name;
  }
}

}  // namespace
}  // namespace VORM
