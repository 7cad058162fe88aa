/*
 * Checks point location, ray shooting and edge crossings on a spatial subdivision. A complex is
 * built either by synthesis, which supplies volumes, or by hand from vertices, edges and facets
 * alone; the locator is initialised once the complex is complete and is then queried. read() turns
 * the holder a query returns into an Answer, which the tests compare with tables, with a
 * classification taken from the coordinates, or with a scan over the items. Hand-made complexes
 * have no volumes, so the points located there are chosen on items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Locator_fixtures.h"
#include "construction/Synthesis.h"
#include "kernel/Parallel.h"
#include "kernel/Predicates.h"
#include "point_location/Locator_predicates.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "support/Closed_surface.h"

namespace VORM {
namespace {

using test::P;
using test::PH;
using test_support::Coordinates;

// What a query answered.
struct Answer {
  // Stays '-' when the holder contains none of the four kinds, which is how a shot that hits
  // nothing is recognised.
  char kind = '-';  // 'v' vertex, 'e' edge (svertex), 'f' facet (halffacet), 'c' volume
  Vertex_handle v = nullptr;
  SVertex_handle e = nullptr;
  Halffacet_handle f = nullptr;
  Volume_handle c = nullptr;
};

Answer read(const Object_handle& o) {
  Answer a;
  if (try_extract(a.v, o)) a.kind = 'v';
  else if (try_extract(a.e, o)) a.kind = 'e';
  else if (try_extract(a.f, o)) a.kind = 'f';
  else if (try_extract(a.c, o)) a.kind = 'c';
  return a;
}

// The other end of an edge is reached only through the twin, so the segment runs from e's own
// vertex to the twin's.
Segment_3 segment_of(SVertex_const_handle e) {
  return Segment_3(e->source->point, e->twin->source->point);
}

// A complex built from local pictures by the synthesis, which initialises the locator.
struct Complex {
  // The locator works on S, so S is declared first: members are destroyed in reverse order, and L
  // goes before the structure it was initialised with.
  SNC_structure S;
  SNC_point_locator_by_spatial_subdivision L;
  void synthesize() { run_synthesis(S, &L); }
  // The tests rely on the first volume in the list being the unbounded one.
  Volume_handle outer() { return S.volumes_begin(); }
};

// n×n×n unit-spaced cubes of side 2, cube (i, j, k) at [3i, 3i+2] × [3j, 3j+2] × [3k, 3k+2].
void add_cube_grid(SNC_structure& S, int n) {
  // Neighbouring cubes are 1 apart and never touch: along each axis they cover [0, 2], [3, 5], [6,
  // 8] and so on. The direct classification below depends on these extents.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        test_support::add_closed_surface(
            S, test_support::box_surface({3L * i, 3L * j, 3L * k}, {3L * i + 2, 3L * j + 2, 3L * k + 2}));
}

TEST(PointLocator, InitializeSetsVersionAndCloneCopiesNothing) {
  Complex X;
  EXPECT_EQ(X.L.version(), "");
  EXPECT_FALSE(X.L.is_initialized());
  X.synthesize();
  EXPECT_EQ(X.L.version(), "Point Locator by Spatial Subdivision (tm)");
  EXPECT_TRUE(X.L.is_initialized());
  // The caller owns the clone, hence the unique_ptr. The cast checks that the clone has the
  // concrete type and gives access to tree(), which must still be null because a clone has to be
  // initialised by itself.
  std::unique_ptr<SNC_point_locator> c(X.L.clone());
  auto* d = dynamic_cast<SNC_point_locator_by_spatial_subdivision*>(c.get());
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->is_initialized());
  EXPECT_EQ(d->tree(), nullptr);
  EXPECT_EQ(d->version(), "");
}

TEST(PointLocator, EmptyComplexLocatesTheOuterVolume) {
  Complex X;
  X.synthesize();
  // Even with no items there is one volume, and it must contain any point asked for.
  ASSERT_EQ(X.S.number_of_volumes(), 1u);
  const Answer a = read(X.L.locate(P(3, -4, 5)));
  EXPECT_EQ(a.kind, 'c');
  EXPECT_EQ(a.c, X.outer());
  EXPECT_TRUE(X.L.shoot(Ray_3(P(0, 0, 0), P(1, 0, 0)), 255).empty());
}

// The cube [0, 4]^3 and the cube [0, 8]^3 with the cavity [2, 6]^3.
TEST(PointLocator, LocateOnCubeAndCavity) {
  for (bool cavity : {false, true}) {
    Complex X;
    test_support::Surface s = test_support::box_surface({0, 0, 0}, {4, 4, 4});
    // The inner box is built with true as its last argument and bounds the cavity: the rows expect
    // (4, 4, 4) there to lie in an unmarked volume that is still not the outer one.
    if (cavity)
      s = test_support::joined(test_support::box_surface({0, 0, 0}, {8, 8, 8}),
                               test_support::box_surface({2, 2, 2}, {6, 6, 6}, true));
    test_support::add_closed_surface(X.S, s);
    X.synthesize();
    SCOPED_TRACE(cavity ? "cavity" : "cube");
    // PH(1, 0, 8, 2) is (0.5, 0, 4), on a top edge, and PH(3, 7, 0, 3) is (1, 7/3, 0), in the
    // bottom facet. For vertices, edges and facets the mark is not looked at.
    const struct {
      Point_3 p;
      char kind;
      int mark;  // for volumes: 1 marked, 0 unmarked, -1 the outer volume
    } cube_cases[] = {
        {P(4, 4, 4), 'v', 0},     {P(0, 2, 0), 'e', 0},     {PH(1, 0, 8, 2), 'e', 0},
        {P(1, 3, 4), 'f', 0},     {PH(3, 7, 0, 3), 'f', 0}, {P(1, 1, 1), 'c', 1},
        {PH(7, 7, 7, 2), 'c', 1}, {P(5, 1, 1), 'c', -1},    {P(-1, -1, -1), 'c', -1},
        {P(2, 2, 9), 'c', -1},
    };
    // PH(13, 4, 4, 2) is (6.5, 2, 2): past the cavity's wall at x = 6 and before the outer wall at
    // x = 8, so in the marked solid.
    const struct {
      Point_3 p;
      char kind;
      int mark;
    } cavity_cases[] = {
        {P(4, 4, 4), 'c', 0},  {P(3, 5, 3), 'c', 0}, {P(1, 1, 1), 'c', 1}, {P(7, 4, 4), 'c', 1},
        {P(6, 6, 6), 'v', 0},  {P(2, 4, 2), 'e', 0}, {P(2, 3, 5), 'f', 0}, {P(9, 4, 4), 'c', -1},
        {P(8, 8, 8), 'v', 0},  {PH(13, 4, 4, 2), 'c', 1},
    };
    // A failed assertion returns from the lambda only, so one wrong kind skips the rest of that
    // point's checks and the remaining rows still run.
    auto check = [&](const Point_3& p, char kind, int mark) {
      const Answer a = read(X.L.locate(p));
      ASSERT_EQ(a.kind, kind) << p;
      switch (kind) {
        case 'v': EXPECT_EQ(a.v->point, p); break;
        case 'e': EXPECT_TRUE(segment_contains(Segment_3(a.e->source->point, a.e->twin->source->point), p)); break;
        case 'f': EXPECT_TRUE(facet_contains(a.f, p)); break;
        default:
          if (mark < 0) {
            EXPECT_EQ(a.c, X.outer()) << p;
          } else {
            EXPECT_NE(a.c, X.outer()) << p;
            EXPECT_EQ(a.c->mark, mark == 1) << p;
          }
      }
    };
    if (cavity) {
      for (const auto& c : cavity_cases) check(c.p, c.kind, c.mark);
    } else {
      for (const auto& c : cube_cases) check(c.p, c.kind, c.mark);
    }
  }
}

// A plate [0,10]×[0,10]×[5,6] above a small cube [4,6]×[4,6]×[0,1]. From a point inside the
// plate the nearest vertex of its leaf is a top corner of the small cube, below the plate's lower
// facet: the answer must come from that facet (the plate's volume), not from the corner's
// sphere map (which would say outside).
TEST(PointLocator, NearestVertexBehindAFacet) {
  Complex X;
  test_support::add_closed_surface(X.S, test_support::box_surface({0, 0, 5}, {10, 10, 6}));
  test_support::add_closed_surface(X.S, test_support::box_surface({4, 4, 0}, {6, 6, 1}));
  X.synthesize();
  const Point_3 p = PH(10, 10, 11, 2);  // (5, 5, 5.5)
  // The walk's first target: the nearest vertex of p's leaf lies below the plate.
  const Subdivision_tree::Leaf leaf = X.L.tree()->leaf_of_point(p);
  // Repeats the nearest-vertex choice over the leaf's entries. A top corner such as (4, 4, 1) is
  // at squared distance 1 + 1 + 20.25 = 22.25 from p, a lower plate corner such as (0, 0, 5) at 25
  // + 25 + 0.25 = 50.25. The four top corners tie, and any of them will do.
  Vertex_handle nearest = nullptr;
  for (Tree_entry x : X.L.tree()->entries(leaf))
    if (x.is_vertex() && (nearest == nullptr || compare_squared_distance(p, x.vertex()->point, p,
                                                                         nearest->point) < 0))
      nearest = x.vertex();
  ASSERT_NE(nearest, nullptr);
  // Guards the premise of the test: if another way of splitting space left the small cube's top
  // corners out of p's leaf, the locate below would no longer exercise the intended case, and this
  // line says so.
  ASSERT_EQ(compare(nearest->point.hz(), Gmpz(1)), 0) << nearest->point;
  const Answer a = read(X.L.locate(p));
  ASSERT_EQ(a.kind, 'c');
  EXPECT_TRUE(a.c->mark);
  EXPECT_NE(a.c, X.outer());
}

// Random rational points against a grid of cubes, classified directly from the coordinates.
TEST(PointLocator, LocateAgreesWithDirectClassificationOnACubeGrid) {
  Complex X;
  add_cube_grid(X.S, 3);
  X.synthesize();
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> num(-4, 38);
  std::uniform_int_distribution<int> den(1, 4);
  // Per axis: -1 outside every cube's extent, 0 on a cube's face level, 1 strictly inside one.
  auto axis_class = [](const Gmpz& n, const Gmpz& w) {
    // Compares n with the bounds multiplied by w, which avoids a division but needs w > 0. For 7/2
    // the second cube's bounds become 6 and 10, and 7 lies between them, so the result is 1; 5/2
    // falls between 4 and 6, in the gap, and gives -1.
    for (int i = 0; i < 3; ++i) {
      const Gmpz lo(3 * i), hi(3 * i + 2);
      const int a = compare(n, lo * w), b = compare(n, hi * w);
      if (a == 0 || b == 0) return 0;
      if (a > 0 && b < 0) return 1;
    }
    return -1;
  };
  int counts[4] = {0, 0, 0, 0};
  for (int q = 0; q < 3000; ++q) {
    const long w = den(rng);
    // Snap about half the coordinates to the cube levels so that boundary points are common.
    auto coord = [&]() {
      // The levels are 0, 2, 3, 5, 6 and 8. Multiplying by w cancels the point's weight, so the
      // coordinate lands exactly on the level whatever the denominator.
      if (rng() % 2 == 0) return Gmpz(static_cast<long>(3 * (rng() % 3) + 2 * (rng() % 2)) * w);
      // Divided by w this is about num / 4, from -1 to 9.5, plus up to 2 / w, so the points cover
      // the grid and some space around it.
      return Gmpz(num(rng) * w / 4 + static_cast<long>(rng() % 3));
    };
    const Point_3 p(coord(), coord(), coord(), Gmpz(w));
    int inside = 0, on = 0, out = 0;
    for (int k = 0; k < 3; ++k) {
      const int c = axis_class(p.homogeneous(k), p.hw());
      inside += c == 1;
      on += c == 0;
      out += c == -1;
    }
    const Answer a = read(X.L.locate(p));
    // One axis outside is enough to put the point outside, even when the others are on a face
    // level: (2, 1, 2.5) lies in the gap between two cubes. This case therefore has to be tested
    // before the on count.
    if (out > 0) {
      ASSERT_EQ(a.kind, 'c') << p;
      EXPECT_EQ(a.c, X.outer()) << p;
      // Slot 3 counts volume answers, inside and outside together; slots 0 to 2 count facets,
      // edges and vertices.
      ++counts[3];
    } else if (on == 0) {
      ASSERT_EQ(a.kind, 'c') << p;
      EXPECT_TRUE(a.c->mark) << p;
      ++counts[3];
    } else {
      // With no axis outside, the number of axes on a face level decides the kind: (2, 1, 1) is in
      // a facet, (2, 5, 1) on an edge and (2, 5, 8) at a vertex.
      const char expected = on == 1 ? 'f' : on == 2 ? 'e' : 'v';
      ASSERT_EQ(a.kind, expected) << p;
      if (expected == 'v') {
        EXPECT_EQ(a.v->point, p);
      }
      if (expected == 'e') {
        EXPECT_TRUE(segment_contains(Segment_3(a.e->source->point, a.e->twin->source->point), p));
      }
      if (expected == 'f') {
        EXPECT_TRUE(facet_contains(a.f, p));
      }
      ++counts[on - 1];
    }
  }
  for (int c : counts) EXPECT_GT(c, 20);  // every kind of answer was exercised
}

// Queries on one locator from several threads at once answer as one thread does: points with
// several denominators, so that the nearest-vertex search computes with its scratch numbers.
TEST(PointLocator, ConcurrentLocateAgreesWithSequentialLocate) {
  Complex X;
  add_cube_grid(X.S, 3);
  X.synthesize();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> num(-20, 160);
  std::uniform_int_distribution<int> den(1, 5);
  std::vector<Point_3> points;
  for (int q = 0; q < 4000; ++q)
    points.emplace_back(Gmpz(num(rng)), Gmpz(num(rng)), Gmpz(num(rng)), Gmpz(den(rng)));
  std::vector<Object_handle> expected;
  for (const Point_3& p : points) expected.push_back(X.L.locate(p));
  constexpr std::size_t per_chunk = 16;
  // Sized before the threads start, so each chunk writes only its own slots and no lock is needed.
  std::vector<Object_handle> got(points.size());
  parallel::for_each_chunk(
      parallel::chunk_count(points.size(), per_chunk),
      [&](std::size_t chunk) {
        // The bound is clamped in case the last chunk is short; 4000 points in chunks of 16 make
        // exactly 250 full ones.
        const std::size_t end = std::min(points.size(), (chunk + 1) * per_chunk);
        for (std::size_t i = chunk * per_chunk; i < end; ++i) got[i] = X.L.locate(points[i]);
      },
      4);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Answer a = read(got[i]), b = read(expected[i]);
    ASSERT_EQ(a.kind, b.kind) << points[i];
    // Asks for the same item, not just the same kind, so the choice made by locate must not depend
    // on what other threads are doing.
    EXPECT_TRUE(a.v == b.v && a.e == b.e && a.f == b.f && a.c == b.c) << points[i];
  }
}

TEST(PointLocator, LocateOnNonSolidComplexes) {
  Complex X;
  test_support::Flat_complex fc;
  // A square facet with a square hole in z = 0, an isolated vertex inside it, and apart from it
  // an isolated vertex and an isolated edge.
  fc.points = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}, {3, 3, 0}, {3, 6, 0}, {6, 6, 0}, {6, 3, 0}, {1, 8, 0}};
  // The numbers index fc.points: 0 to 3 form the outer cycle, 4 to 7 the hole, and entry 8 in
  // loops is the isolated vertex (1, 8, 0).
  fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}}}};
  fc.loops = {8};
  test_support::add_flat_complex(X.S, fc);
  test_support::add_isolated_vertex(X.S, {20, 20, 20});
  test_support::add_isolated_edge(X.S, {30, 0, 0}, {30, 8, 4});
  X.synthesize();
  // Nothing here encloses space, so the points above, below and in the hole of the facet all
  // belong to the outer volume.
  ASSERT_EQ(X.S.number_of_volumes(), 1u);
  const struct {
    Point_3 p;
    char kind;
    const char* what;
  } cases[] = {
      {P(1, 1, 0), 'f', "facet interior"},
      {P(4, 4, 0), 'c', "in the hole"},
      {P(3, 4, 0), 'e', "on the hole's boundary"},
      {P(6, 6, 0), 'v', "at a hole corner"},
      {P(1, 8, 0), 'v', "the isolated vertex in the facet"},
      {P(1, 1, 1), 'c', "above the facet"},
      {P(1, 1, -1), 'c', "below the facet"},
      {P(20, 20, 20), 'v', "the isolated vertex"},
      {P(20, 20, 21), 'c', "next to the isolated vertex"},
      {P(30, 4, 2), 'e', "on the isolated edge"},
      {P(30, 4, 3), 'c', "next to the isolated edge"},
      {P(31, 4, 2), 'c', "beside the isolated edge"},
  };
  for (const auto& c : cases) {
    const Answer a = read(X.L.locate(c.p));
    ASSERT_EQ(a.kind, c.kind) << c.what;
    if (c.kind == 'c') {
      EXPECT_EQ(a.c, X.outer()) << c.what;
    }
    if (c.kind == 'v') {
      EXPECT_EQ(a.v->point, c.p) << c.what;
    }
  }
}

TEST(PointLocator, ShootOnACube) {
  Complex X;
  test_support::add_closed_surface(X.S, test_support::box_surface({0, 0, 0}, {4, 4, 4}));
  test_support::add_closed_surface(X.S, test_support::box_surface({10, 0, 0}, {12, 4, 4}));
  X.synthesize();
  // A hit excludes the ray's source, so the ray from (0, 0, 0) along the x axis answers (4, 0, 0),
  // and the edge it runs along is not reported. The edges-only ray from (5, 0, 0) touches an
  // edge's end at (10, 0, 0) and then overlaps an edge, and neither counts as a hit.
  const struct {
    Ray_3 r;
    // Bit 1 admits vertices, 2 edges and 4 facets; 255 contains all three.
    int mask;
    char kind;
    Point_3 at;  // the vertex, or a point of the edge or facet hit
    const char* what;
  } cases[] = {
      {Ray_3(P(1, 1, 1), P(2, 1, 1)), 255, 'f', P(4, 1, 1), "from inside through a facet"},
      {Ray_3(P(0, 0, 0), P(1, 0, 0)), 255, 'v', P(4, 0, 0), "from a vertex along an edge"},
      {Ray_3(P(0, 0, 0), P(1, 1, 1)), 255, 'v', P(4, 4, 4), "from a vertex along a diagonal"},
      {Ray_3(P(-1, 4, 2), P(0, 4, 2)), 255, 'e', P(0, 4, 2), "onto an edge"},
      {Ray_3(P(-1, 4, 2), P(0, 4, 2)), 4, '-', P(0, 0, 0), "onto an edge, facets only"},
      {Ray_3(P(-1, 1, 1), P(0, 1, 1)), 4, 'f', P(0, 1, 1), "facets only"},
      {Ray_3(P(5, 1, 1), P(6, 1, 1)), 255, 'f', P(10, 1, 1), "between the cubes"},
      {Ray_3(P(5, 0, 0), P(6, 0, 0)), 2, '-', P(0, 0, 0), "edges only, onto a vertex"},
      {Ray_3(P(5, 0, 0), P(6, 0, 0)), 1, 'v', P(10, 0, 0), "vertices only"},
      {Ray_3(P(4, 4, 4), P(6, 6, 6)), 255, '-', P(0, 0, 0), "from a vertex away from everything"},
      {Ray_3(P(-4, -2, 0), P(-2, -1, 0)), 255, 'v', P(0, 0, 0), "grazing the corner"},
  };
  for (const auto& c : cases) {
    const Answer a = read(X.L.shoot(c.r, c.mask));
    ASSERT_EQ(a.kind, c.kind) << c.what;
    if (c.kind == 'v') {
      EXPECT_EQ(a.v->point, c.at) << c.what;
    }
    if (c.kind == 'e') {
      EXPECT_TRUE(segment_contains(segment_of(a.e), c.at)) << c.what;
    }
    if (c.kind == 'f') {
      EXPECT_TRUE(facet_contains(a.f, c.at)) << c.what;
    }
  }
}

// The point where a shot answer was hit.
Point_3 hit_point(const Answer& a, const Ray_3& r) {
  // An edge or facet answer does not carry its hit point, so it is computed again from the ray,
  // and the expectations also confirm that the ray really crosses the reported item. Call it only
  // for an answer that hit something.
  Point_3 q;
  if (a.kind == 'v') q = a.v->point;
  if (a.kind == 'e') {
    EXPECT_TRUE(internal_intersection(r, segment_of(a.e), q));
  }
  if (a.kind == 'f') {
    EXPECT_TRUE(internal_intersection(r, a.f, q));
  }
  return q;
}

// Shots, crossings and boundary locations on seeded random complexes, against a scan of every
// item. Hits at equal distance may be reported as any of the items there.
TEST(PointLocator, QueriesAgreeWithAFullScanOnRandomComplexes) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    test::Random_complex R;
    // Even seeds put 60 vertices on 5 x 5 x 5 = 125 grid points, which forces many degenerate
    // positions; odd seeds use 11 x 11 x 11 = 1331 points and are sparser.
    const int grid = seed % 2 == 0 ? 4 : 10;
    test::make_random_complex(R, seed, 60, 50, 30, grid);
    SNC_point_locator_by_spatial_subdivision L;
    // The locator is initialised directly, without synthesis, and only after the complex is
    // complete, since items added later would not be part of this initialisation.
    L.initialize(&R.H.S);
    std::mt19937 rng(seed + 100);
    std::uniform_int_distribution<int> coord(0, grid);
    std::uniform_int_distribution<int> step(-3, 3);

    for (int q = 0; q < 150; ++q) {
      // Every third ray starts at a vertex, to exercise the rule that the source is not a hit.
      const Point_3 s = q % 3 == 0 ? R.vertices[rng() % R.vertices.size()]->point
                                   : P(coord(rng), coord(rng), coord(rng));
      // Drawn again until it differs from s, because a zero step would leave the ray without a
      // direction.
      Point_3 t = s;
      while (t == s) t = Point_3(s.hx() + step(rng), s.hy() + step(rng), s.hz() + step(rng));
      const Ray_3 r(s, t);
      // Every fourth query takes a mask from 1 to 7, so that at least one kind is always admitted;
      // the others admit everything.
      const int mask = q % 4 == 0 ? 1 + static_cast<int>(rng() % 7) : 255;
      bool any = false;
      Point_3 best;
      auto consider = [&](const Point_3& x) {
        // The test of any has to come first, as best holds no hit until one has been recorded.
        if (!any || compare_squared_distance(s, x, s, best) < 0) best = x;
        any = true;
      };
      Point_3 x;
      // The vertex scan leaves out vertices at s explicitly; for edges and facets the predicates
      // already refuse a contact at the source.
      if (mask & 1)
        for (Vertex_handle v : R.vertices)
          if (v->point != s && r.has_on(v->point)) consider(v->point);
      if (mask & 2)
        for (SVertex_handle e : R.edges)
          if (internal_intersection(r, segment_of(e), x)) consider(x);
      if (mask & 4)
        for (Halffacet_handle f : R.facets)
          if (internal_intersection(r, f, x)) consider(x);
      const Answer a = read(L.shoot(r, mask));
      ASSERT_EQ(a.kind != '-', any) << r;
      if (!any) continue;
      EXPECT_EQ(compare_squared_distance(s, hit_point(a, r), s, best), 0) << r;
      if (a.kind == 'v') {
        EXPECT_TRUE(mask & 1);
      }
      if (a.kind == 'e') {
        EXPECT_TRUE(mask & 2);
      }
      if (a.kind == 'f') {
        EXPECT_TRUE(mask & 4);
      }
    }

    struct Recorder : Intersection_call_back {
      // Items are kept as plain addresses, so edges and facets fit in one list and can be compared
      // with the handles from the scan.
      std::vector<std::pair<const void*, Point_3>> got;
      SVertex_handle query = nullptr;
      void operator()(SVertex_handle e, const Object_handle& item, const Point_3& p) override {
        // The callback must receive the svertex that was passed in, not its twin.
        EXPECT_EQ(e, query);
        EXPECT_EQ(reduce_by_gcd(p), p) << "reported points are reduced";
        got.push_back({item.raw(), p});
      }
    };
    for (int variant = 0; variant < 3; ++variant) {
      // Variant 0 asks for edges, 1 for facets and 2 for both, and the scan below follows the same
      // choice.
      const bool edges = variant != 1, facets = variant != 0;
      for (SVertex_handle e : R.edges) {
        Recorder cb;
        cb.query = e;
        if (variant == 0) L.crossings_with_edges(e, cb);
        if (variant == 1) L.crossings_with_facets(e, cb);
        if (variant == 2) L.crossings_with_edges_and_facets(e, cb);
        std::vector<std::pair<const void*, Point_3>> expected;
        const Segment_3 se = segment_of(e);
        Point_3 x;
        // The query edge needs no special treatment in the scan, since a segment does not cross
        // itself.
        if (edges)
          for (SVertex_handle g : R.edges)
            if (internal_intersection(se, segment_of(g), x)) expected.push_back({g, x});
        if (facets)
          for (Halffacet_handle f : R.facets)
            if (internal_intersection(se, f, x)) expected.push_back({f, x});
        // The order of the reports is left open: the sizes must agree and each report must occur
        // in the scan's list with the same point.
        ASSERT_EQ(cb.got.size(), expected.size());
        for (const auto& g : cb.got) {
          const bool found = std::any_of(expected.begin(), expected.end(), [&](const auto& y) {
            return y.first == g.first && y.second == g.second;
          });
          EXPECT_TRUE(found);
        }
      }
    }

    // Points on items: the answer is an item containing the point, a vertex when there is one.
    for (int q = 0; q < 150; ++q) {
      Point_3 p;
      const int which = q % 3;
      if (which == 0) {
        p = R.vertices[rng() % R.vertices.size()]->point;
      } else if (which == 1) {
        const Segment_3 se = segment_of(R.edges[rng() % R.edges.size()]);
        // k runs from 1 to 4, so the point (k * source + (5 - k) * target) / 5 lies strictly
        // between the ends; k = 1 is four fifths of the way to the target.
        const long k = 1 + static_cast<long>(rng() % 4);
        p = Point_3(se.source().hx() * k + se.target().hx() * (5 - k),
                    se.source().hy() * k + se.target().hy() * (5 - k),
                    se.source().hz() * k + se.target().hz() * (5 - k), Gmpz(5));
      } else {
        Halffacet_handle f = R.facets[rng() % R.facets.size()];
        std::vector<Point_3> corners;
        SHalfedge_handle e0 = nullptr;
        try_extract(e0, f->cycle_entries.front());
        // corners.empty() lets the first pass through, when e still equals e0; after that,
        // returning to e0 ends the walk around the cycle.
        for (SHalfedge_handle e = e0; corners.empty() || e != e0; e = e->next)
          corners.push_back(e->source->source->point);
        // The weights 1, 2 and 3 add up to the denominator 6 and are all positive, so the point is
        // strictly inside the triangle.
        p = Point_3(corners[0].hx() + corners[1].hx() * 2 + corners[2].hx() * 3,
                    corners[0].hy() + corners[1].hy() * 2 + corners[2].hy() * 3,
                    corners[0].hz() + corners[1].hz() * 2 + corners[2].hz() * 3, Gmpz(6));
      }
      bool at_vertex = false;
      // A point picked on an edge or facet can coincide with an unrelated vertex on the small
      // grid, and then the vertex is the required answer.
      for (Vertex_handle v : R.vertices) at_vertex = at_vertex || v->point == p;
      const Answer a = read(L.locate(p));
      if (at_vertex) {
        ASSERT_EQ(a.kind, 'v') << p;
        // Several vertices may share this position, so points are compared and not handles.
        EXPECT_EQ(a.v->point, p);
      } else if (a.kind == 'e') {
        EXPECT_TRUE(segment_contains(segment_of(a.e), p)) << p;
      } else {
        ASSERT_EQ(a.kind, 'f') << p << " lies on an item";
        EXPECT_TRUE(facet_contains(a.f, p)) << p;
      }
    }
  }
}

// Small cases for crossings: shared endpoints, collinear overlaps and an edge ending
// on a facet's plane are no crossings; the query edge is never reported.
TEST(PointLocator, CrossingsSkipTouchingAndOverlappingItems) {
  test::Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 0), b = H.vertex(4, 4, 0), c = H.vertex(4, 0, 0),
                d = H.vertex(0, 4, 0), e = H.vertex(6, 6, 0), f = H.vertex(2, 2, 0),
                g = H.vertex(8, 0, 0);
  SVertex_handle query = H.edge(a, b);
  // Runs from (4, 0, 0) to (0, 4, 0) and meets the query at its midpoint (2, 2, 0).
  SVertex_handle crossing = H.edge(c, d);
  H.edge(b, g);        // shares an endpoint
  H.edge(f, e);        // collinear, overlapping
  H.edge(a, c);        // shares the other endpoint
  Vertex_handle p = H.vertex(-1, -1, 4), q = H.vertex(5, -1, 4), r = H.vertex(5, 5, 4),
                s = H.vertex(-1, 5, 4);
  // Lies in z = 4, parallel to the query edge, so it must not be reported.
  Halffacet_handle above = H.facet({p, q, r, s});
  Vertex_handle t = H.vertex(1, 3, -2), u = H.vertex(3, 1, -2), w = H.vertex(3, 1, 2),
                z = H.vertex(1, 3, 2);
  Halffacet_handle across = H.facet({t, u, w, z});  // the plane x + y = 4, crossed at (2, 2, 0)
  Vertex_handle k0 = H.vertex(4, 4, -3), k1 = H.vertex(9, 4, -3), k2 = H.vertex(9, 4, 3),
                k3 = H.vertex(4, 4, 3);
  H.facet({k0, k1, k2, k3});  // the plane y = 4 through the query's end
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  struct Recorder : Intersection_call_back {
    std::vector<std::pair<const void*, Point_3>> got;
    void operator()(SVertex_handle, const Object_handle& item, const Point_3& x) override {
      got.push_back({item.raw(), x});
    }
  } cb;
  L.crossings_with_edges_and_facets(query, cb);
  ASSERT_EQ(cb.got.size(), 2u);
  // Both crossings are at the same point and may be reported in either order, so the edge is moved
  // to the front before the entries are checked by index.
  std::stable_partition(cb.got.begin(), cb.got.end(), [&](const auto& x) { return x.first == crossing; });
  EXPECT_EQ(cb.got[0].first, crossing);
  EXPECT_EQ(cb.got[0].second, P(2, 2, 0));
  EXPECT_EQ(cb.got[1].first, across);
  EXPECT_EQ(cb.got[1].second, P(2, 2, 0));
  EXPECT_NE(cb.got[1].first, above);
  // The query's own svertex is stored; the edge does not cross itself.
  Recorder own;
  L.crossings_with_edges(query, own);
  // Facets are not asked for this time, which leaves the edge from c to d as the single crossing.
  EXPECT_EQ(own.got.size(), 1u);
}

}  // namespace
}  // namespace VORM
