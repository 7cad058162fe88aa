// Seeded random properties on small integer grids, where coplanar, collinear and coincident
// configurations are frequent.

#include <gtest/gtest.h>

#include <random>

#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Predicates.h"

namespace VORM {
namespace {

class Grid {
 public:
  explicit Grid(unsigned seed) : rng_(seed) {}
  long coordinate() { return std::uniform_int_distribution<long>(-5, 5)(rng_); }
  long weight() { return std::uniform_int_distribution<long>(1, 3)(rng_); }
  // A point of the grid {-5..5}³, given with a random positive weight (all values scaled by it).
  Point_3 point() {
    const long w = weight();
    return Point_3(Gmpz(coordinate() * w), Gmpz(coordinate() * w), Gmpz(coordinate() * w), Gmpz(w));
  }
  Plane_3 plane() { return Plane_3(Gmpz(coordinate()), Gmpz(coordinate()), Gmpz(coordinate()), Gmpz(coordinate())); }

 private:
  std::mt19937 rng_;
};

Point_3 scaled(const Point_3& p, long k) {
  return Point_3(p.hx() * k, p.hy() * k, p.hz() * k, p.hw() * k);
}

constexpr int rounds = 3000;

TEST(RandomGrid, OrientationProperties) {
  Grid g(42);
  int zero = 0;
  for (int i = 0; i < rounds; ++i) {
    const Point_3 p = g.point(), q = g.point(), r = g.point();
    // s in the plane of p, q, r a third of the time.
    const Point_3 s = (i % 3 == 0) ? p + Gmpz(g.coordinate()) * (q - p) + Gmpz(g.coordinate()) * (r - p)
                                   : g.point();
    const int o = orientation(p, q, r, s);
    zero += (o == 0);
    // Any transposition negates, an even permutation keeps the sign.
    EXPECT_EQ(orientation(q, p, r, s), -o);
    EXPECT_EQ(orientation(p, r, q, s), -o);
    EXPECT_EQ(orientation(p, q, s, r), -o);
    EXPECT_EQ(orientation(s, q, r, p), -o);
    EXPECT_EQ(orientation(q, r, p, s), o);
    // Scaling the homogeneous values by a positive factor changes nothing.
    EXPECT_EQ(orientation(scaled(p, 3), q, scaled(r, 2), s), o);
    // An independent formula: sign of ((q - p) x (r - p)) · (s - p).
    EXPECT_EQ(sign_of_dot_product(cross_product(q - p, r - p), s - p), o);
    // The plane through p, q, r contains them and orders s like orientation.
    const Plane_3 h(p, q, r);
    EXPECT_TRUE(has_on(h, p) && has_on(h, q) && has_on(h, r));
    EXPECT_EQ(oriented_side(h, s), o);
    EXPECT_EQ(coplanar(p, q, r, s), o == 0);
  }
  EXPECT_GT(zero, rounds / 3);  // the grid really produces degenerate cases
}

TEST(RandomGrid, ComparisonsAndReduction) {
  Grid g(7);
  for (int i = 0; i < rounds; ++i) {
    const Point_3 p = g.point(), q = g.point();
    const int c = compare_lexicographically(p, q);
    EXPECT_EQ(compare_lexicographically(q, p), -c);
    EXPECT_EQ(c == 0, p == q);
    // The same order computed on the Cartesian fractions.
    int expected = compare(p.x(), q.x());
    if (expected == 0) expected = compare(p.y(), q.y());
    if (expected == 0) expected = compare(p.z(), q.z());
    EXPECT_EQ(c, expected);

    const Point_3 rp = reduce_by_gcd(p);
    EXPECT_EQ(rp, p);
    EXPECT_EQ(gcd(gcd(rp.hx(), rp.hy()), gcd(rp.hz(), rp.hw())), 1);
    EXPECT_EQ(compare_lexicographically(rp, q), c);

    const Plane_3 h = g.plane();
    const Plane_3 k(h.a() * 6, h.b() * 6, h.c() * 6, h.d() * 6);
    EXPECT_EQ(reduce_by_gcd(k) == h, !h.a().is_zero() || !h.b().is_zero() || !h.c().is_zero() ||
                                         !h.d().is_zero());
    EXPECT_EQ(oriented_side(k, p), oriented_side(h, p));
    EXPECT_EQ(oriented_side(h.opposite(), p), -oriented_side(h, p));
    if (!h.is_degenerate()) {
      EXPECT_TRUE(has_on(h, h.point_on_plane()));
      EXPECT_EQ(oriented_side(h, h.point_on_plane() + h.orthogonal_vector()), 1);
    }
  }
}

TEST(RandomGrid, CollinearityAndBetweenness) {
  Grid g(11);
  int hits = 0;
  for (int i = 0; i < rounds; ++i) {
    const Point_3 p = g.point(), q = g.point();
    // r on the line through p and q about half the time.
    const Point_3 r = (i % 2 == 0) ? p + Gmpz(g.coordinate()) * (q - p) : g.point();
    const bool col = collinear(p, q, r);
    EXPECT_EQ(col, cross_product(q - p, r - p).is_zero());
    EXPECT_EQ(collinear(r, p, q), col);
    const bool between = has_on_segment(p, q, r);
    if (between && p != q) {
      ++hits;
      EXPECT_TRUE(col);
      EXPECT_EQ(compare_squared_distance(p, r, p, q), -1);
      EXPECT_EQ(compare_squared_distance(r, q, p, q), -1);
    }
    EXPECT_EQ(has_on_segment(q, p, r), between);
  }
  EXPECT_GT(hits, 0);
}

TEST(RandomGrid, Intersections) {
  Grid g(5);
  for (int i = 0; i < rounds; ++i) {
    const Plane_3 h1 = g.plane(), h2 = g.plane();
    Point_3 p;
    Direction_3 d;
    if (intersect_planes(h1, h2, p, d)) {
      EXPECT_TRUE(has_on(h1, p) && has_on(h2, p));
      EXPECT_EQ(sign_of_dot_product(d, h1.normal_direction()), 0);
      EXPECT_EQ(sign_of_dot_product(d, h2.normal_direction()), 0);
    } else {
      EXPECT_TRUE(cross_product(h1.normal_direction(), h2.normal_direction()).is_degenerate());
    }

    const Point_3 a = g.point(), b = g.point();
    Point_3 x;
    const int sa = oriented_side(h1, a), sb = oriented_side(h1, b);
    const bool meets = intersection(Segment_3(a, b), h1, x);
    const bool expected = (sa == 0) != (sb == 0) || sa * sb < 0;
    EXPECT_EQ(meets, expected) << a << " " << b;
    if (meets) {
      EXPECT_TRUE(has_on(h1, x));
      EXPECT_TRUE(Segment_3(a, b).has_on(x));
    }
    if (intersection(Ray_3(a, b), h1, x)) {
      EXPECT_TRUE(has_on(h1, x));
      EXPECT_TRUE(Ray_3(a, b).has_on(x));
    }
    if (intersection(Line_3(a, b), h1, x)) {
      EXPECT_TRUE(has_on(h1, x));
      EXPECT_TRUE(Line_3(a, b).has_on(x));
    } else {
      EXPECT_TRUE(a == b || sign_of_dot_product(b - a, h1.orthogonal_vector()) == 0);
    }
  }
}

}  // namespace
}  // namespace VORM
