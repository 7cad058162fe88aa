/*
 * Checks the geometric predicates and intersections, then the line, ray and segment types they
 * take. Expected results are small enough to verify by hand, and weights other than 1 are mixed in
 * so that a formula that forgets them fails. Intersections report success through the return value
 * and write the result through reference arguments, which must stay unchanged on failure. Computed
 * points are therefore checked in two ways: against known coordinates, or by putting them back
 * into the planes they should lie on.
 */
#include "kernel/Predicates.h"

#include <gtest/gtest.h>

#include <sstream>

namespace VORM {
namespace {

Point_3 P(long x, long y, long z, long w = 1) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)); }
Plane_3 H(long a, long b, long c, long d) { return Plane_3(Gmpz(a), Gmpz(b), Gmpz(c), Gmpz(d)); }
Direction_3 D(long x, long y, long z) { return Direction_3(Gmpz(x), Gmpz(y), Gmpz(z)); }

TEST(Predicates, CollinearAndBetween) {
  // With weight 2 the third point is (1, 2, 3) again, so it coincides with the second one.
  EXPECT_TRUE(collinear(P(0, 0, 0), P(1, 2, 3), P(2, 4, 6, 2)));
  EXPECT_TRUE(collinear(P(1, 1, 1), P(1, 1, 1), P(5, -3, 2)));  // coincident points
  EXPECT_FALSE(collinear(P(0, 0, 0), P(1, 2, 3), P(1, 2, 4)));
  // These points are collinear when projected on the xz or yz plane and differ only in xy; the
  // next case differs only in yz. Looking at a single projection would miss one of them.
  EXPECT_FALSE(collinear(P(0, 0, 0), P(1, 0, 0), P(1, 1, 0)));  // only one projection differs
  EXPECT_FALSE(collinear(P(0, 0, 0), P(0, 0, 1), P(0, 1, 1)));

  const Point_3 s = P(0, 0, 0), t = P(2, 2, 2);
  struct Case {
    Point_3 p;
    bool on;
  };
  const Case cases[] = {
      {P(1, 1, 1), true},   {P(1, 1, 1, 3), true}, {P(3, 3, 3), false}, {P(-1, -1, -1), false},
      {P(1, 1, 0), false},  {s, false},            {t, false},  // endpoints are not between
  };
  // Swapping the endpoints must not matter. (1, 1, 0) lies within the coordinate ranges of the
  // segment but off its line, so a range check alone is not enough.
  for (const Case& c : cases) {
    EXPECT_EQ(has_on_segment(s, t, c.p), c.on) << c.p;
    EXPECT_EQ(has_on_segment(t, s, c.p), c.on) << c.p;
    // Here the tested point is the middle argument, not the last.
    EXPECT_EQ(are_strictly_ordered_along_line(s, c.p, t), c.on) << c.p;
  }
  EXPECT_TRUE(has_on_segment(s, s, s));  // a degenerate segment holds its point
  // Strict order needs distinct points, so it differs from has_on_segment when all three coincide.
  EXPECT_FALSE(are_strictly_ordered_along_line(s, s, s));

  const Segment_3 seg(s, t);
  // Unlike the free function has_on_segment, the member counts both endpoints as part of the
  // segment.
  EXPECT_TRUE(seg.has_on(s) && seg.has_on(t) && seg.has_on(P(1, 1, 1)));
  EXPECT_FALSE(seg.has_on(P(3, 3, 3)));
}

TEST(Predicates, CompareSquaredDistance) {
  EXPECT_EQ(compare_squared_distance(P(0, 0, 0), P(3, 4, 0), P(1, 1, 1), P(1, 1, 6)), 0);
  EXPECT_EQ(compare_squared_distance(P(0, 0, 0), P(3, 4, 1), P(1, 1, 1), P(1, 1, 6)), 1);
  // Halving (3, 4, 0) quarters the squared length: 25/4 against 25.
  EXPECT_EQ(compare_squared_distance(P(0, 0, 0), P(3, 4, 0, 2), P(1, 1, 1), P(1, 1, 6)), -1);
  // With weights: (3, 4, 0)/2 and (0, 0, 5)/2 from the origin are equally far.
  EXPECT_EQ(compare_squared_distance(P(0, 0, 0, 7), P(3, 4, 0, 2), P(0, 0, 0), P(0, 0, 5, 2)), 0);
  EXPECT_EQ(squared_distance(P(0, 0, 0), P(3, 4, 0, 2)), Quotient(Gmpz(25), Gmpz(4)));
}

