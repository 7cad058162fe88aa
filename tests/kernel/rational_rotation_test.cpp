#include "kernel/Rational_rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VORM {
namespace {

// The interpreter's inputs for an angle in degrees: cos and sin scaled by 2^24, truncated.
void inputs_for(double degrees, Gmpz& dirx, Gmpz& diry) {
  const double theta = degrees * 0.017453292519943295;
  dirx = Gmpz(std::cos(theta) * 16777216.0);
  diry = Gmpz(std::sin(theta) * 16777216.0);
}

TEST(Approximate_rational_rotation, ValuesForTheInterpretersAngles) {
  struct Case {
    double degrees;
    long sin_num, cos_num, denom;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0},
      {30, 326040, 564719, 652081, 15},
      {45, 803760, 803761, 1136689, 15},
      {1, 33000, 1890481, 1890769, 119},
      {0.00005, 0, 1, 1, 0},  // the sine is below the tolerance: the identity
      {90, 1, 0, 1, 0},
      {180, 0, -1, 1, 0},
      {270, -1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Gmpz dirx, diry, s, co, d;
    inputs_for(c.degrees, dirx, diry);
    const std::uint64_t steps =
        approximate_rational_rotation(dirx, diry, s, co, d, Gmpz(1), Gmpz(1000000));
    EXPECT_EQ(s, c.sin_num) << c.degrees;
    EXPECT_EQ(co, c.cos_num) << c.degrees;
    EXPECT_EQ(d, c.denom) << c.degrees;
    EXPECT_EQ(steps, c.steps) << c.degrees;
  }
  Gmpz dirx, diry;
  inputs_for(30, dirx, diry);
  EXPECT_EQ(dirx, 14529495);
  EXPECT_EQ(diry, 8388607);
  inputs_for(45, dirx, diry);
  EXPECT_EQ(dirx, 11863283);
  EXPECT_EQ(diry, 11863283);
}

// Over all quadrants and over small and large angles: an exact Pythagorean triple with a
// positive denominator, within the tolerance of the requested sine and cosine, and with the
// signs of the requested direction.
TEST(Approximate_rational_rotation, PythagoreanTripleWithinToleranceInEveryQuadrant) {
  const double angles[] = {-179, -135, -100, -60, -45, -1, 0.5, 1, 7, 44, 46, 89, 91,
                           123, 135, 200, 225, 300, 359, 0.01};
  for (double a : angles) {
    Gmpz dirx, diry, s, c, d;
    inputs_for(a, dirx, diry);
    approximate_rational_rotation(dirx, diry, s, c, d, Gmpz(1), Gmpz(1000000));
    EXPECT_EQ(s * s + c * c, d * d) << a;
    EXPECT_GT(d.sign(), 0) << a;
    const double theta = a * 0.017453292519943295;
    EXPECT_NEAR(s.to_double() / d.to_double(), std::sin(theta), 1.1e-6) << a;
    EXPECT_NEAR(c.to_double() / d.to_double(), std::cos(theta), 1.1e-6) << a;
  }
  // A coarse tolerance stops early; the folding uses the input magnitudes, not the scale.
  Gmpz s, c, d;
  approximate_rational_rotation(Gmpz(-3), Gmpz(4), s, c, d, Gmpz(1), Gmpz(10));
  EXPECT_EQ(s * s + c * c, d * d);
  EXPECT_GT(s.sign(), 0);
  EXPECT_LT(c.sign(), 0);
  EXPECT_NEAR(s.to_double() / d.to_double(), 0.8, 0.1);
  // Outputs may alias the inputs.
  Gmpz x(3), y(4);
  approximate_rational_rotation(x, y, x, y, d, Gmpz(1), Gmpz(1000));
  EXPECT_EQ(x * x + y * y, d * d);
  EXPECT_NEAR(x.to_double() / d.to_double(), 0.8, 1e-3);
}

}  // namespace
}  // namespace VORM
