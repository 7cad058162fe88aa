// Predicates and constructions on the sphere, on small hand-made configurations.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"
#include "tests/sphere/Sphere_fixtures.h"

namespace VORM {
namespace {

using test::gc;
using test::sp;

// The sign is that of the determinant of the three direction vectors: the x, y, z axes in order
// give 1, swapping two gives -1, and vectors in one plane through the origin give 0, as (3, 5, 0)
// does with the first two axes. Lengths play no part.
TEST(SpherePredicates, OrientationAndSide) {
  EXPECT_EQ(orientation_on_sphere(sp(1, 0, 0), sp(0, 1, 0), sp(0, 0, 1)), 1);
  EXPECT_EQ(orientation_on_sphere(sp(0, 1, 0), sp(1, 0, 0), sp(0, 0, 1)), -1);
  EXPECT_EQ(orientation_on_sphere(sp(1, 0, 0), sp(0, 1, 0), sp(3, 5, 0)), 0);
  EXPECT_EQ(orientation_on_sphere(sp(1, 2, 3), sp(-1, -2, -3), sp(0, 1, 7)), 0);  // antipodes

  // The side is the sign of the dot product of the circle's normal with the point: (0, 0, 1) with
  // (1, 2, 3) gives 3, so 1; (1, 1, 1) with (1, -1, 0) gives 0, on the circle. Containment is the
  // zero case, so (2, -1, 0) fails with a sum of 1.
  EXPECT_EQ(side_of(gc(0, 0, 1), sp(1, 2, 3)), 1);
  EXPECT_EQ(side_of(gc(0, 0, 1), sp(1, 2, 0)), 0);
  EXPECT_EQ(side_of(gc(0, 0, 1), sp(0, 0, -2)), -1);
  EXPECT_EQ(side_of(gc(1, 1, 1), sp(1, -1, 0)), 0);
  EXPECT_TRUE(contains(gc(1, 1, 1), sp(2, -1, -1)));
  EXPECT_FALSE(contains(gc(1, 1, 1), sp(2, -1, 0)));
}

// Arcs on the circle z = 0, counterclockwise about +z (x towards y).
TEST(SpherePredicates, ArcContainment) {
  const Great_circle z = gc(0, 0, 1);
  // An arc runs counterclockwise about its circle's normal from source to target, ends included.
  // The near misses sit close to the ends: the short arc stops at about 63 degrees, so (1, 3, 0)
  // at about 72 is off; the long one stops at about 297, so (1, -3, 0) at about 288 is on and (1,
  // -1, 0) at 315 is off.
  struct Case {
    const char* name;
    Great_arc arc;
    // Points are directions of varying length, so (2, 0, 0) must count as the end (1, 0, 0). A
    // point can also be off by leaving the circle itself, as (1, 1, 1) does.
    std::vector<Spherical_point> on, off;
  } cases[] = {
      {"quarter", Great_arc(sp(1, 0, 0), sp(0, 1, 0), z),
       {sp(1, 0, 0), sp(2, 0, 0), sp(0, 1, 0), sp(1, 1, 0), sp(5, 1, 0)},
       {sp(1, -1, 0), sp(-1, 1, 0), sp(-1, 0, 0), sp(1, 1, 1)}},
      {"short, both within the first half", Great_arc(sp(1, 0, 0), sp(1, 2, 0), z),
       {sp(1, 1, 0), sp(2, 4, 0)},
       {sp(1, 3, 0), sp(0, 1, 0), sp(1, -1, 0)}},
      {"half", Great_arc(sp(1, 0, 0), sp(-1, 0, 0), z),
       {sp(0, 1, 0), sp(-1, 5, 0), sp(-3, 0, 0)},
       {sp(0, -1, 0), sp(1, -5, 0)}},
      {"long", Great_arc(sp(1, 0, 0), sp(1, -2, 0), z),
       {sp(0, 1, 0), sp(-1, 0, 0), sp(-1, -1, 0), sp(0, -1, 0), sp(1, -3, 0)},
       {sp(1, -1, 0), sp(3, -1, 0)}},
      {"degenerate", Great_arc(sp(1, 0, 0), sp(3, 0, 0), z),
       {sp(1, 0, 0)},
       {sp(0, 1, 0), sp(-1, 0, 0), sp(0, -1, 0)}},
  };
  for (const Case& c : cases) {
    for (const Spherical_point& p : c.on) EXPECT_TRUE(contains(c.arc, p)) << c.name << " " << p;
    for (const Spherical_point& p : c.off) EXPECT_FALSE(contains(c.arc, p)) << c.name << " " << p;
  }
}

TEST(SpherePredicates, LongAndHalfArcs) {
  const Great_circle z = gc(0, 0, 1);
  EXPECT_FALSE(is_longer_than_half(Great_arc(sp(1, 0, 0), sp(0, 1, 0), z)));
  // Exactly half is not longer than half; the comparison is strict. From (1, 0, 0) to (0, -1, 0)
  // about +z is 270 degrees, which is.
  EXPECT_FALSE(is_longer_than_half(Great_arc(sp(1, 0, 0), sp(-1, 0, 0), z)));
  EXPECT_TRUE(is_longer_than_half(Great_arc(sp(1, 0, 0), sp(0, -1, 0), z)));
  // Equal ends mean a single point, not a full turn, so such an arc is neither long nor a half
  // circle.
  EXPECT_FALSE(is_longer_than_half(Great_arc(sp(1, 0, 0), sp(1, 0, 0), z)));

  // The target need only point the opposite way; (-2, 0, 0) is not the exact negative of the
  // source.
  EXPECT_TRUE(spans_half_circle(Great_arc(sp(1, 0, 0), sp(-2, 0, 0), z)));
  EXPECT_FALSE(spans_half_circle(Great_arc(sp(1, 0, 0), sp(0, -1, 0), z)));
  EXPECT_FALSE(spans_half_circle(Great_arc(sp(1, 0, 0), sp(1, 0, 0), z)));
}

TEST(SphereConstructions, CommonPointLiesOnBothCircles) {
  const Great_circle pairs[][2] = {
      {gc(0, 0, 1), gc(1, 0, 0)}, {gc(1, 1, 1), gc(1, -1, 0)}, {gc(2, 0, 0), gc(0, -3, 0)},
      {gc(1, 2, 3), gc(-1, -2, 3)}};
  for (const auto& pr : pairs) {
    // Two different great circles meet in a pair of antipodes, and either is accepted here. For
    // (1, 1, 1) and (1, -1, 0) these are the directions (1, 1, -2) and (-1, -1, 2).
    Spherical_point m = common_point(pr[0], pr[1]);
    // The default point is the answer for coinciding circles, so different circles must not
    // produce it.
    EXPECT_NE(m, Spherical_point()) << pr[0] << pr[1];
    EXPECT_TRUE(contains(pr[0], m)) << m;
    EXPECT_TRUE(contains(pr[1], m)) << m;
  }
}

// A circle made from a facet's plane keeps that plane, d included: every question about the
// circle must give the answer of its twin through the origin, even for points on or near the
// stored plane and for offsets beyond machine integers.
TEST(SphereConstructions, CircleStoringAPlaneOffTheOriginAnswersLikeItsTwinThroughIt) {
  // The product is about 1.2e27, beyond 64 bits. Each factor fits a long and the multiplication is
  // done in Gmpz, so nothing overflows on the way.
  const Gmpz big = Gmpz(1000000007L) * Gmpz(998244353L) * Gmpz(1234567891L);
  // Each plane has a point whose side would change if d leaked in. For the second, (-1, -1, -1)
  // gives -3 without d but 0 with it; for the third, (3, 2, 7) gives 6 - 6 = 0 without d but a
  // negative value with it.
  const Plane_3 planes[] = {
      Plane_3(Gmpz(0), Gmpz(0), Gmpz(1), Gmpz(-1)),   // z = 1: (0, 0, 1) lies on it
      Plane_3(Gmpz(1), Gmpz(1), Gmpz(1), Gmpz(3)),
      Plane_3(Gmpz(2), Gmpz(-3), Gmpz(0), -big),
      Plane_3(big, Gmpz(1), Gmpz(-1), big * big),
  };
  const Spherical_point points[] = {sp(0, 0, 1), sp(1, 2, 0), sp(-1, -1, -1), sp(3, 2, 7),
                                    sp(1, -1, 0), sp(-3, 0, 1)};
  const Great_circle others[] = {gc(0, 0, 1), gc(1, 0, 0), gc(1, -1, 2), gc(0, 0, 3)};
  for (const Plane_3& h : planes) {
    SCOPED_TRACE(testing::Message() << h);
    const Great_circle stored(h);
    const Great_circle twin(h.a(), h.b(), h.c());
    for (const Spherical_point& p : points) EXPECT_EQ(side_of(stored, p), side_of(twin, p)) << p;
    for (const Great_circle& o : others) {
      // Both argument orders are tried, so the stored plane appears once as first and once as
      // second circle.
      for (const auto& [x, y] : {std::pair(common_point(stored, o), common_point(twin, o)),
                                 std::pair(common_point(o, stored), common_point(o, twin))}) {
        // Comparing coordinate by coordinate also demands equal length and sign, not just the same
        // direction. The plane z = 1 describes the same circle as (0, 0, 1) and (0, 0, 3), so the
        // coinciding case is covered too.
        EXPECT_TRUE(x.hx() == y.hx() && x.hy() == y.hy() && x.hz() == y.hz()) << x << " " << y;
      }
    }
    // The opposite plane is the same circle reversed, which has no single pair of common points.
    EXPECT_EQ(common_point(stored, Great_circle(h.opposite())), Spherical_point());
  }
}

TEST(SphereConstructions, BisectHalfCircleTakesThePointOnTheArc) {
  // The same half circle from (1, 0, 0) to (-1, 0, 0) in both orientations: the quarter point is
  // (0, 1, 0) counterclockwise about +z and (0, -1, 0) about -z.
  struct Case {
    Great_circle circle;
    Spherical_point quarter;
  } cases[] = {{gc(0, 0, 1), sp(0, 1, 0)}, {gc(0, 0, -1), sp(0, -1, 0)}};
  for (const Case& c : cases) {
    // The ends are antipodes and lie on many great circles, so only the circle and its orientation
    // tell which way the arc goes.
    Great_arc a(sp(1, 0, 0), sp(-1, 0, 0), c.circle);
    auto [first, second] = bisect_half_circle(a);
    EXPECT_EQ(first.source(), a.source());
    EXPECT_EQ(first.target(), c.quarter);
    EXPECT_EQ(second.source(), c.quarter);
    EXPECT_EQ(second.target(), a.target());
    // Both quarters must keep the orientation. On the reversed circle, the arc from (1, 0, 0) to
    // (0, 1, 0) would be the 270 degree one.
    EXPECT_EQ(first.circle(), c.circle);
    EXPECT_EQ(second.circle(), c.circle);
  }
}

TEST(SphereConstructions, HalvesOfAFullCircle) {
  // The circle z = 0 is split where it meets x = 0.
  auto [h1, h2] = halves(gc(0, 0, 1));
  // With x and z both zero the split points are (0, 1, 0) and (0, -1, 0); which comes first is
  // left open.
  for (const Spherical_point& p : {h1.source(), h1.target()}) {
    EXPECT_EQ(p.hx(), 0);
    EXPECT_EQ(p.hz(), 0);
  }
  EXPECT_TRUE(spans_half_circle(h1));
  EXPECT_EQ(h2.source(), h1.target());
  EXPECT_EQ(h2.target(), h1.source());
  EXPECT_EQ(h1.circle(), gc(0, 0, 1));
  EXPECT_EQ(h2.circle(), gc(0, 0, 1));
  // Together they cover the circle: (1, 0, 0) and (-1, 0, 0) lie one on each.
  EXPECT_NE(contains(h1, sp(1, 0, 0)), contains(h2, sp(1, 0, 0)));
  EXPECT_NE(contains(h1, sp(-1, 0, 0)), contains(h2, sp(-1, 0, 0)));

  // Any other circle is split where it meets z = 0; the reverse of z = 0 counts as z = 0.
  for (const Great_circle& c : {gc(1, 1, 0), gc(0, 2, 5), gc(0, 0, -3)}) {
    auto [a, b] = halves(c);
    EXPECT_EQ(a.source().hz(), 0) << c;
    // Here z = 0 holds at all points of the circle and says nothing about the split, so the
    // fallback cut at x = 0 is checked as well.
    if (same_circle(c, gc(0, 0, 1))) {
      EXPECT_EQ(a.source().hx(), 0) << c;
    }
    EXPECT_TRUE(contains(c, a.source())) << c;
    EXPECT_TRUE(spans_half_circle(a)) << c;
    EXPECT_TRUE(spans_half_circle(b)) << c;
    EXPECT_EQ(b.source(), a.target()) << c;
  }

  // Split at a given point of the circle.
  auto [p1, p2] = halves(gc(1, 1, 1), sp(1, -1, 0));
  // The given point must lie on the circle: 1 - 1 + 0 = 0. The other split point is its antipode,
  // and the first half starts at the given point.
  EXPECT_EQ(p1.source(), sp(1, -1, 0));
  EXPECT_EQ(p1.target(), sp(-1, 1, 0));
  EXPECT_EQ(p2.source(), sp(-1, 1, 0));
  EXPECT_EQ(p2.target(), sp(1, -1, 0));
}

// Clipping to the closed side z >= 0. Unless stated otherwise the arcs lie on the circle
// y = 0 oriented counterclockwise about +y, which runs from +z to +x, -z, -x and back to +z.
TEST(SphereConstructions, ClipArcToSide) {
  const Great_circle y = gc(0, 1, 0);
  const Great_circle up = gc(0, 0, 1);
  using Ends = std::vector<std::pair<Spherical_point, Spherical_point>>;
  struct Case {
    const char* name;
    Great_arc arc;
    // Expected pieces in order along the arc. There may be none, one or two; because the side is
    // closed, an arc that only touches z = 0 at an end leaves a piece of a single point there.
    Ends pieces;
  } cases[] = {
      {"point above", Great_arc(sp(1, 0, 1), sp(1, 0, 1), y), {{sp(1, 0, 1), sp(1, 0, 1)}}},
      {"point on the circle", Great_arc(sp(1, 0, 0), sp(1, 0, 0), y), {{sp(1, 0, 0), sp(1, 0, 0)}}},
      {"point below", Great_arc(sp(1, 0, -1), sp(1, 0, -1), y), {}},
      {"above to below", Great_arc(sp(0, 0, 1), sp(1, 0, -1), y), {{sp(0, 0, 1), sp(1, 0, 0)}}},
      {"below to above", Great_arc(sp(1, 0, -1), sp(0, 0, 1), gc(0, -1, 0)),
       {{sp(1, 0, 0), sp(0, 0, 1)}}},
      {"half circle below, ends on the circle", Great_arc(sp(1, 0, 0), sp(-1, 0, 0), y),
       {{sp(1, 0, 0), sp(1, 0, 0)}, {sp(-1, 0, 0), sp(-1, 0, 0)}}},
      {"half circle above", Great_arc(sp(-1, 0, 0), sp(1, 0, 0), y), {{sp(-1, 0, 0), sp(1, 0, 0)}}},
      {"on the circle", Great_arc(sp(1, 0, 0), sp(0, 1, 0), up), {{sp(1, 0, 0), sp(0, 1, 0)}}},
      {"on the reversed circle", Great_arc(sp(0, 1, 0), sp(1, 0, 0), gc(0, 0, -2)),
       {{sp(0, 1, 0), sp(1, 0, 0)}}},
      {"long, leaving and coming back", Great_arc(sp(1, 0, 1), sp(-1, 0, 1), y),
       {{sp(1, 0, 1), sp(1, 0, 0)}, {sp(-1, 0, 0), sp(-1, 0, 1)}}},
      {"all below", Great_arc(sp(1, 0, -1), sp(-1, 0, -1), y), {}},
      {"from the circle down and back up", Great_arc(sp(1, 0, 0), sp(-1, 0, 1), y),
       {{sp(1, 0, 0), sp(1, 0, 0)}, {sp(-1, 0, 0), sp(-1, 0, 1)}}},
      {"from above onto the circle", Great_arc(sp(0, 0, 1), sp(1, 0, 0), y),
       {{sp(0, 0, 1), sp(1, 0, 0)}}},
      {"from the circle upwards", Great_arc(sp(-1, 0, 0), sp(0, 0, 1), y),
       {{sp(-1, 0, 0), sp(0, 0, 1)}}},
      {"from the circle downwards", Great_arc(sp(1, 0, 0), sp(0, 0, -1), y),
       {{sp(1, 0, 0), sp(1, 0, 0)}}},
      {"tilted circle, above to below", Great_arc(sp(0, 1, 1), sp(1, 0, -1), gc(-1, 1, -1)),
       {{sp(0, 1, 1), sp(1, 1, 0)}}},
  };
  for (const Case& c : cases) {
    // In the tilted case the circle meets z = 0 at (1, 1, 0) and its antipode. The arc from (0, 1,
    // 1) down to (1, 0, -1) passes the first, so the piece ends there.
    Arc_pieces got = clip_arc_to_side(c.arc, up);
    // The count must stop the test on a mismatch, since the loop below indexes the expected pieces
    // by the actual count.
    ASSERT_EQ(got.size(), int(c.pieces.size())) << c.name;
    for (int i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].source(), c.pieces[i].first) << c.name << " piece " << i;
      EXPECT_EQ(got[i].target(), c.pieces[i].second) << c.name << " piece " << i;
      // Pieces stay on the arc's own circle with its orientation, even when that circle is the
      // boundary reversed and scaled, as (0, 0, -2) is.
      EXPECT_EQ(got[i].circle(), c.arc.circle()) << c.name << " piece " << i;
    }
  }
}

}  // namespace
}  // namespace VORM
