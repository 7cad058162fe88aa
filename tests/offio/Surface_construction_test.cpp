// The solid bounded by a closed surface: facet planes, fan sphere maps, the whole construction and
// the surfaces it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Offio_support.h"
#include "construction/Nef_from_surface.h"
#include "construction/Synthesis.h"
#include "kernel/Stream_mode.h"
#include "snc/SNC_const_decorator.h"
#include "snc/SNC_validity.h"
#include "support/Closed_surface.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM {
namespace {

using namespace offio_test;

struct Normal_case {
  const char* name;
  std::string off;  // empty: the triangle (0, 0, 0), (2, 0, 0), (0, 2, 0), every weight 2
  long hx, hy, hz, hw;
};

TEST(Facet_planes, NewellNormalIsExactAndHomogeneous) {
  const Normal_case cases[] = {
      {"counter-clockwise triangle", "OFF 3 1 0  0 0 0  1 0 0  0 1 0  3 0 1 2", 0, 0, 1, 1},
      {"reversed triangle", "OFF 3 1 0  0 0 0  1 0 0  0 1 0  3 0 2 1", 0, 0, -1, 1},
      // Each term is kept over (2·2)², so three terms multiply the weight up to 16³.
      {"weights 2", "", 0, 0, 4096, 4096},
      {"rectangle", "OFF 4 1 0  0 0 5  4 0 5  4 3 5  0 3 5  4 0 1 2 3", 0, 0, 24, 1},
  };
  for (const Normal_case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyhedron_3 P;
    if (c.off.empty()) {
      // Built directly: the OFF reader would reduce the weights.
      const Gmpz o(0), two(2);
      build_surface(P, {Point_3(o, o, o, two), Point_3(two, o, o, two), Point_3(o, two, o, two)}, {{0, 1, 2}});
    } else {
      ASSERT_TRUE(read_surface_text(c.off, P));
    }
    const Vector_3 n = newell_normal(**P.facets().begin());
    EXPECT_EQ(n.hx(), Gmpz(c.hx));
    EXPECT_EQ(n.hy(), Gmpz(c.hy));
    EXPECT_EQ(n.hz(), Gmpz(c.hz));
    EXPECT_EQ(n.hw(), Gmpz(c.hw));
  }
}

TEST(Facet_planes, PlanePassesThroughTheStoredCornerWithTheNormal) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_text("OFF 4 1 0  0 0 5  4 0 5  4 3 5  0 3 5  4 0 1 2 3", P));
  std::ostringstream err;
  EXPECT_EQ(compute_facet_planes(P, err), 0u);
  EXPECT_EQ(err.str(), "");
  const Plane_3& h = (*P.facets().begin())->plane;
  EXPECT_EQ(h.a(), Gmpz(0));
  EXPECT_EQ(h.b(), Gmpz(0));
  EXPECT_EQ(h.c(), Gmpz(24));
  EXPECT_EQ(h.d(), Gmpz(-120));
}

// The plane is summed in machine integers while every value fits and exactly otherwise: the
// rectangle scaled by 2^k gives (0, 0, 24·s², -120·s³) on either side of each limit (corners,
// normal and offset beyond 64 bits in turn).
TEST(Facet_planes, CoefficientsAreExactAcrossMachineIntegerLimits) {
  for (const int k : {0, 10, 20, 40, 62}) {
    SCOPED_TRACE(k);
    Gmpz scale(1);
    for (int i = 0; i < k; ++i) scale *= 2L;
    const Gmpz o(0), x = Gmpz(4) * scale, y = Gmpz(3) * scale, z = Gmpz(5) * scale;
    Polyhedron_3 P;
    build_surface(P, {Point_3(o, o, z), Point_3(x, o, z), Point_3(x, y, z), Point_3(o, y, z)},
                  {{0, 1, 2, 3}});
    std::ostringstream err;
    EXPECT_EQ(compute_facet_planes(P, err), 0u);
    const Plane_3& h = (*P.facets().begin())->plane;
    EXPECT_EQ(h.a(), o);
    EXPECT_EQ(h.b(), o);
    EXPECT_EQ(h.c(), Gmpz(24) * scale * scale);
    EXPECT_EQ(h.d(), Gmpz(-120) * scale * scale * scale);
  }
}

