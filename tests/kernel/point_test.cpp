/*
 * Checks homogeneous points: sign normalisation, ordering, reduction, orientation, arithmetic with
 * vectors, and reading and writing. A point (x, y, z, w) stands for (x/w, y/w, z/w), so the tests
 * keep two questions apart: which four integers are stored, and which Cartesian point they mean.
 * The output format is a setting carried by each stream, so the writing tests set it before they
 * print.
 */
#include "kernel/Point_3.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kernel/Stream_mode.h"
#include "kernel/Vector_3.h"

namespace VORM {
namespace {

Point_3 P(long x, long y, long z, long w = 1) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)); }

// Looks at the stored values, where == would also accept another multiple of the same point.
void expect_values(const Point_3& p, long x, long y, long z, long w) {
  EXPECT_EQ(p.hx(), x);
  EXPECT_EQ(p.hy(), y);
  EXPECT_EQ(p.hz(), z);
  EXPECT_EQ(p.hw(), w);
}

TEST(Point_3, NegativeWeightIsNormalised) {
  const Point_3 p = P(1, 2, 3, -2);
  // A negative weight flips all four signs, which leaves the Cartesian point in place and lets
  // comparisons multiply by weights without reversing an inequality.
  expect_values(p, -1, -2, -3, 2);
  EXPECT_EQ(p, P(-1, -2, -3, 2));
  EXPECT_EQ(p, P(-1, -2, -3, 2));
  EXPECT_EQ(p.x(), Quotient(Gmpz(-1), Gmpz(2)));
  EXPECT_DOUBLE_EQ(p.y().to_double(), -1.0);
  EXPECT_DOUBLE_EQ(p.z().to_double(), -1.5);
  // The Cartesian point (-0.5, -1, -1.5) in other homogeneous forms.
  EXPECT_EQ(p, P(-2, -4, -6, 4));
  // Same coordinates over another weight are another point: -1/2 against -1/3.
  EXPECT_NE(p, P(-1, -2, -3, 3));
  expect_values(Point_3(), 0, 0, 0, 1);
  expect_values(Point_3(Gmpz(4), Gmpz(5), Gmpz(6)), 4, 5, 6, 1);
  // A zero weight is stored as given.
  expect_values(P(1, 2, 3, 0), 1, 2, 3, 0);
}

TEST(Point_3, CompareLexicographically) {
  struct Case {
    Point_3 p, q;
    int expected;
  };
  const Case cases[] = {
      {P(1, 0, 0, 2), P(1, 0, 0, 3), 1},  // 0.5 > 0.333...
      {P(2, 4, 6, 2), P(1, 2, 3, 1), 0},
      {P(1, 5, 9), P(1, 6, -9), -1},      // x ties, y decides
      {P(3, 6, 7, 3), P(1, 2, 2), 1},     // x and y tie across weights, z decides
      {P(-1, 100, 100), P(0, -100, -100), -1},
      {P(7, 7, 7, 7), P(1, 1, 1), 0},
  };
  for (const Case& c : cases) {
    // Weights are positive here, so cross products decide the order: for 1/2 against 1/3 that is
    // 1·3 > 1·2, without any division.
    EXPECT_EQ(compare_lexicographically(c.p, c.q), c.expected) << c.p << " / " << c.q;
    EXPECT_EQ(compare_lexicographically(c.q, c.p), -c.expected) << c.p << " / " << c.q;
    // Ties in the ordering and equality must agree, also for points stored with different weights
    // such as (7, 7, 7, 7) and (1, 1, 1, 1).
    EXPECT_EQ(c.p == c.q, c.expected == 0);
  }
}

TEST(Point_3, ReduceByGcd) {
  struct Case {
    Point_3 p;
    long x, y, z, w;
  };
  const Case cases[] = {
      {P(4, 6, 8, 2), 2, 3, 4, 1},
      {P(0, 0, 0, 7), 0, 0, 0, 1},
      {P(0, -9, 6, 3), 0, -3, 2, 1},
      {P(10, 15, 0, 4), 10, 15, 0, 4},  // already reduced
      {P(-6, 9, 12, 15), -2, 3, 4, 5},
      {P(0, 0, 0, 0), 0, 0, 0, 0},      // nothing to divide by; left as it is
  };
  for (const Case& c : cases) {
    // The weight takes part in the gcd: 10 and 15 share 5, but with the weight 4 the gcd is 1 and
    // nothing may be divided.
    const Point_3 r = reduce_by_gcd(c.p);
    expect_values(r, c.x, c.y, c.z, c.w);
    // Weight 0 names no Cartesian point, so value equality is asked only of the other cases.
    if (c.w != 0) {
      EXPECT_EQ(r, c.p);
    }
  }
}

