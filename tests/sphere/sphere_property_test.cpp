// Properties on seeded random directions with coordinates in -3..3, so that equal, antipodal,
// coplanar and boundary configurations are the common case.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_sweep.h"
#include "tests/sphere/Sphere_fixtures.h"

namespace VORM {
namespace {

using test::sp;

class SphereProperties : public ::testing::Test {
 protected:
  std::mt19937 rng{42};

  long coordinate() { return std::uniform_int_distribution<long>(-3, 3)(rng); }
  Spherical_point point() {
    for (;;) {
      long x = coordinate(), y = coordinate(), z = coordinate();
      if (x != 0 || y != 0 || z != 0) return sp(x, y, z);
    }
  }
  Great_circle circle() {
    Spherical_point n = point();
    return Great_circle(n.hx(), n.hy(), n.hz());
  }
  // A point of c: the cross product of c's normal with a random direction not parallel to it.
  Spherical_point point_on(const Great_circle& c) {
    for (;;) {
      Spherical_point r = point();
      Gmpz x = c.b() * r.hz() - c.c() * r.hy();
      Gmpz y = c.c() * r.hx() - c.a() * r.hz();
      Gmpz z = c.a() * r.hy() - c.b() * r.hx();
      if (x.sign() != 0 || y.sign() != 0 || z.sign() != 0) return Spherical_point(x, y, z);
    }
  }
  // Arcs of every kind on a random circle: degenerate, short, half and long.
  Great_arc arc() {
    Great_circle c = circle();
    Spherical_point p = point_on(c);
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
      case 0:
        return Great_arc(p, p, c);
      case 1:
        return Great_arc(p, p.antipode(), c);
      default:
        return Great_arc(p, point_on(c), c);
    }
  }
};

// The deepest point of circle a on the negative side of circle c (a and c different as sets):
// minus c's normal projected into a's plane, scaled to integers: (m·n) n - (n·n) m.
Spherical_point deepest_below(const Great_circle& a, const Great_circle& c) {
  Gmpz mn = c.a() * a.a() + c.b() * a.b() + c.c() * a.c();
  Gmpz nn = a.a() * a.a() + a.b() * a.b() + a.c() * a.c();
  return Spherical_point(mn * a.a() - nn * c.a(), mn * a.b() - nn * c.b(),
                         mn * a.c() - nn * c.c());
}

// p times a positive factor of about 2^90.
Spherical_point scaled(const Spherical_point& p) {
  static const Gmpz k = Gmpz(1000000007L) * Gmpz(998244353L) * Gmpz(1234567891L);
  return Spherical_point(p.hx() * k, p.hy() * k, p.hz() * k);
}

bool in_some_piece(const Arc_pieces& pieces, const Spherical_point& p) {
  for (const Great_arc& piece : pieces)
    if (contains(piece, p)) return true;
  return false;
}

TEST_F(SphereProperties, SweepOrderIsAStrictTotalOrderInEachHalfSphere) {
  const int axes_sides[][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
  for (const auto& as : axes_sides) {
    int axis = as[0], side = as[1];
    std::vector<Spherical_point> pts;
    while (pts.size() < 48) {
      Spherical_point p = point();
      const Gmpz& c = axis == 0 ? p.hx() : axis == 1 ? p.hy() : p.hz();
      if (c.sign() * side >= 0) pts.push_back(p);
    }
    const std::size_t n = pts.size();
    std::vector<int> order(n * n);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        int o = sweep_order(pts[i], pts[j], axis, side);
        order[i * n + j] = o;
        ASSERT_EQ(o == 0, pts[i] == pts[j]) << pts[i] << " " << pts[j] << " axis " << axis;
        // A direction does not change when scaled; a multi-limb factor takes the exact paths.
        ASSERT_EQ(sweep_order(scaled(pts[i]), pts[j], axis, side), o) << pts[i] << " " << pts[j];
      }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        ASSERT_EQ(order[i * n + j], -order[j * n + i]) << pts[i] << " " << pts[j];
        for (std::size_t k = 0; k < n; ++k)
          if (order[i * n + j] < 0 && order[j * n + k] < 0) {
            ASSERT_LT(order[i * n + k], 0) << pts[i] << " " << pts[j] << " " << pts[k]
                                           << " axis " << axis << " side " << side;
          }
      }
  }
}

TEST_F(SphereProperties, ShortArcFromTwoPoints) {
  for (int i = 0; i < 2000; ++i) {
    Spherical_point p = point(), q = point();
    Great_arc a(p, q);
    ASSERT_FALSE(is_longer_than_half(a)) << a;
    ASSERT_TRUE(contains(a, p) && contains(a, q)) << a;
  }
}

TEST_F(SphereProperties, CommonPointLiesOnBothCircles) {
  for (int i = 0; i < 2000; ++i) {
    Great_circle c = circle(), d = circle();
    if (same_circle(c, d)) continue;
    Spherical_point m = common_point(c, d);
    ASSERT_NE(m, Spherical_point()) << c << d;
    ASSERT_TRUE(contains(c, m) && contains(d, m)) << c << d << m;
  }
}

TEST_F(SphereProperties, BisectedHalfCirclesAreShortHalves) {
  for (int i = 0; i < 2000; ++i) {
    Great_circle c = circle();
    Spherical_point p = point_on(c);
    Great_arc a(p, p.antipode(), c);
    auto [first, second] = bisect_half_circle(a);
    for (const Great_arc& h : {first, second}) {
      ASSERT_FALSE(is_longer_than_half(h)) << a;
      ASSERT_FALSE(spans_half_circle(h)) << a;
      ASSERT_FALSE(h.is_degenerate()) << a;
      ASSERT_EQ(h.circle(), c);
    }
    ASSERT_EQ(first.target(), second.source());
    ASSERT_TRUE(contains(a, first.target())) << a;
  }
}

TEST_F(SphereProperties, ClippedPiecesAreTheArcOnThePositiveSide) {
  for (int i = 0; i < 4000; ++i) {
    Great_arc a = arc();
    // Now and then clip by the arc's own circle, in either orientation.
    Great_circle c = i % 10 == 0 ? a.circle() : i % 10 == 1 ? a.circle().reversed() : circle();
    Arc_pieces pieces = clip_arc_to_side(a, c);
    ASSERT_LE(pieces.size(), 2);

    std::vector<Spherical_point> probes = {a.source(), a.target()};
    bool crossing = !same_circle(a.circle(), c);
    if (crossing) {
      Spherical_point m = common_point(a.circle(), c), below = deepest_below(a.circle(), c);
      probes.insert(probes.end(), {m, m.antipode(), below, below.antipode()});
    }
    for (const Great_arc& piece : pieces) {
      ASSERT_EQ(piece.circle(), a.circle()) << a << c;
      for (const Spherical_point& e : {piece.source(), piece.target()}) {
        ASSERT_TRUE(contains(a, e)) << a << c << piece;
        ASSERT_GE(side_of(c, e), 0) << a << c << piece;
      }
      // A piece with both ends on the closed positive side stays there unless it runs through
      // the whole negative half of the circle, and so through its deepest point.
      if (crossing) {
        ASSERT_FALSE(contains(piece, deepest_below(a.circle(), c))) << a << c << piece;
      }
    }
    // Every probe on the arc and on the closed positive side is covered by a piece.
    for (const Spherical_point& p : probes)
      if (contains(a, p) && side_of(c, p) >= 0) {
        ASSERT_TRUE(in_some_piece(pieces, p)) << a << c << p;
      }
  }
}

}  // namespace
}  // namespace VORM