// The local pictures of the tetrahedron: each corner is a loop of three svertices (towards its
// three neighbours) and three shalfedge pairs, the inside marked sface bounded by shalfedges on
// the circles of the three incident facets' inner sides.
TEST(Surface_sphere_maps, TetrahedronFansBeforeSynthesis) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_file(example_path("tetrahedron.off"), P));
  std::ostringstream err;
  ASSERT_EQ(compute_facet_planes(P, err), 0u);
  SNC_structure S;
  build_surface_sphere_maps(S, P, err);
  EXPECT_EQ(err.str(), "");
  ASSERT_EQ(S.number_of_vertices(), 4u);
  EXPECT_EQ(S.number_of_svertices(), 12u);
  EXPECT_EQ(S.number_of_shalfedges(), 24u);
  EXPECT_EQ(S.number_of_sfaces(), 8u);
  EXPECT_EQ(S.number_of_halffacets(), 0u);
  EXPECT_EQ(S.number_of_volumes(), 0u);

  const std::vector<Point_3> corners = {Point_3(0, 0, 0), Point_3(1, 0, 0), Point_3(0, 1, 0),
                                        Point_3(0, 0, 1)};
  // The inner circle of each facet: the opposite of its outward normal.
  std::vector<Great_circle> inner;
  for (const Polyhedron_3::Facet* f : P.facets()) inner.push_back(Great_circle(f->plane.opposite()));

  for (Vertex_handle v : S.vertices()) {
    SCOPED_TRACE(::testing::Message() << v->point);
    EXPECT_TRUE(v->mark);
    auto svs = SNC_const_decorator::svertices_of(v);
    auto ses = SNC_const_decorator::shalfedges_of(v);
    auto sfs = SNC_const_decorator::sfaces_of(v);
    EXPECT_EQ(std::distance(svs.begin(), svs.end()), 3);
    EXPECT_EQ(std::distance(ses.begin(), ses.end()), 6);
    ASSERT_EQ(std::distance(sfs.begin(), sfs.end()), 2);
    SFace_handle fint = v->sfs;
    SFace_handle fext = v->sfe;
    EXPECT_TRUE(fint->mark);
    EXPECT_FALSE(fext->mark);

    // Every svertex points at another corner, each corner once.
    std::set<std::size_t> targets;
    for (SVertex_handle s : svs) {
      EXPECT_TRUE(s->mark);
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector_3 d = corners[i] - v->point;
        if (!d.is_zero() && Spherical_point(s->point) == Spherical_point(d.hx(), d.hy(), d.hz()))
          targets.insert(i);
      }
    }
    EXPECT_EQ(targets.size(), 3u);

    // The inside cycle: three marked shalfedges on three distinct inner facet circles, closed by
    // snext, their twins bounding the outside.
    ASSERT_EQ(fint->cycle_entries.size(), 1u);
    ASSERT_EQ(fext->cycle_entries.size(), 1u);
    SHalfedge_handle e = SNC_navigation::as_shalfedge(fint->cycle_entries.front());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(SNC_navigation::as_shalfedge(fext->cycle_entries.front()), e->twin);
    std::set<std::size_t> circles;
    std::size_t length = 0;
    for (SHalfedge_handle x : SNC_navigation::sface_cycle(e)) {
      ++length;
      EXPECT_EQ(x->sface, fint);
      EXPECT_EQ(x->twin->sface, fext);
      EXPECT_TRUE(x->mark);
      EXPECT_EQ(x->snext->sprev, x);
      EXPECT_EQ(x->snext->source, x->twin->source);
      EXPECT_EQ(x->twin->circle, x->circle.opposite());
      auto it = std::find(inner.begin(), inner.end(), x->circle);
      ASSERT_NE(it, inner.end());
      circles.insert(static_cast<std::size_t>(it - inner.begin()));
    }
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(circles.size(), 3u);
  }
}

struct Solid_case {
  const char* file;
  std::size_t vertices, edges, facets, volumes;
  std::vector<bool> volume_marks;
};