TEST(Predicates, IntersectPlanes) {
  const Plane_3 cases[][2] = {
      {H(1, 0, 0, -1), H(0, 1, 0, -2)},   // x = 1, y = 2: line along z
      {H(1, 0, 0, -1), H(0, 0, 1, -3)},   // along y
      {H(0, 1, 0, 5), H(0, 0, 2, -3)},    // along x
      {H(1, 2, 3, -4), H(-2, 1, 5, 7)},
      {H(3, 0, 1, -2), H(5, 0, 7, 1)},
  };
  // The pairs give directions with different zero components, such as (0, 0, 1), (0, -1, 0), (2,
  // 0, 0) and (7, -11, 5), so the common point cannot be solved for in one fixed pair of
  // coordinates.
  for (const auto& c : cases) {
    Point_3 p;
    Direction_3 d;
    ASSERT_TRUE(intersect_planes(c[0], c[1], p, d)) << c[0] << " / " << c[1];
    EXPECT_TRUE(has_on(c[0], p) && has_on(c[1], p)) << p;
    EXPECT_GT(p.hw(), 0);
    // One point on both planes says nothing about d; a second point reached along d does.
    const Point_3 q = p + d.vector();
    EXPECT_TRUE(has_on(c[0], q) && has_on(c[1], q));
    // A zero direction would make q equal to p and pass the checks above.
    EXPECT_FALSE(d.is_degenerate());
  }
  Point_3 p = P(9, 9, 9);
  Direction_3 d = D(1, 1, 1);
  EXPECT_FALSE(intersect_planes(H(1, 2, 3, 4), H(-2, -4, -6, 1), p, d));  // parallel
  // Identical planes share more than one line, so they fail just like parallel ones.
  EXPECT_FALSE(intersect_planes(H(1, 2, 3, 4), H(1, 2, 3, 4), p, d));
  EXPECT_EQ(p, P(9, 9, 9));
  EXPECT_EQ(d, D(1, 1, 1));
}

TEST(Predicates, LinearObjectMeetsPlane) {
  const Plane_3 z1 = H(0, 0, 1, -1);  // z = 1
  struct Case {
    const char* what;
    Point_3 a, b;  // line through / ray from / segment between a and b
    bool line, ray, segment;
    Point_3 hit;
  };
  const Case cases[] = {
      {"crosses between", P(0, 0, 0), P(0, 0, 2), true, true, true, P(0, 0, 1)},
      {"crosses beyond b", P(1, 2, 0), P(2, 4, 1, 2), true, true, false, P(1, 2, 1)},
      {"crosses behind a", P(0, 0, 2), P(0, 0, 3), true, false, false, P(0, 0, 1)},
      {"starts on plane", P(4, 4, 1), P(5, 4, 3), true, true, true, P(4, 4, 1)},
      {"ends on plane", P(4, 4, 0), P(2, 0, 1), true, true, true, P(2, 0, 1)},
      {"oblique with weights", P(1, 1, 0, 1), P(3, 5, 4, 2), true, true, true, P(5, 7, 4, 4)},
      {"oblique beyond b", P(1, 1, 0, 1), P(3, 5, 1, 4), true, true, false, P(0, 2, 1)},
  };
  // One pair of points serves as line, ray and segment, each a part of the one before. For
  // "oblique with weights", b is (1.5, 2.5, 2), so z = 1 is reached halfway, at (1.25, 1.75, 1) =
  // (5, 7, 4)/4.
  for (const Case& c : cases) {
    Point_3 p;
    EXPECT_EQ(intersection(Line_3(c.a, c.b), z1, p), c.line) << c.what;
    if (c.line) {
      EXPECT_EQ(p, c.hit) << c.what << ": " << p;
    }
    Point_3 q;
    EXPECT_EQ(intersection(Ray_3(c.a, c.b), z1, q), c.ray) << c.what;
    if (c.ray) {
      EXPECT_EQ(q, c.hit) << c.what << ": " << q;
    }
    Point_3 r;
    EXPECT_EQ(intersection(Segment_3(c.a, c.b), z1, r), c.segment) << c.what;
    if (c.segment) {
      EXPECT_EQ(r, c.hit) << c.what << ": " << r;
    }
  }
  // Parallel and contained objects have no single common point; the output stays as it was.
  const Point_3 keep = P(7, 7, 7);
  // The first pair lies in z = 0, parallel to the plane; the second lies in z = 1, inside it.
  const Point_3 pairs[][2] = {{P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 1), P(1, 5, 1)}};
  for (const auto& ab : pairs) {
    // The three calls share p, so a write by any of them would show in the comparison after them.
    Point_3 p = keep;
    EXPECT_FALSE(intersection(Line_3(ab[0], ab[1]), z1, p));
    EXPECT_FALSE(intersection(Ray_3(ab[0], ab[1]), z1, p));
    EXPECT_FALSE(intersection(Segment_3(ab[0], ab[1]), z1, p));
    EXPECT_EQ(p, keep);
  }
  Point_3 p = keep;
  EXPECT_FALSE(intersection(Segment_3(P(0, 0, 2), P(0, 0, 3)), z1, p));  // same side
  EXPECT_FALSE(intersection(Line_3(P(0, 0, 0), Direction_3()), z1, p));  // degenerate line
  EXPECT_EQ(p, keep);
}

