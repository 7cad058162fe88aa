// The floating-point drawing model of a polyhedron: conversion, box, normalisation, draw order
// and the tessellation of facets. Nothing here needs a window or an OpenGL context.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Synthesis.h"
#include "support/Closed_surface.h"
#include "support/Synthesised.h"
#include "viewer/Facet_tessellation.h"
#include "viewer/Nearest_double.h"
#include "viewer/OGL_polyhedron.h"

namespace VORM {
namespace {

using namespace test_support;
using OGL::Bbox_3d;
using OGL::Draw_facet;
using OGL::List_offset;


void expect_box(const Bbox_3d& b, const Bbox_3d& e) {
  EXPECT_EQ(b.xmin, e.xmin);
  EXPECT_EQ(b.ymin, e.ymin);
  EXPECT_EQ(b.zmin, e.zmin);
  EXPECT_EQ(b.xmax, e.xmax);
  EXPECT_EQ(b.ymax, e.ymax);
  EXPECT_EQ(b.zmax, e.zmax);
}

// Sum of the areas of the triangles the tessellator made; false when a triangle covers (px, py)
// strictly inside. The facet lies in a plane z = const.
struct Coverage {
  double area = 0;
  bool covers_probe = false;
};
Coverage coverage(const Draw_facet& f, const std::vector<OGL::Tessellated_primitive>& prims, double px,
                  double py) {
  Coverage c;
  auto triangle = [&](std::size_t i, std::size_t j, std::size_t k) {
    const double* a = f.point(i);
    const double* b = f.point(j);
    const double* d = f.point(k);
    auto cross = [](const double* p, const double* q, double x, double y) {
      return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
    };
    c.area += std::fabs(cross(a, b, d[0], d[1])) / 2;
    const double s1 = cross(a, b, px, py), s2 = cross(b, d, px, py), s3 = cross(d, a, px, py);
    if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) c.covers_probe = true;
  };
  for (const auto& p : prims) {
    const auto& v = p.points;
    for (std::size_t n = 2; n < v.size(); ++n) {
      if (p.mode == GL_TRIANGLES && n % 3 == 2) triangle(v[n - 2], v[n - 1], v[n]);
      if (p.mode == GL_TRIANGLE_STRIP) triangle(v[n - 2], v[n - 1], v[n]);
      if (p.mode == GL_TRIANGLE_FAN) triangle(v[0], v[n - 1], v[n]);
    }
  }
  return c;
}

TEST(Drawing_model, NewModelIsEmptyAndDrawsFacetsEdgesVerticesButNoAxes) {
  OGL::Polyhedron P;
  EXPECT_TRUE(P.vertices.empty() && P.edges.empty() && P.facets.empty());
  expect_box(P.bbox, Bbox_3d{-1, -1, -1, 1, 1, 1});
  EXPECT_EQ(P.list_base, 0u);
  EXPECT_FALSE(P.initialised);
  EXPECT_EQ(P.style, 0);
  ASSERT_EQ(P.switches.size(), 1u);
  EXPECT_FALSE(P.switches[0]);

  using L = std::vector<List_offset>;
  EXPECT_EQ(P.lists_to_draw(), (L{OGL::facet_list, OGL::edge_list, OGL::vertex_list}));
  P.toggle(0);
  EXPECT_EQ(P.lists_to_draw(), (L{OGL::facet_list, OGL::edge_list, OGL::vertex_list, OGL::axes_list}));
  P.set_style(1);  // Skeleton hides the facets
  EXPECT_EQ(P.lists_to_draw(), (L{OGL::edge_list, OGL::vertex_list, OGL::axes_list}));
  P.toggle(0);  // twice: the axes are hidden again
  EXPECT_EQ(P.lists_to_draw(), (L{OGL::edge_list, OGL::vertex_list}));
  P.set_style(0);
  EXPECT_EQ(P.lists_to_draw(), (L{OGL::facet_list, OGL::edge_list, OGL::vertex_list}));
  // A switch index beyond the bit vector grows it instead of writing past its end.
  P.toggle(3);
  ASSERT_EQ(P.switches.size(), 4u);
  EXPECT_TRUE(P.switches[3]);
  EXPECT_FALSE(P.switches[0]);
}

TEST(Drawing_model, NormalisingTransformCentresAndScalesTheLargestExtentToFour) {
  struct Case {
    const char* name;
    Bbox_3d box;
    double scale, cx, cy, cz;
  };
  const Case cases[] = {
      {"default box", Bbox_3d{}, 2, 0, 0, 0},
      {"single point: all extents 0", Bbox_3d{3, -2, 5, 3, -2, 5}, 4, 3, -2, 5},
      {"extents below 1 count as 1", Bbox_3d{0, 0, 0, 0.5, 0.25, 0}, 4, 0.25, 0.125, 0},
      {"largest extent is y", Bbox_3d{0, -4, 1, 2, 4, 3}, 0.5, 1, 0, 2},
      {"largest extent is z", Bbox_3d{-1, -1, -10, 1, 1, 10}, 0.2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OGL::Normalising_transform t = OGL::normalising_transform(c.box);
    EXPECT_DOUBLE_EQ(t.scale, c.scale);
    EXPECT_DOUBLE_EQ(t.centre[0], c.cx);
    EXPECT_DOUBLE_EQ(t.centre[1], c.cy);
    EXPECT_DOUBLE_EQ(t.centre[2], c.cz);
  }
}

TEST(Drawing_model, BoxOfTheCubeOneEdgePerTwinPairOneFacetPerTwinPair) {
  const Nef_polyhedron_3 N =
      synthesised([](SNC_structure& snc) { add_closed_surface(snc, box_surface({-1, 0, 2}, {3, 2, 3})); });
  OGL::Polyhedron P;
  OGL::add_polyhedron(N, P);
  expect_box(P.bbox, Bbox_3d{-1, 0, 2, 3, 2, 3});
  ASSERT_EQ(P.vertices.size(), 8u);
  for (const auto& v : P.vertices) EXPECT_TRUE(v.mark);

  // 12 edges, each joining two corners that differ in exactly one coordinate, each edge once.
  ASSERT_EQ(P.edges.size(), 12u);
  std::set<std::pair<std::array<double, 3>, std::array<double, 3>>> seen;
  for (const auto& e : P.edges) {
    std::array<double, 3> s{e.sx, e.sy, e.sz}, t{e.tx, e.ty, e.tz};
    EXPECT_EQ((s[0] != t[0]) + (s[1] != t[1]) + (s[2] != t[2]), 1);
    EXPECT_TRUE(e.mark);
    EXPECT_TRUE(seen.insert(std::minmax(s, t)).second) << "edge converted twice";
  }

  // 6 facets with one four-point contour each, in the plane of its unit axis normal.
  ASSERT_EQ(P.facets.size(), 6u);
  std::set<std::array<double, 3>> normals;
  for (const Draw_facet& f : P.facets) {
    ASSERT_EQ(f.number_of_contours(), 1u);
    ASSERT_EQ(f.number_of_points(), 4u);
    EXPECT_DOUBLE_EQ(std::fabs(f.normal[0]) + std::fabs(f.normal[1]) + std::fabs(f.normal[2]), 1.0);
    normals.insert({std::fabs(f.normal[0]), std::fabs(f.normal[1]), std::fabs(f.normal[2])});
    const double* p0 = f.point(0);
    const double offset = f.normal[0] * p0[0] + f.normal[1] * p0[1] + f.normal[2] * p0[2];
    for (std::size_t i = 1; i < 4; ++i) {
      const double* p = f.point(i);
      EXPECT_DOUBLE_EQ(f.normal[0] * p[0] + f.normal[1] * p[1] + f.normal[2] * p[2], offset);
    }
    EXPECT_TRUE(f.mark);
    // Every facet of a solid cube tessellates into two triangles' worth of area.
    std::vector<OGL::Tessellated_primitive> prims;
    std::string error;
    ASSERT_TRUE(OGL::tessellate_facet(f, prims, error)) << error;
    EXPECT_FALSE(prims.empty());
  }
  EXPECT_EQ(normals.size(), 3u) << "one facet per twin pair: two facets for each axis";
}

// Shading lights a facet by its normal, so every normal must point away from the material: out of
// the cube [0,3]^3, and into the cavity [1,2]^3, whose centre is the centre of both.
TEST(Drawing_model, FacetNormalsPointOutOfTheSolidAndIntoItsCavity) {
  const Nef_polyhedron_3 N = synthesised([](SNC_structure& snc) {
    add_closed_surface(snc, joined(box_surface({0, 0, 0}, {3, 3, 3}), box_surface({1, 1, 1}, {2, 2, 2}, true)));
  });
  OGL::Polyhedron P;
  OGL::add_polyhedron(N, P);
  ASSERT_EQ(P.facets.size(), 12u);
  for (const Draw_facet& f : P.facets) {
    const double* p = f.point(0);
    const bool outer = std::max({p[0], p[1], p[2]}) == 3 || std::min({p[0], p[1], p[2]}) == 0;
    const double away_from_centre =
        f.normal[0] * (p[0] - 1.5) + f.normal[1] * (p[1] - 1.5) + f.normal[2] * (p[2] - 1.5);
    EXPECT_EQ(away_from_centre > 0, outer) << "facet through (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  }
}

TEST(Drawing_model, ComplexWithoutVerticesKeepsTheDefaultBoxAndSingleVertexGivesADegenerateOne) {
  OGL::Polyhedron empty;
  OGL::add_polyhedron(Nef_polyhedron_3(0), empty);
  EXPECT_TRUE(empty.vertices.empty() && empty.edges.empty() && empty.facets.empty());
  expect_box(empty.bbox, Bbox_3d{});

  const Nef_polyhedron_3 N = synthesised([](SNC_structure& snc) { add_isolated_vertex(snc, {7, -3, 5}, false); });
  OGL::Polyhedron single;
  OGL::add_polyhedron(N, single);
  ASSERT_EQ(single.vertices.size(), 1u);
  EXPECT_FALSE(single.vertices[0].mark);
  expect_box(single.bbox, Bbox_3d{7, -3, 5, 7, -3, 5});
  EXPECT_EQ(OGL::normalising_transform(single.bbox).scale, 4.0);
}

TEST(Drawing_model, FacetWithHoleHasTwoContoursAndTheHoleStaysOpen) {
  // In the plane z = 1: the square 0..10 with the square hole 3..7.
  Flat_complex fc;
  fc.points = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {3, 3, 1}, {3, 7, 1}, {7, 7, 1}, {7, 3, 1}};
  fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}}}};
  const Nef_polyhedron_3 N = synthesised([&fc](SNC_structure& snc) { add_flat_complex(snc, fc); });
  OGL::Polyhedron P;
  OGL::add_polyhedron(N, P);
  ASSERT_EQ(P.facets.size(), 1u);
  const Draw_facet& f = P.facets[0];
  ASSERT_EQ(f.number_of_contours(), 2u);
  EXPECT_EQ(f.contour_end(0) - f.contour_begin(0), 4u);
  EXPECT_EQ(f.contour_end(1) - f.contour_begin(1), 4u);
  EXPECT_EQ(std::fabs(f.normal[2]), 1.0);
  // The outer contour holds the corners of the big square, the second the hole's.
  for (std::size_t i = f.contour_begin(0); i < f.contour_end(0); ++i)
    EXPECT_TRUE(f.point(i)[0] == 0 || f.point(i)[0] == 10);
  for (std::size_t i = f.contour_begin(1); i < f.contour_end(1); ++i)
    EXPECT_TRUE(f.point(i)[0] == 3 || f.point(i)[0] == 7);

  std::vector<OGL::Tessellated_primitive> prims;
  std::string error;
  ASSERT_TRUE(OGL::tessellate_facet(f, prims, error)) << error;
  const Coverage c = coverage(f, prims, 5, 5);
  EXPECT_DOUBLE_EQ(c.area, 100 - 16);
  EXPECT_FALSE(c.covers_probe) << "the hole was filled";
  EXPECT_TRUE(coverage(f, prims, 1, 2.5).covers_probe);
}