TEST(Nef_from_surface, ExampleSolidsAreSynthesisedSimplifiedAndValid) {
  const Solid_case cases[] = {
      {"tetrahedron.off", 4, 6, 4, 2, {false, true}},
      {"cube.off", 8, 12, 6, 2, {false, true}},
      // Two coplanar triangles per square merge into one facet; their diagonal edge goes.
      {"cube_triangles.off", 8, 12, 6, 2, {false, true}},
      {"l_prism.off", 12, 18, 8, 2, {false, true}},
      // Top and bottom become one facet each, with a hole; the cutting edges go.
      {"square_ring.off", 16, 24, 10, 2, {false, true}},
      // Outer space, the material between the two shells, the cavity.
      {"cube_with_cavity.off", 16, 24, 12, 3, {false, true, false}},
  };
  for (const Solid_case& c : cases) {
    SCOPED_TRACE(c.file);
    Polyhedron_3 P;
    ASSERT_TRUE(read_surface_file(example_path(c.file), P));
    const Nef_polyhedron_3 N(P);
    EXPECT_EQ(N.number_of_vertices(), c.vertices);
    EXPECT_EQ(N.number_of_edges(), c.edges);
    EXPECT_EQ(N.number_of_facets(), c.facets);
    ASSERT_EQ(N.number_of_volumes(), c.volumes);
    std::vector<bool> marks;
    for (Volume_const_handle v : N.snc().volumes()) marks.push_back(v->mark);
    EXPECT_EQ(marks, c.volume_marks);
    std::ostringstream narration;
    EXPECT_TRUE(N.is_valid(true, 0, narration)) << narration.str();
  }
}

TEST(Nef_from_surface, SimplifiedComplexGetsAFreshLocator) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_file(example_path("cube_triangles.off"), P));
  Nef_polyhedron_3 N;
  Surface_check check;
  ASSERT_TRUE(make_nef_from_surface(P, N, check, std::cerr));
  // The surface was released once its sphere maps were in the complex.
  EXPECT_TRUE(P.empty());
  // The centre of the cube lies in the solid; the centre of a face on one of the six facets that
  // survived simplification.
  Volume_handle c = nullptr;
  ASSERT_TRUE(try_extract(c, N.point_locator()->locate(Point_3(1, 1, 1, 2))));
  EXPECT_TRUE(c->mark);
  Halffacet_handle f = nullptr;
  ASSERT_TRUE(try_extract(f, N.point_locator()->locate(Point_3(1, 1, 0, 2))));
  bool alive = false;
  for (Halffacet_handle g : N.snc().halffacets()) alive = alive || g == f;
  EXPECT_TRUE(alive);
}

struct Collinear_case {
  const char* file;
  std::size_t facet;
  std::string messages;
};

// The zero normal is reported once while the planes are computed; then, at every corner whose fan
// steps across the facet before the closing step, "wrong cycle " with the corners of the corner's
// stored face. In the first file the facet is the stored face at its three corners (the first one
// each fan crosses); in the second it closes the fan of (1,0,0), which stays silent.
// Surface vertices on no facet get no complex vertex: the check of the paired edges must still
// find the complex vertex made for the far end of every edge, whichever vertices are unused.
TEST(Nef_from_surface, VerticesOnNoFacetLeaveTheEdgeCheckInStep) {
  const std::vector<std::vector<std::size_t>> facets = {{1, 3, 4}, {1, 5, 3}, {1, 4, 5}, {3, 5, 4}};
  Polyhedron_3 P;
  build_surface(P,
                {Point_3(7, 7, 7), Point_3(0, 0, 0), Point_3(8, 8, 8), Point_3(0, 1, 0),
                 Point_3(1, 0, 0), Point_3(0, 0, 1), Point_3(9, 9, 9)},
                facets);
  Nef_polyhedron_3 N;
  Surface_check check;
  ASSERT_TRUE(make_nef_from_surface(P, N, check, std::cerr)) << check.describe();
  EXPECT_EQ(N.number_of_vertices(), 4u);
  EXPECT_EQ(N.number_of_halffacets(), 8u);
  std::ostringstream narration;
  EXPECT_TRUE(N.is_valid(true, 0, narration)) << narration.str();
}