TEST(Predicates, Determinant3) {
  struct Case {
    long m[9];
    long det;
  };
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {{2, -3, 1, 2, 0, -1, 1, 4, 5}, 49},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {{0, 1, 0, 1, 0, 0, 0, 0, 1}, -1},
  };
  for (const Case& c : cases) {
    Gmpz g[9];
    for (int i = 0; i < 9; ++i) g[i] = Gmpz(c.m[i]);
    // A determinant is unchanged by transposition, so these values hold whether the nine arguments
    // are read by rows or by columns.
    EXPECT_EQ(determinant3(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]), c.det);
    EXPECT_EQ(sign_of_determinant3(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8]),
              (c.det > 0) - (c.det < 0));
  }
}

TEST(LinearObjects, Accessors) {
  const Point_3 a = P(1, 1, 1), b = P(3, 1, 1);
  const Line_3 l(a, b);
  EXPECT_EQ(l.point(), a);
  EXPECT_EQ(l.direction(), D(1, 0, 0));
  EXPECT_EQ(l.second_point(), P(3, 1, 1));  // a + (2, 0, 0)
  // The parameter counts steps of the stored direction (2, 0, 0), so -1 goes from x = 1 to x = -1.
  EXPECT_EQ(l.point(Gmpz(-1)), P(-1, 1, 1));
  EXPECT_TRUE(l.has_on(P(-5, 1, 1)));
  EXPECT_FALSE(l.has_on(P(-5, 1, 2)));
  EXPECT_EQ(l.opposite().direction(), D(-1, 0, 0));
  // Lines are equal when they share their points and their sense; the base point and the length of
  // the direction do not matter.
  EXPECT_EQ(l, Line_3(P(9, 1, 1), D(4, 0, 0)));
  EXPECT_NE(l, l.opposite());
  // The weight 3 only shortens the vector, so it has no effect on the direction.
  EXPECT_EQ(Line_3(a, Vector_3(Gmpz(2), Gmpz(0), Gmpz(0), Gmpz(3))).direction(), D(1, 0, 0));

  const Segment_3 s(a, b);
  EXPECT_EQ(s.vertex(0), a);
  EXPECT_EQ(s.vertex(1), b);
  EXPECT_EQ(s.opposite().source(), b);
  EXPECT_EQ(s.supporting_line(), l);
  EXPECT_FALSE(s.is_degenerate());

  const Ray_3 r(a, D(0, -1, 0));
  EXPECT_EQ(r.second_point(), P(1, 0, 1));
  EXPECT_TRUE(r.has_on(P(1, -10, 1)));
  EXPECT_TRUE(r.has_on(a));
  // This point is on the supporting line but behind the source, since the ray runs towards smaller
  // y.
  EXPECT_FALSE(r.has_on(P(1, 2, 1)));
  EXPECT_EQ(r.opposite().direction(), D(0, 1, 0));
  EXPECT_EQ(r, Ray_3(a, P(1, -7, 1)));
  EXPECT_EQ(r.supporting_line().direction(), D(0, -1, 0));

  std::ostringstream os;
  os << s;
  EXPECT_EQ(os.str(), "1 1 1 1 3 1 1 1");
}

}  // namespace
}  // namespace VORM
