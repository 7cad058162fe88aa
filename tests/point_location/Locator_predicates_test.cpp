/*
 * Checks the exact predicates behind point location: whether a point lies inside a segment or
 * facet, on which side of a boundary cycle it falls, and whether a ray or segment properly crosses
 * a segment or facet. The tests walk tables of queries and print the failing row's label or point.
 * Facets come from a Hand_complex, which suffices because no query here looks into a sphere map.
 * In the containment and crossing tests, touching an end or a boundary does not count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Locator_fixtures.h"
#include "kernel/Predicates.h"
#include "point_location/Locator_predicates.h"

namespace VORM {
namespace {

using test::Hand_complex;
using test::P;
using test::PH;

// Besides the two ends, the rows take points beyond each end on the same line and one off the
// line. PH(2, 1, 3, 4) is (0.5, 0.25, 0.75), one eighth of the way along s.
TEST(LocatorPredicates, SegmentContainsOnlyItsRelativeInterior) {
  const Segment_3 s(P(0, 0, 0), P(4, 2, 6));
  const struct {
    Point_3 p;
    bool in;
  } cases[] = {{P(2, 1, 3), true},       {PH(2, 1, 3, 4), true},  {P(0, 0, 0), false},
               {P(4, 2, 6), false},      {P(6, 3, 9), false},     {P(-2, -1, -3), false},
               {P(2, 1, 4), false}};
  for (const auto& c : cases) EXPECT_EQ(segment_contains(s, c.p), c.in) << c.p;
  // A segment shrunk to one point has no relative interior, so even that point is not contained.
  EXPECT_FALSE(segment_contains(Segment_3(P(1, 1, 1), P(1, 1, 1)), P(1, 1, 1)));
}

// An L-shaped hexagon with a triangular hole, laid into a plane for each projection branch:
// z = 0 (normal along z: the (x, y) view), a plane with n.y = 0 and n.x != 0, and one with
// n.y != 0. The 2-D shape is mapped into each plane by an affine lift, so the expected answers
// are the same everywhere.
struct Lift {
  // (u, v) -> a point of the plane.
  std::function<Point_3(long, long, long)> at;  // (u, v, weight)
  Plane_3 plane;
};

// The expected side is 1 inside, 0 on and -1 outside the polygon of a single cycle. The outer
// cycle and the hole are asked separately, and the hole counts as a polygon of its own, so a point
// in the hole gets 1 from both.
TEST(LocatorPredicates, BoundedSideInPlaneInEveryProjection) {
  const long outer[6][2] = {{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
  const long hole[3][2] = {{1, 1}, {2, 1}, {1, 2}};
  const struct {
    // w is the homogeneous weight: {9, 6, 2} is (4.5, 3), on the edge from (3, 3) to (6, 3). {5,
    // 5, 4} is (1.25, 1.25), whose sum 2.5 stays below the hole's diagonal u + v = 3, so it lies
    // inside the hole.
    long u, v, w;
    int outer_side, hole_side;
    const char* what;
  } cases[] = {
      {1, 4, 1, 1, -1, "inside the upper arm"},
      {5, 1, 1, 1, -1, "inside the right arm"},
      {4, 4, 1, -1, -1, "in the notch"},
      {7, 1, 1, -1, -1, "right of everything"},
      {3, 3, 1, 0, -1, "at the reflex vertex"},
      {6, 0, 1, 0, -1, "at a convex vertex"},
      {9, 6, 2, 0, -1, "on the edge (3,3)-(6,3)"},
      {6, 9, 2, 0, -1, "on the edge (3,3)-(3,6)"},
      {1, 3, 1, 1, -1, "level with the reflex vertex, left of it"},
      {-1, 3, 1, -1, -1, "level with the reflex vertex, left of the polygon"},
      {1, 6, 1, 0, -1, "on the top edge"},
      {5, 5, 4, 1, 1, "inside the hole"},
      {3, 3, 2, 1, 0, "on the hole's diagonal"},
      {1, 1, 1, 1, 0, "at the hole's corner"},
      {0, 3, 1, 0, -1, "on the left edge"},
  };
  // The maps have no constant term, so the weight passes through unchanged. For {9, 6, 2} the
  // third one gives (6, 15, 9) over 2, and 6 - 15 + 9 = 0 puts it in its plane.
  const Lift lifts[] = {
      {[](long u, long v, long w) { return PH(u, v, 0, w); },
       Plane_3(Gmpz(0), Gmpz(0), Gmpz(1), Gmpz(0))},
      // x = u + 2v... choose (u, v) -> (u, v, u): plane x - z = 0 (n.y = 0, n.x != 0).
      {[](long u, long v, long w) { return PH(u, v, u, w); },
       Plane_3(Gmpz(1), Gmpz(0), Gmpz(-1), Gmpz(0))},
      // (u, v) -> (v, u + v, u): plane x - y + z = 0 (n.y != 0).
      {[](long u, long v, long w) { return PH(v, u + v, u, w); },
       Plane_3(Gmpz(1), Gmpz(-1), Gmpz(1), Gmpz(0))},
  };
  for (const Lift& lift : lifts) {
    Hand_complex H;
    std::vector<Vertex_handle> o, h;
    for (const auto& q : outer) o.push_back(H.vertex(lift.at(q[0], q[1], 1)));
    for (const auto& q : hole) h.push_back(H.vertex(lift.at(q[0], q[1], 1)));
    Halffacet_handle f = H.facet(lift.plane, o, {h});
    SHalfedge_handle oe = nullptr, he = nullptr;
    // facet() stores the outer cycle before the holes, so with a single hole the front entry is
    // the outer cycle and the back entry the hole.
    try_extract(oe, f->cycle_entries.front());
    try_extract(he, f->cycle_entries.back());
    for (const auto& c : cases) {
      const Point_3 p = lift.at(c.u, c.v, c.w);
      ASSERT_TRUE(lift.plane.has_on(p));
      EXPECT_EQ(bounded_side_in_plane(oe, p, lift.plane), c.outer_side) << c.what << " " << lift.plane;
      EXPECT_EQ(bounded_side_in_plane(he, p, lift.plane), c.hole_side) << c.what << " " << lift.plane;
      // The null plane stands for the plane through the cycle's first three points.
      EXPECT_EQ(bounded_side_in_plane(oe, p, Plane_3()), c.outer_side) << c.what;
      // The reversed cycle bounds the same polygon.
      EXPECT_EQ(bounded_side_in_plane(oe->twin, p, lift.plane), c.outer_side) << c.what;
    }
  }
}

TEST(LocatorPredicates, FacetContainsExcludesHolesBoundariesAndIsolatedVertices) {
  Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 2), b = H.vertex(8, 0, 2), c = H.vertex(8, 8, 2),
                d = H.vertex(0, 8, 2);
  Vertex_handle h0 = H.vertex(2, 2, 2), h1 = H.vertex(2, 4, 2), h2 = H.vertex(4, 4, 2),
                h3 = H.vertex(4, 2, 2);
  // The hole covers [2, 4] x [2, 4] and is listed in the opposite sense to the outer cycle.
  Halffacet_handle f = H.facet({a, b, c, d}, {{h0, h1, h2, h3}});
  H.isolated_vertex_in(f, P(6, 6, 2));
  const struct {
    Point_3 p;
    bool in;
    const char* what;
  } cases[] = {
      {P(1, 1, 2), true, "interior"},
      {P(6, 5, 2), true, "interior, next to the isolated vertex"},
      {P(3, 3, 2), false, "in the hole"},
      {P(3, 2, 2), false, "on the hole's boundary"},
      {P(2, 2, 2), false, "at a hole corner"},
      {P(8, 3, 2), false, "on the outer boundary"},
      {P(0, 0, 2), false, "at an outer corner"},
      {P(6, 6, 2), false, "at the isolated vertex"},
      {P(1, 1, 3), false, "off the plane"},
      {P(9, 1, 2), false, "outside"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(facet_contains(f, k.p), k.in) << k.what;
    // The twin's cycles run backwards but bound the same set of points, so both halffacets must
    // agree on each row.
    EXPECT_EQ(facet_contains(f->twin, k.p), k.in) << k.what << " (twin)";
  }
}

TEST(LocatorPredicates, RaySegmentCrossings) {
  const Segment_3 s(P(0, 0, 0), P(4, 4, 0));
  // A ray is given by its source and a second point. The one from (3, 0, 0) toward (0, 3, 0) meets
  // x = y at (1.5, 1.5, 0), written PH(3, 3, 0, 2). In the rows without a hit, q is only a filler.
  const struct {
    Ray_3 r;
    bool hit;
    Point_3 q;
    const char* what;
  } cases[] = {
      {Ray_3(P(4, 0, 0), P(3, 1, 0)), true, P(2, 2, 0), "crossing"},
      {Ray_3(PH(3, 0, 0, 1), P(0, 3, 0)), true, PH(3, 3, 0, 2), "crossing at a half point"},
      {Ray_3(P(0, 4, 0), P(1, 3, 0)), true, P(2, 2, 0), "crossing, other way"},
      {Ray_3(P(3, 1, 0), P(4, 0, 0)), false, P(0, 0, 0), "pointing away"},
      {Ray_3(P(4, 0, 0), P(4, 1, 0)), false, P(0, 0, 0), "through an endpoint"},
      {Ray_3(P(8, 0, 0), P(7, 1, 0)), false, P(0, 0, 0), "line crossing beyond the segment"},
      {Ray_3(P(2, 2, 0), P(2, 3, 0)), false, P(0, 0, 0), "source on the segment"},
      {Ray_3(P(1, 0, 0), P(2, 1, 0)), false, P(0, 0, 0), "parallel"},
      {Ray_3(P(-1, -1, 0), P(0, 0, 0)), false, P(0, 0, 0), "collinear, overlapping"},
      {Ray_3(P(4, 0, 1), P(3, 1, 1)), false, P(0, 0, 0), "skew"},
      {Ray_3(P(4, 0, 0), P(4, 0, 0)), false, P(0, 0, 0), "degenerate ray"},
  };
  for (const auto& c : cases) {
    // No row expects this point, so a write on a miss would show up below.
    Point_3 q = P(99, 99, 99);
    EXPECT_EQ(internal_intersection(c.r, s, q), c.hit) << c.what;
    if (c.hit) {
      EXPECT_EQ(q, c.q) << c.what;
    } else {
      EXPECT_EQ(q, P(99, 99, 99)) << c.what << ": the point is written only on success";
    }
  }
  Point_3 q;
  EXPECT_FALSE(internal_intersection(Ray_3(P(4, 0, 0), P(3, 1, 0)),
                                     Segment_3(P(1, 1, 0), P(1, 1, 0)), q));
}

TEST(LocatorPredicates, SegmentSegmentCrossings) {
  const Segment_3 s(P(0, 0, 0), P(4, 4, 4));
  // The row from (8, 0, 4) to (0, 8, 4) meets s exactly at its end (4, 4, 4), and an end is no
  // interior point. The skew row passes through (2, 2, 3) while s goes through (2, 2, 2).
  const struct {
    Segment_3 t;
    bool hit;
    const char* what;
  } cases[] = {
      {Segment_3(P(4, 0, 2), P(0, 4, 2)), true, "crossing at (2, 2, 2)"},
      {Segment_3(P(0, 4, 2), P(4, 0, 2)), true, "crossing, reversed"},
      {Segment_3(P(4, 4, 4), P(5, 0, 0)), false, "shared endpoint"},
      {Segment_3(P(0, 0, 0), P(5, 0, 0)), false, "shared source"},
      {Segment_3(P(2, 2, 2), P(5, 0, 0)), false, "touching at an interior point"},
      {Segment_3(P(1, 1, 1), P(6, 6, 6)), false, "collinear, overlapping"},
      {Segment_3(P(1, 1, 1), P(3, 3, 3)), false, "collinear, inside"},
      {Segment_3(P(8, 0, 4), P(0, 8, 4)), false, "the lines cross beyond the query end"},
      {Segment_3(P(4, 0, 3), P(0, 4, 3)), false, "skew"},
  };
  for (const auto& c : cases) {
    Point_3 q;
    EXPECT_EQ(internal_intersection(s, c.t, q), c.hit) << c.what;
    if (c.hit) {
      EXPECT_EQ(q, P(2, 2, 2));
      Point_3 r;
      // Which segment comes first must not change the point found.
      EXPECT_TRUE(internal_intersection(c.t, s, r)) << c.what << " (swapped)";
      EXPECT_EQ(r, q);
    }
  }
  Point_3 q;
  EXPECT_FALSE(internal_intersection(s, s, q)) << "a segment does not cross itself";
  // s1's target lies on s2: a T-junction is no crossing.
  EXPECT_FALSE(internal_intersection(Segment_3(P(0, 4, 2), P(2, 2, 2)), s, q));
}

TEST(LocatorPredicates, RayAndSegmentThroughAFacet) {
  Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 0), b = H.vertex(6, 0, 0), c = H.vertex(6, 6, 0),
                d = H.vertex(0, 6, 0);
  Vertex_handle h0 = H.vertex(2, 2, 0), h1 = H.vertex(2, 4, 0), h2 = H.vertex(4, 4, 0),
                h3 = H.vertex(4, 2, 0);
  Halffacet_handle f = H.facet({a, b, c, d}, {{h0, h1, h2, h3}});
  // s and t define both a ray and a segment. From (1, 1, 3) toward (2, 1, 2) z drops by 1 per unit
  // of x, so the ray reaches z = 0 at (4, 1, 0), while the segment has already ended at z = 2.
  // With t on the plane the ray still passes through, but the segment only touches with its end.
  const struct {
    Point_3 s, t;
    bool ray_hit, segment_hit;
    Point_3 q;
    const char* what;
  } cases[] = {
      {P(1, 1, 3), P(1, 1, -3), true, true, P(1, 1, 0), "through the interior"},
      {P(1, 1, 3), P(2, 1, 2), true, false, P(4, 1, 0), "toward it, stopping short"},
      {P(1, 1, 3), P(1, 1, 5), false, false, P(0, 0, 0), "away from it"},
      {P(3, 3, 3), P(3, 3, -3), false, false, P(0, 0, 0), "through the hole"},
      {P(2, 3, 3), P(2, 3, -3), false, false, P(0, 0, 0), "through the hole's boundary"},
      {P(1, 1, 0), P(1, 1, -3), false, false, P(0, 0, 0), "from the plane"},
      {P(1, 1, 3), P(1, 1, 0), true, false, P(1, 1, 0), "segment ending on the plane"},
      {P(1, 1, 3), P(5, 1, 3), false, false, P(0, 0, 0), "parallel"},
      {P(7, 7, 1), P(7, 7, -1), false, false, P(0, 0, 0), "beside it"},
  };
  for (const auto& k : cases) {
    Point_3 q;
    EXPECT_EQ(internal_intersection(Ray_3(k.s, k.t), f, q), k.ray_hit) << k.what;
    if (k.ray_hit) {
      EXPECT_EQ(q, k.q) << k.what;
    }
    Point_3 r;
    EXPECT_EQ(internal_intersection(Segment_3(k.s, k.t), f, r), k.segment_hit) << k.what;
    if (k.segment_hit) {
      EXPECT_EQ(r, k.q) << k.what;
    }
  }
}

}  // namespace
}  // namespace VORM