TEST(Nef_from_surface, CollinearFacetIsReportedWhereAFanCrossesIt) {
  const Collinear_case cases[] = {
      {"degenerate_facet.off", 4,
       "Error !!!!!!!!!!!!!!!!!!!!!!!\n"
       "wrong cycle \n"
       "  PointH3(0, 0, 0, 1)\n"
       "  PointH3(2, 0, 0, 1)\n"
       "  PointH3(1, 0, 0, 1)\n"
       "wrong cycle \n"
       "  PointH3(2, 0, 0, 1)\n"
       "  PointH3(1, 0, 0, 1)\n"
       "  PointH3(0, 0, 0, 1)\n"
       "wrong cycle \n"
       "  PointH3(1, 0, 0, 1)\n"
       "  PointH3(0, 0, 0, 1)\n"
       "  PointH3(2, 0, 0, 1)\n"},
      {"degenerate_facet_first.off", 0,
       "Error !!!!!!!!!!!!!!!!!!!!!!!\n"
       "wrong cycle \n"
       "  PointH3(0, 0, 0, 1)\n"
       "  PointH3(0, 0, 2, 1)\n"
       "  PointH3(0, 2, 0, 1)\n"
       "wrong cycle \n"
       "  PointH3(2, 0, 0, 1)\n"
       "  PointH3(0, 2, 0, 1)\n"
       "  PointH3(0, 0, 2, 1)\n"},
  };
  for (const Collinear_case& c : cases) {
    SCOPED_TRACE(c.file);
    Polyhedron_3 P;
    ASSERT_TRUE(read_surface_file(fixture_path(c.file), P));
    const std::size_t facets = P.size_of_facets();
    std::ostringstream err;
    set_annotated_mode(err);
    Nef_polyhedron_3 N;
    Surface_check check;
    EXPECT_FALSE(make_nef_from_surface(P, N, check, err));
    EXPECT_EQ(err.str(), c.messages);
    EXPECT_EQ(check.defect, Surface_check::degenerate_facet);
    EXPECT_EQ(check.first, c.facet);
    EXPECT_EQ(check.describe(), "facet " + std::to_string(c.facet) +
                                    " is degenerate: its corners are collinear (1 such facet).");
    EXPECT_EQ(N.number_of_vertices(), 0u);
    // Refused before the complex's sphere maps were built: the surface is left as it was.
    EXPECT_EQ(P.size_of_facets(), facets);
  }
}

struct Defect_case {
  const char* file;
  Surface_check::Defect defect;
  std::size_t first, second, count;
  const char* text;
};