TEST(Point_3, Orientation) {
  const Point_3 p = P(0, 0, 0), q = P(1, 0, 0), r = P(0, 1, 0);
  struct Case {
    Point_3 q, r, s;
    int expected;
  };
  const Case cases[] = {
      {q, r, P(0, 0, 1), 1},
      {q, r, P(0, 0, -1), -1},
      {r, q, P(0, 0, 1), -1},
      {q, r, P(5, 5, 0), 0},
  };
  for (const Case& c : cases) {
    // The sign is that of the determinant of q - p, r - p, s - p: positive for s above the
    // counter-clockwise triangle, negated when q and r trade places, and 0 when s lies in its
    // plane.
    EXPECT_EQ(orientation(p, c.q, c.r, c.s), c.expected);
    // Scaling all weights to 2 leaves the sign alone.
    auto twice = [](const Point_3& a) { return Point_3(a.hx() * 2, a.hy() * 2, a.hz() * 2, Gmpz(2)); };
    // The lambda writes weight 2 outright instead of doubling the old one; the points stay put
    // because each of them has weight 1.
    EXPECT_EQ(orientation(twice(p), twice(c.q), twice(c.r), twice(c.s)), c.expected);
  }
}

TEST(Point_3, PointVectorArithmetic) {
  const Point_3 p = P(1, 2, 3, 2);
  const Vector_3 v(Gmpz(1), Gmpz(1), Gmpz(1), Gmpz(3));
  // (1·3 + 1·2, 2·3 + 1·2, 3·3 + 1·2, 2·3)
  expect_values(p + v, 5, 8, 11, 6);
  // The difference comes out as (4, 4, 4, 12) by the formula below, which equals (1, 1, 1, 3) by
  // value though not by stored integers.
  EXPECT_EQ((p + v) - p, v);
  EXPECT_EQ(p - v + v, p);
  const Vector_3 d = P(4, 4, 4) - P(1, 2, 3);
  EXPECT_EQ(d.hx(), 3);
  EXPECT_EQ(d.hy(), 2);
  EXPECT_EQ(d.hz(), 1);
  EXPECT_EQ(d.hw(), 1);
  // q - p with weights: (qx·pw - px·qw, ..., pw·qw).
  const Vector_3 e = P(1, 1, 1, 2) - P(1, 0, 0, 3);
  EXPECT_EQ(e, Vector_3(Gmpz(1), Gmpz(3), Gmpz(3), Gmpz(6)));
}

// A new stream for each call keeps the mode of one check from leaking into the next.
std::string written(const Point_3& p, Stream_mode m) {
  std::ostringstream os;
  set_mode(os, m);
  os << p;
  return os.str();
}

TEST(Point_3, WrittenByStreamMode) {
  const Point_3 p = P(1, 2, 3, 1);
  EXPECT_EQ(written(p, plain), "1 2 3 1");
  EXPECT_EQ(written(p, annotated), "PointH3(1, 2, 3, 1)");
  // This mode puts nothing between the values, so the text no longer shows where one number ends.
  EXPECT_EQ(written(p, binary), "1231");
  EXPECT_EQ(written(P(-1, 20, -300, 7), plain), "-1 20 -300 7");
  EXPECT_EQ(written(P(-1, 20, -300, 7), annotated), "PointH3(-1, 20, -300, 7)");
  // A mode value of 7 takes the annotated form.
  EXPECT_EQ(written(p, static_cast<Stream_mode>(7)), "PointH3(1, 2, 3, 1)");
}

TEST(Point_3, ReadsThePlainForm) {
  std::istringstream in("4 5 6 -2\n1 2 x 1");
  Point_3 p, q = P(9, 9, 9);
  in >> p;
  ASSERT_TRUE(in);
  // Input goes through the same sign normalisation as construction.
  expect_values(p, -4, -5, -6, 2);
  in >> q;
  EXPECT_TRUE(in.fail());
  // The read breaks off at "x" after two good numbers, yet q is untouched: the point is assigned
  // only once all four values have been read.
  expect_values(q, 9, 9, 9, 1);
}

TEST(Stream_mode, IsKeptPerStream) {
  std::ostringstream a, b;
  EXPECT_EQ(get_mode(a), plain);
  EXPECT_TRUE(is_ascii(a));
  set_annotated_mode(a);
  EXPECT_TRUE(is_pretty(a));
  EXPECT_FALSE(is_ascii(a));
  EXPECT_TRUE(is_ascii(b));
  set_binary_mode(b);
  EXPECT_TRUE(is_binary(b));
  // Changing b must not reach a, which a single global mode would fail.
  EXPECT_EQ(get_mode(a), annotated);
  set_ascii_mode(a);
  EXPECT_EQ(get_mode(a), plain);
}

}  // namespace
}  // namespace VORM
