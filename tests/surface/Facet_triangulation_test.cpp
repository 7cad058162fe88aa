// Exact triangulation of facets: polygons with holes, non-convex boundaries and corners in the
// middle of straight sides (where a neighbouring facet has a corner) become triangles on the
// facet's own corners that cover it exactly, all turning counter-clockwise about the normal.

#include "surface/Facet_triangulation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Closed_surface.h"
#include "support/Synthesised.h"

namespace VORM {
namespace {

using namespace test_support;

// Twice the area of a triangle seen along the normal n (exact), positive when it turns
// counter-clockwise about n.
Gmpz twice_area_along(const Triangle_3& t, const Plane_3& h) {
  Gmpz c[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const Gmpz ux = t[1].homogeneous(j) - t[0].homogeneous(j), uy = t[1].homogeneous(k) - t[0].homogeneous(k);
    const Gmpz vx = t[2].homogeneous(j) - t[0].homogeneous(j), vy = t[2].homogeneous(k) - t[0].homogeneous(k);
    c[i] = ux * vy - uy * vx;
  }
  return c[0] * h.a() + c[1] * h.b() + c[2] * h.c();
}

struct Case {
  const char* name;
  Flat_complex complex;
  long twice_area;  // of the facet, holes taken away
};

std::vector<Case> cases() {
  std::vector<Case> c;
  // A square with two holes whose rightmost corners lie on one vertical line.
  c.push_back({"two holes side by side",
               {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                 {2, 2, 0}, {2, 4, 0}, {6, 4, 0}, {6, 2, 0},
                 {3, 6, 0}, {3, 8, 0}, {6, 8, 0}, {6, 6, 0}},
                {{{0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}}}}, {}},
               2 * (100 - 8 - 6)});
  // A comb: a non-convex outer boundary with corners in the middle of its straight bottom side.
  c.push_back({"comb with straight-side corners",
               {{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {6, 4, 0}, {5, 4, 0}, {5, 1, 0},
                 {4, 1, 0}, {4, 4, 0}, {2, 4, 0}, {2, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}},
                {{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}}}, {}},
               2 * (24 - 3 - 3)});
  // A hole in an L whose rightmost corner faces the reflex corner of the L, and a hole with a
  // corner in the middle of a straight side.
  c.push_back({"holes in an L",
               {{{0, 0, 0}, {8, 0, 0}, {8, 3, 0}, {3, 3, 0}, {3, 8, 0}, {0, 8, 0},
                 {1, 4, 0}, {1, 6, 0}, {2, 6, 0}, {2, 4, 0},
                 {4, 1, 0}, {4, 2, 0}, {7, 2, 0}, {7, 1, 0}, {5, 1, 0}},
                {{{0, 1, 2, 3, 4, 5}, {{6, 7, 8, 9}, {10, 11, 12, 13, 14}}}}, {}},
               2 * (39 - 2 - 3)});
  return c;
}

TEST(Facet_triangulation, CoversEveryFacetExactlyWithItsOwnCorners) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    const Nef_polyhedron_3 N = synthesised([&](SNC_structure& snc) { add_flat_complex(snc, k.complex); });
    std::set<std::vector<long>> corners;
    for (const Coordinates& p : k.complex.points) corners.insert({p[0], p[1], p[2]});
    std::size_t holes = 0;
    for (const auto& f : k.complex.facets) holes += f.holes.size();
    ASSERT_EQ(N.number_of_halffacets(), 2u);
    for (Halffacet_const_handle f : N.snc().halffacets()) {
      std::vector<Triangle_3> triangles;
      ASSERT_TRUE(triangulate_facet(f, triangles));
      // A triangulation of a polygon with n corners and h holes has n + 2h - 2 triangles.
      EXPECT_EQ(triangles.size(), k.complex.points.size() + 2 * holes - 2);
      Gmpz sum;
      const Gmpz unit = abs(f->plane.c());
      for (const Triangle_3& t : triangles) {
        const Gmpz a = twice_area_along(t, f->plane);
        EXPECT_GT(a.sign(), 0) << "a triangle turns the wrong way or has no area";
        sum += a;
        for (const Point_3& p : t)
          EXPECT_TRUE(corners.count({long(p.hx().to_double()), long(p.hy().to_double()), long(p.hz().to_double())}));
      }
      EXPECT_EQ(sum, Gmpz(k.twice_area) * unit) << "the triangles do not cover the facet exactly";
    }
  }
}

}  // namespace
}  // namespace VORM