TEST(Nef_from_surface, SurfacesThatBoundNoSolidAreRefused) {
  const Defect_case cases[] = {
      {"open_box.off", Surface_check::not_closed, 0, 0, 4,
       "the surface is not closed: 4 halfedges lie on its border."},
      {"the unit cube with (1, 1, 1) lifted to z = 2", Surface_check::non_planar_facet, 5, 0, 1,
       "the corners of facet 5 do not lie in one plane (1 such facet)."},
      {"touching_tetrahedra.off", Surface_check::coincident_vertices, 3, 4, 0,
       "vertices 3 and 4 lie at the same point."},
      // Found when the edges are paired: edges of the two cubes overlap along lines.
      {"cubes_with_overlapping_edges.off", Surface_check::not_valid, 0, 0, 0,
       "its components touch or overlap: the solid would not be valid."},
      // Two facets folded onto each other along an edge.
      {"tetrahedron_with_doubled_flap.off", Surface_check::self_intersecting, 0, 0, 0,
       "the surface intersects itself."},
      // Found in the synthesised complex.
      {"crossing_bars.off", Surface_check::self_intersecting, 0, 0, 0,
       "the surface intersects itself."},
      {"overlapping_cubes.off", Surface_check::self_intersecting, 0, 0, 0,
       "the surface intersects itself."},
      {"nested_cubes.off", Surface_check::inconsistent_sides, 0, 0, 0,
       "its components are nested or oriented so that they bound no solid."},
      {"cubes_touching_in_a_facet.off", Surface_check::not_valid, 0, 0, 0,
       "its components touch or overlap: the solid would not be valid."},

  };
  for (const Defect_case& c : cases) {
    SCOPED_TRACE(c.file);
    auto load = [&c](Polyhedron_3& P) {
      if (c.defect == Surface_check::non_planar_facet) {
        // The reader splits such a facet; built directly, the construction meets it.
        test_support::Surface box = test_support::box_surface({0, 0, 0}, {1, 1, 1});
        box.points[7] = {1, 1, 2};
        std::vector<Point_3> points;
        for (const auto& p : box.points) points.emplace_back(Gmpz(p[0]), Gmpz(p[1]), Gmpz(p[2]));
        std::vector<std::vector<std::size_t>> facets;
        for (const auto& f : box.facets) facets.emplace_back(f.begin(), f.end());
        build_surface(P, points, facets);
      } else {
        ASSERT_TRUE(read_surface_file(fixture_path(c.file), P));
      }
    };
    Polyhedron_3 P;
    load(P);
    std::ostringstream err;
    Nef_polyhedron_3 N;
    Surface_check check;
    EXPECT_FALSE(make_nef_from_surface(P, N, check, err));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(check.defect, c.defect);
    EXPECT_EQ(check.first, c.first);
    EXPECT_EQ(check.second, c.second);
    EXPECT_EQ(check.count, c.count);
    EXPECT_EQ(check.describe(), c.text);
    // The constructor gives the empty polyhedron for the same surface (read anew: the
    // construction empties a surface once its sphere maps are built).
    Polyhedron_3 Q;
    load(Q);
    ASSERT_GT(Q.size_of_facets(), 0u);
    const Nef_polyhedron_3 E(Q);
    EXPECT_EQ(E.number_of_vertices(), 0u);
    ASSERT_EQ(E.number_of_volumes(), 1u);
    EXPECT_FALSE(E.snc().volumes_begin()->mark);
    EXPECT_TRUE(E.is_valid());
  }
}

// Coincident corners are found by machine-integer keys when every corner has weight 1 and small
// coordinates, else by exact comparison; both must name the same pair.
TEST(Nef_from_surface, CoincidentCornersBeyondMachineKeysAreFound) {
  const std::string facets =
      "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n3 4 6 5\n3 4 5 7\n3 4 7 6\n3 5 6 7\n";
  const std::string big = "18446744073709551616", twice = "36893488147419103232";  // 2^64, 2^65
  const std::string cases[] = {
      // The apex of the lower tetrahedron, and the same point with weight 2 for the upper one.
      "4OFF 8 8 0  0 0 0 1  1 0 0 1  0 1 0 1  0 0 1 1  0 0 2 2  1 0 1 1  0 1 1 1  0 0 2 1\n" + facets,
      // Coordinates beyond 64 bits.
      "OFF 8 8 0  0 0 0  " + big + " 0 0  0 " + big + " 0  0 0 " + big + "  0 0 " + big + "  " +
          big + " 0 " + big + "  0 " + big + " " + big + "  0 0 " + twice + "\n" + facets,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Polyhedron_3 P;
    ASSERT_TRUE(read_surface_text(text, P));
    Nef_polyhedron_3 N;
    Surface_check check;
    std::ostringstream err;
    EXPECT_FALSE(make_nef_from_surface(P, N, check, err));
    EXPECT_EQ(check.defect, Surface_check::coincident_vertices);
    EXPECT_EQ(check.first, 3u);
    EXPECT_EQ(check.second, 4u);
  }
}