TEST(Drawing_model, FacetTheTessellatorRejectsIsReportedAndLeftOut) {
  // A bow tie: its contour crosses itself, which needs a new vertex the model does not make.
  Draw_facet bow_tie;
  bow_tie.coordinates = {0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 2, 0};
  bow_tie.contour_start = {0};
  bow_tie.normal[0] = bow_tie.normal[1] = 0;
  bow_tie.normal[2] = 1;
  bow_tie.mark = true;
  Draw_facet square = bow_tie;
  square.coordinates = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};

  std::vector<OGL::Tessellated_primitive> prims;
  std::string error;
  EXPECT_FALSE(OGL::tessellate_facet(bow_tie, prims, error));
  EXPECT_EQ(error, "need combine callback");
  EXPECT_TRUE(prims.empty());

  OGL::Polyhedron P;
  std::ostringstream err;
  P.set_error_stream(err);
  P.facets = {square, bow_tie, square};
  const std::vector<std::vector<OGL::Tessellated_primitive>> all = P.tessellate_facets();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_FALSE(all[0].empty());
  EXPECT_TRUE(all[1].empty());
  EXPECT_FALSE(all[2].empty());
  EXPECT_EQ(err.str(), "Tessellation Error: need combine callback\n");
  EXPECT_EQ(P.tessellation_failures(), 1u);
}

