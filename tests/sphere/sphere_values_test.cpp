// Spherical points, great circles and great arcs as values.

#include <gtest/gtest.h>

#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "sphere/Sphere_predicates.h"
#include "tests/sphere/Sphere_fixtures.h"

namespace VORM {
namespace {

using test::coords;
using test::gc;
using test::sp;
using test::Triple;

TEST(SphericalPoint, EqualityIsSameDirection) {
  EXPECT_EQ(sp(1, 2, 3), sp(2, 4, 6));
  EXPECT_EQ(sp(0, 0, -5), sp(0, 0, -1));
  EXPECT_NE(sp(1, 2, 3), sp(-1, -2, -3));  // antipodes differ
  EXPECT_NE(sp(1, 2, 3), sp(1, 2, 4));
  EXPECT_NE(sp(1, 0, 0), sp(0, 1, 0));
  EXPECT_NE(sp(2, 0, 1), sp(1, 0, 2));  // same signs, not parallel
  // Beyond machine integers.
  Gmpz big = Gmpz(1000000007L) * Gmpz(998244353L) * Gmpz(1234567891L);
  EXPECT_EQ(Spherical_point(big, big * Gmpz(2), -big), sp(1, 2, -1));
  EXPECT_NE(Spherical_point(big, big * Gmpz(2) + Gmpz(1), -big), sp(1, 2, -1));
}

TEST(SphericalPoint, FromKernelPointKeepsWeightOne) {
  // (2, 4, -6, 2) is the Cartesian point (1, 2, -3): same direction, weight dropped.
  Spherical_point p(Point_3(Gmpz(2), Gmpz(4), Gmpz(-6), Gmpz(2)));
  EXPECT_EQ(p.hw(), 1);
  EXPECT_EQ(p, sp(1, 2, -3));
  // A weight-1 point is kept as it is, sharing its representation.
  Point_3 q(Gmpz(3), Gmpz(0), Gmpz(-1));
  EXPECT_TRUE(Spherical_point(q).point().identical(q));
  EXPECT_EQ(Spherical_point(Direction_3(Gmpz(0), Gmpz(-2), Gmpz(0))), sp(0, -1, 0));
}

TEST(SphericalPoint, AntipodeAndNormalized) {
  EXPECT_EQ(coords(sp(1, -2, 0).antipode()), (Triple{-1, 2, 0}));
  struct Case {
    Triple in, out;
  } cases[] = {
      {{6, -4, 0}, {3, -2, 0}},  {{0, 0, -5}, {0, 0, -1}}, {{-9, 6, 3}, {-3, 2, 1}},
      {{2, 3, 5}, {2, 3, 5}},    {{0, 7, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Spherical_point p = sp(c.in.x, c.in.y, c.in.z);
    Spherical_point n = p.normalized();
    EXPECT_EQ(coords(n), c.out) << p;
    EXPECT_EQ(n.hw(), 1);
    EXPECT_EQ(n, p);
  }
  // Large coordinates divide exactly.
  Gmpz big = Gmpz(1) * Gmpz(1000000007) * Gmpz(998244353) * Gmpz(12);
  Spherical_point p(big, -big * Gmpz(5), Gmpz());
  EXPECT_EQ(coords(p.normalized()), (Triple{1, -5, 0}));
}

TEST(GreatCircle, FromPlaneKeepsTheValueAndReadsNoOffset) {
  Plane_3 h(Gmpz(1), Gmpz(-2), Gmpz(3), Gmpz(7));
  Great_circle c(h);
  EXPECT_EQ(c.d(), 0);
  EXPECT_EQ(c.a(), 1);
  EXPECT_EQ(c.b(), -2);
  EXPECT_EQ(c.c(), 3);
  EXPECT_TRUE(c.stored_plane().identical(h));
  EXPECT_TRUE(c.identical(Great_circle(h)));
  EXPECT_FALSE(c.identical(gc(1, -2, 3)));
  EXPECT_EQ(c, gc(1, -2, 3));
  EXPECT_EQ(c.reversed(), gc(-1, 2, -3));
  EXPECT_EQ(c.reversed().d(), 0);
}

TEST(GreatCircle, EqualityReverseAndNormal) {
  EXPECT_EQ(gc(1, -2, 3), gc(3, -6, 9));
  EXPECT_NE(gc(1, -2, 3), gc(-1, 2, -3));
  EXPECT_EQ(gc(1, -2, 3).reversed(), gc(-2, 4, -6));
  EXPECT_TRUE(same_circle(gc(1, -2, 3), gc(-2, 4, -6)));
  EXPECT_FALSE(same_circle(gc(1, -2, 3), gc(1, 2, 3)));
  EXPECT_EQ(gc(0, 0, 2).opposite(), gc(0, 0, -1));
  EXPECT_EQ(gc(1, -2, 3).orthogonal_direction(), Direction_3(Gmpz(2), Gmpz(-4), Gmpz(6)));
  // Default circles are placeholders: equal to each other only.
  EXPECT_EQ(Great_circle(), Great_circle());
  EXPECT_NE(Great_circle(), gc(0, 0, 1));
}

TEST(GreatArc, FromTwoPointsIsTheShortArc) {
  Great_arc a(sp(1, 0, 0), sp(0, 1, 0));
  EXPECT_EQ(a.circle(), gc(0, 0, 1));  // counterclockwise about +z
  EXPECT_FALSE(is_longer_than_half(a));
  Great_arc b(sp(0, 1, 0), sp(1, 0, 0));
  EXPECT_EQ(b.circle(), gc(0, 0, -1));
  // Reversing keeps the point set: endpoints exchanged, circle reversed.
  Great_arc r = a.reversed();
  EXPECT_EQ(r.source(), sp(0, 1, 0));
  EXPECT_EQ(r.target(), sp(1, 0, 0));
  EXPECT_EQ(r.circle(), gc(0, 0, -1));
  EXPECT_TRUE(contains(r, sp(1, 1, 0)));
}

TEST(GreatArc, UndeterminedCircleStillPassesThroughTheEnds) {
  // Equal or antipodal ends leave the plane open; a circle through them is chosen.
  const Spherical_point ends[][2] = {
      {sp(1, 2, 3), sp(2, 4, 6)}, {sp(1, 2, 3), sp(-1, -2, -3)},
      {sp(5, 0, 0), sp(-1, 0, 0)}, {sp(0, 0, 1), sp(0, 0, 1)}};
  for (const auto& e : ends) {
    Great_arc a(e[0], e[1]);
    EXPECT_NE(a.circle(), Great_circle()) << a;
    EXPECT_TRUE(contains(a.circle(), e[0])) << a;
    EXPECT_TRUE(contains(a.circle(), e[1])) << a;
    EXPECT_FALSE(is_longer_than_half(a)) << a;
  }
  EXPECT_TRUE(Great_arc(sp(1, 2, 3), sp(2, 4, 6)).is_degenerate());
}

}  // namespace
}  // namespace VORM