// The crossing test of the synthesised complex pairs the edges and facets of each leaf of the
// locator's tree; it must agree with asking the locator edge by edge, on surfaces that cross
// themselves and on ones that only touch or nest.
TEST(Nef_from_surface, LeafCrossingTestAgreesWithEdgeQueries) {
  struct Case {
    std::string path;
    bool crossing;
  };
  const Case cases[] = {
      {fixture_path("crossing_bars.off"), true},
      {fixture_path("overlapping_cubes.off"), true},
      {fixture_path("nested_cubes.off"), false},
      {fixture_path("cubes_touching_in_a_facet.off"), false},
      {example_path("square_ring.off"), false},
      {example_path("cube_with_cavity.off"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Polyhedron_3 P;
    ASSERT_TRUE(read_surface_file(c.path, P));
    std::ostringstream err;
    compute_facet_planes(P, err);
    Nef_polyhedron_3 N;
    N.reset_to_empty();
    build_surface_sphere_maps(N.snc(), P, err);
    run_synthesis(N.snc(), N.point_locator());
    SNC_point_locator& locator = *N.point_locator();
    EXPECT_EQ(locator.has_crossing(N.snc()), c.crossing);
    EXPECT_EQ(locator.SNC_point_locator::has_crossing(N.snc()), c.crossing);
  }
}

// Weights other than 1 take the homogeneous path of the Newell sums and the edge directions; the
// solid is the one of the same corners given with weight 1.
TEST(Nef_from_surface, HomogeneousCornersGiveTheSameSolid) {
  Polyhedron_3 P, Q;
  ASSERT_TRUE(read_surface_file(fixture_path("tetrahedron_homogeneous.off"), P));
  ASSERT_TRUE(read_surface_text("OFF 4 4 0  0 0 0  2 0 0  0 2 0  0 0 2\n"
                                "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n",
                                Q));
  const Nef_polyhedron_3 weighted(P), plain(Q);
  EXPECT_EQ(weighted.number_of_vertices(), 4u);
  EXPECT_TRUE(weighted.is_valid());
  EXPECT_EQ(canonical_text(weighted), canonical_text(plain));
}

// Edges and facets are grouped by keys in machine integers where they fit and by exact integers
// beyond: corners whose homogeneous values exceed 64 bits, alone or mixed with plain corners of
// the same edges and planes, must meet their partners and give the solid of the plain corners.
TEST(Nef_from_surface, CornersBeyondMachineIntegersGiveTheSameSolid) {
  const std::string faces = "4  0 1 3 2\n4  4 6 7 5\n4  0 4 5 1\n4  2 3 7 6\n4  0 2 6 4\n4  1 5 7 3\n";
  auto cube = [&](const std::string& weight, bool every_corner) {
    std::string text = weight.empty() ? "OFF\n8 6 0\n" : "4OFF\n8 6 0\n";
    for (int i = 0; i < 8; ++i) {
      const bool weighted = !weight.empty() && (every_corner || i % 3 == 0);
      const std::string w = weighted ? weight : "";
      auto coordinate = [&](int bit) {
        return std::string((i & bit) ? (weighted ? "2" + w.substr(1) : "2") : "0");
      };
      text += coordinate(4) + " " + coordinate(2) + " " + coordinate(1);
      text += weight.empty() ? "\n" : " " + (weighted ? w : std::string("1")) + "\n";
    }
    return text + faces;
  };
  Polyhedron_3 plain_surface;
  ASSERT_TRUE(read_surface_text(cube("", false), plain_surface));
  const Nef_polyhedron_3 plain(plain_surface);
  ASSERT_EQ(plain.number_of_vertices(), 8u);
  // Weights 10^k: the corner 2 becomes 2·10^k over 10^k.
  for (const std::string weight : {"1000", "10000000000000000000", "1000000000000000000000000000000"}) {
    for (const bool every_corner : {true, false}) {
      SCOPED_TRACE(weight + (every_corner ? " on every corner" : " on some corners"));
      Polyhedron_3 P;
      ASSERT_TRUE(read_surface_text(cube(weight, every_corner), P));
      const Nef_polyhedron_3 N(P);
      EXPECT_TRUE(N.is_valid());
      EXPECT_EQ(canonical_text(N), canonical_text(plain));
    }
  }
}

// A surface turned inside out bounds the complement: the construction keeps it, and the outer
// volume is the marked one.
TEST(Nef_from_surface, InwardSurfaceGivesTheComplement) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_text("OFF 4 4 0  0 0 0  1 0 0  0 1 0  0 0 1\n"
                                "3 0 1 2\n3 0 3 1\n3 0 2 3\n3 1 3 2\n",
                                P));
  const Nef_polyhedron_3 N(P);
  ASSERT_EQ(N.number_of_volumes(), 2u);
  EXPECT_TRUE(N.snc().volumes_begin()->mark);
  EXPECT_FALSE(std::next(N.snc().volumes_begin())->mark);
  EXPECT_TRUE(N.is_valid());
}

}  // namespace
}  // namespace VORM