TEST(Drawing_model, HomogeneousValuesRoundToTheNearestDoubleEachOnItsOwn) {
  const Gmpz two54 = Gmpz(1L << 30) * Gmpz(1L << 24);
  Gmpz huge = 1;
  for (int i = 0; i < 40; ++i) huge *= Gmpz(1L << 30);  // 2^1200, beyond the double range
  struct Case {
    const char* name;
    Gmpz value;
    double expected;
  };
  const Case cases[] = {
      {"small", Gmpz(-12345), -12345.0},
      {"2^54 + 3 rounds up, not down", two54 + Gmpz(3), 18014398509481988.0},
      {"-(2^54 + 3)", -(two54 + Gmpz(3)), -18014398509481988.0},
      {"2^54 + 1 rounds down", two54 + Gmpz(1), 18014398509481984.0},
      {"beyond the range", huge, HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearest_double(c.value), c.expected);
  }
  // A point is (hx · (1 / hw), ...): here 1/3 is rounded before the product.
  const Nef_polyhedron_3 N = synthesised([](SNC_structure& snc) {
    Vertex_handle v = snc.new_vertex(Point_3(Gmpz(1), Gmpz(2), Gmpz(-7), Gmpz(3)), true);
    snc.new_sface(v);
  });
  OGL::Polyhedron P;
  OGL::add_polyhedron(N, P);
  ASSERT_EQ(P.vertices.size(), 1u);
  EXPECT_EQ(P.vertices[0].x, 1.0 * (1.0 / 3.0));
  EXPECT_EQ(P.vertices[0].y, 2.0 * (1.0 / 3.0));
  EXPECT_EQ(P.vertices[0].z, -7.0 * (1.0 / 3.0));
}

}  // namespace
}  // namespace VORM
