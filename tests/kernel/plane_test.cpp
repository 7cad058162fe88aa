/*
 * Checks exact plane arithmetic on small integers: derived points, gcd reduction, orientation,
 * equality and text form. Two short helpers build points and planes from plain longs, and the
 * table-driven tests pair each input with a result worked out by hand. Where the stored
 * coefficients matter they are compared one by one, because plane equality accepts any positive
 * multiple.
 */
#include "kernel/Plane_3.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kernel/Stream_mode.h"

namespace VORM {
namespace {

Point_3 P(long x, long y, long z, long w = 1) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)); }
Plane_3 H(long a, long b, long c, long d) { return Plane_3(Gmpz(a), Gmpz(b), Gmpz(c), Gmpz(d)); }

// Compares the stored integers themselves, so (0, -4, 2, 6) does not pass for (0, -2, 1, 3),
// although the two are equal as oriented planes.
void expect_coefficients(const Plane_3& h, long a, long b, long c, long d) {
  EXPECT_EQ(h.a(), a);
  EXPECT_EQ(h.b(), b);
  EXPECT_EQ(h.c(), c);
  EXPECT_EQ(h.d(), d);
}

TEST(Plane_3, PointOnPlaneByFirstNonZeroCoefficient) {
  struct Case {
    Plane_3 h;
    long x, y, z, w;
  };
  const Case cases[] = {
      {H(0, 0, 2, -4), 0, 0, 4, 2},  // the Cartesian point (0, 0, 2)
      {H(0, -3, 5, 6), 0, 6, 0, 3},  // (0, -6, 0, -3) after sign normalisation
      {H(2, 7, 7, 8), -8, 0, 0, 2},
      {H(-1, 0, 0, 0), 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // The first non-zero value among a, b, c becomes the weight and -d the matching coordinate:
    // (2, 7, 7, 8) gives (-8, 0, 0, 2), that is x = -4.
    const Point_3 p = c.h.point_on_plane();
    EXPECT_EQ(p.hx(), c.x);
    EXPECT_EQ(p.hy(), c.y);
    EXPECT_EQ(p.hz(), c.z);
    EXPECT_EQ(p.hw(), c.w);
    EXPECT_TRUE(has_on(c.h, p));
  }
}

TEST(Plane_3, ReduceByGcdKeepsOrientation) {
  struct Case {
    Plane_3 h;
    long a, b, c, d;
  };
  const Case cases[] = {
      {H(0, -4, 2, 6), 0, -2, 1, 3},
      {H(0, 0, 0, 0), 0, 0, 0, 0},
      {H(0, 0, -6, 0), 0, 0, -1, 0},
      {H(-9, 6, 0, -3), -3, 2, 0, -1},
      {H(3, 5, 7, 11), 3, 5, 7, 11},
  };
  for (const Case& c : cases) {
    const Plane_3 r = reduce_by_gcd(c.h);
    expect_coefficients(r, c.a, c.b, c.c, c.d);
    // The divisor has to be positive: dividing (0, 0, -6, 0) by -6 would turn the normal round and
    // swap the two sides.
    EXPECT_TRUE(equal_oriented(r, c.h));
  }
}

TEST(Plane_3, FromPointAndNormal) {
  // Through (1, 2, 3)/2 with normal (0, 0, 1): (0, 0, 2, -3), the plane z = 1.5.
  const Plane_3 h(P(1, 2, 3, 2), Direction_3(Gmpz(0), Gmpz(0), Gmpz(1)));
  expect_coefficients(h, 0, 0, 2, -3);
  EXPECT_EQ(oriented_side(h, P(0, 0, 2)), 1);  // the normal points to the positive side
  EXPECT_EQ(oriented_side(h, P(5, 5, 1)), -1);
  // The weight scales d in the side test: 2·3 - 3·2 = 0.
  EXPECT_EQ(oriented_side(h, P(7, -7, 3, 2)), 0);
  EXPECT_EQ(h.normal_direction(), Direction_3(Gmpz(0), Gmpz(0), Gmpz(5)));
  EXPECT_EQ(oriented_side(h.opposite(), P(0, 0, 2)), -1);
}

TEST(Plane_3, EqualityUpToAPositiveFactor) {
  EXPECT_TRUE(equal_oriented(H(1, -2, 3, 4), H(3, -6, 9, 12)));
  EXPECT_FALSE(equal_oriented(H(1, -2, 3, 4), H(-1, 2, -3, -4)));
  EXPECT_TRUE(same_plane(H(1, -2, 3, 4), H(-1, 2, -3, -4)));
  EXPECT_FALSE(equal_oriented(H(1, -2, 3, 4), H(1, -2, 3, 5)));
  EXPECT_FALSE(equal_oriented(H(0, 0, 1, 0), H(0, 1, 1, 0)));
  // Zero coefficients are a multiple of every plane by the factor 0, which must not count as
  // equality.
  EXPECT_FALSE(same_plane(H(0, 0, 1, 0), H(0, 0, 0, 0)));
  EXPECT_TRUE(H(0, 0, 0, 0) == Plane_3());
  EXPECT_TRUE(H(0, 0, 2, 2) != H(0, 0, 2, -2));
  // The opposite orientation, as h == g.opposite() decides it.
  const Plane_3 g = H(1, -2, 3, 4);
  // In turn: a negative multiple, a positive multiple, a mismatch in d alone, and the all-zero
  // plane; only the first is opposite to g.
  for (const Plane_3& h : {H(-2, 4, -6, -8), H(2, -4, 6, 8), H(-1, 2, -3, 5), H(0, 0, 0, 0)})
    EXPECT_EQ(opposite_oriented(h, g), h == g.opposite());
  EXPECT_TRUE(opposite_oriented(H(0, 0, 0, 0), H(0, 0, 0, 0)));
}

TEST(Plane_3, ThroughThreePointsMatchesOrientation) {
  const Point_3 p = P(0, 0, 0), q = P(1, 0, 0), r = P(0, 1, 0);
  const Plane_3 h(p, q, r);
  EXPECT_TRUE(equal_oriented(h, H(0, 0, 1, 0)));
  EXPECT_EQ(oriented_side(h, P(3, 3, 7)), 1);
}

TEST(Plane_3, WrittenAndRead) {
  std::ostringstream os;
  os << H(1, -2, 3, 0);
  set_annotated_mode(os);
  os << ' ' << H(1, -2, 3, 0);
  EXPECT_EQ(os.str(), "1 -2 3 0 PlaneH3(1, -2, 3, 0)");
  std::istringstream in("4 0 -1 9");
  Plane_3 h;
  in >> h;
  ASSERT_TRUE(in);
  expect_coefficients(h, 4, 0, -1, 9);
}

}  // namespace
}  // namespace VORM
