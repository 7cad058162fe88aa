// The sweep order, the sweep's turn test and the crossing point of two arcs.

#include <gtest/gtest.h>

#include <vector>

#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_sweep.h"
#include "tests/sphere/Sphere_fixtures.h"

namespace VORM {
namespace {

using test::gc;
using test::sp;

struct Half_sphere {
  int axis, side;
};
const Half_sphere all_halves[] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};

Spherical_point south(int axis) { return axis == 1 ? sp(0, 0, 1) : sp(0, -1, 0); }
Spherical_point north(int axis) { return axis == 1 ? sp(0, 0, -1) : sp(0, 1, 0); }

Spherical_point plus(const Spherical_point& p, long k, const Spherical_point& w) {
  return Spherical_point(p.hx() + Gmpz(k) * w.hx(), p.hy() + Gmpz(k) * w.hy(),
                         p.hz() + Gmpz(k) * w.hz());
}

// Every earlier point of `seq` comes strictly before every later one, in both argument orders.
void expect_increasing(const std::vector<Spherical_point>& seq, Half_sphere h, const char* what) {
  for (std::size_t i = 0; i < seq.size(); ++i)
    for (std::size_t j = 0; j < seq.size(); ++j) {
      int want = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(sweep_order(seq[i], seq[j], h.axis, h.side), want)
          << what << " axis " << h.axis << " side " << h.side << ": " << seq[i] << " vs "
          << seq[j];
    }
}

TEST(SweepOrder, EqualPointsAndPolesComeFirst) {
  for (Half_sphere h : all_halves) {
    Spherical_point S = south(h.axis), N = north(h.axis);
    EXPECT_EQ(sweep_order(sp(1, 2, 3), sp(2, 4, 6), h.axis, h.side), 0);
    EXPECT_EQ(sweep_order(S, plus(S, 1, S), h.axis, h.side), 0);
    EXPECT_EQ(sweep_order(S, N, h.axis, h.side), -1);
    EXPECT_EQ(sweep_order(N, S, h.axis, h.side), 1);
    // Any other point, whether inside the half-sphere, on its boundary or beyond it.
    for (const Spherical_point& p : {sp(1, 0, 0), sp(-1, 0, 0), sp(0, 0, 1), sp(0, 1, 1),
                                     sp(1, -1, 1), sp(0, 3, -2), sp(-2, 1, 1)}) {
      if (p == S || p == N) continue;
      EXPECT_EQ(sweep_order(S, p, h.axis, h.side), -1) << p;
      EXPECT_EQ(sweep_order(p, S, h.axis, h.side), 1) << p;
      EXPECT_EQ(sweep_order(p, N, h.axis, h.side), -1) << p;
      EXPECT_EQ(sweep_order(N, p, h.axis, h.side), 1) << p;
    }
  }
}

// Points of one position of the sweep line (a half circle from S through w to N) are ordered
// from S towards N; w is orthogonal to the pole axis, inside the half-sphere or on its boundary.
TEST(SweepOrder, OnePositionRunsFromSouthToNorth) {
  for (Half_sphere h : all_halves) {
    Spherical_point S = south(h.axis), N = north(h.axis);
    long s = h.side;
    std::vector<Spherical_point> ws;
    if (h.axis == 1)
      ws = {sp(2, s, 0), sp(0, s, 0), sp(-1, 3 * s, 0), sp(1, 0, 0), sp(-1, 0, 0)};
    else if (h.axis == 0)
      ws = {sp(s, 0, 2), sp(s, 0, 0), sp(3 * s, 0, -1), sp(0, 0, 1), sp(0, 0, -1)};
    else
      ws = {sp(2, 0, s), sp(0, 0, s), sp(-1, 0, 3 * s), sp(1, 0, 0), sp(-1, 0, 0)};
    for (const Spherical_point& w : ws) {
      std::vector<Spherical_point> seq = {S,          plus(S, 1, w), plus(S, 2, w), plus(S, 3, w), w,
                                          plus(N, 3, w), plus(N, 2, w), plus(N, 1, w), N};
      expect_increasing(seq, h, "one position");
    }
  }
}

// Across positions the sweep runs from one half of the boundary circle, through the inside, to
// the other half.
TEST(SweepOrder, PositionsTurnFromBoundaryToBoundary) {
  struct Case {
    Half_sphere h;
    std::vector<Spherical_point> seq;
  } cases[] = {
      {{0, 1}, {sp(0, 0, 1), sp(1, 0, 1), sp(1, 0, 0), sp(1, 0, -1), sp(0, 0, -1)}},
      {{0, -1}, {sp(0, 0, -1), sp(-1, 0, -1), sp(-1, 0, 0), sp(-1, 0, 1), sp(0, 0, 1)}},
      {{1, 1}, {sp(-1, 0, 0), sp(-1, 1, 0), sp(0, 1, 0), sp(1, 1, 0), sp(1, 0, 0)}},
      {{1, -1}, {sp(1, 0, 0), sp(1, -1, 0), sp(0, -1, 0), sp(-1, -1, 0), sp(-1, 0, 0)}},
      {{2, 1}, {sp(-1, 0, 0), sp(-1, 0, 1), sp(0, 0, 1), sp(1, 0, 1), sp(1, 0, 0)}},
      {{2, -1}, {sp(1, 0, 0), sp(1, 0, -1), sp(0, 0, -1), sp(-1, 0, -1), sp(-1, 0, 0)}},
  };
  for (const Case& c : cases) expect_increasing(c.seq, c.h, "positions");
}

TEST(SweepTurn, BoundaryCircleIsUnfolded) {
  // Three points on the boundary circle of each axis: the plain orientation is 0; spanning both
  // halves of the circle the moved points decide, on one half they stay collinear.
  struct Case {
    int axis;
    Spherical_point p, q, r;
    int turn;
  } cases[] = {
      {0, sp(0, 0, 1), sp(0, 1, 0), sp(0, 0, -1), -1},
      {0, sp(0, 0, 1), sp(0, 1, 1), sp(0, 1, 0), 0},
      {1, sp(1, 0, 0), sp(0, 0, 1), sp(-1, 0, 0), -1},
      {1, sp(-1, 0, 0), sp(-1, 0, 1), sp(0, 0, -1), 0},
      {2, sp(1, 0, 0), sp(0, 1, 0), sp(-1, 0, 0), 1},
      {2, sp(-1, 0, 0), sp(0, 1, 0), sp(-1, -1, 0), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orientation_on_sphere(c.p, c.q, c.r), 0);
    EXPECT_EQ(sweep_turn(c.p, c.q, c.r, c.axis), c.turn) << c.axis << c.p << c.q << c.r;
    EXPECT_EQ(sweep_turn(c.q, c.p, c.r, c.axis), -c.turn) << c.axis << c.p << c.q << c.r;
  }
  // Off the boundary the plain orientation decides, and collinear points stay at 0.
  EXPECT_EQ(sweep_turn(sp(1, 0, 0), sp(0, 1, 0), sp(0, 0, 1), 2), 1);
  EXPECT_EQ(sweep_turn(sp(1, 0, 1), sp(0, 1, 1), sp(-1, 2, 1), 2), 0);
  Great_arc s(sp(1, 0, 0), sp(0, 1, 0));
  EXPECT_EQ(sweep_turn(s, sp(0, 0, -1), 2), -1);
}

TEST(SweepCrossing, PointOnBothArcs) {
  // One pair of circles, crossed on opposite sides: one of the two cases needs the antipode of
  // the common point.
  Great_arc s1(sp(1, -1, 0), sp(1, 1, 0)), t1(sp(1, 0, -1), sp(1, 0, 1));
  Great_arc s2(sp(-1, 1, 0), sp(-1, -1, 0), s1.circle());
  Great_arc t2(sp(-1, 0, 1), sp(-1, 0, -1), t1.circle());
  EXPECT_EQ(sweep_crossing_point(s1, t1), sp(1, 0, 0));
  EXPECT_EQ(sweep_crossing_point(s2, t2), sp(-1, 0, 0));
  // Arcs on one circle, either orientation: the target of the first.
  Great_arc u(sp(1, 0, 0), sp(0, 1, 0), gc(0, 0, 1));
  EXPECT_EQ(sweep_crossing_point(u, Great_arc(sp(1, 1, 0), sp(1, -1, 0), gc(0, 0, -1))),
            sp(0, 1, 0));
  EXPECT_EQ(sweep_crossing_point(u, Great_arc(sp(1, 1, 0), sp(-1, 1, 0), gc(0, 0, 3))),
            sp(0, 1, 0));
}

}  // namespace
}  // namespace VORM
