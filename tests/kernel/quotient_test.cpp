#include "kernel/Quotient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace VORM {
namespace {

Gmpz power_of_ten(int n) {
  Gmpz z(1);
  for (int i = 0; i < n; ++i) z *= 10;
  return z;
}

TEST(Quotient, NeverReducesAndComparesByCrossMultiplication) {
  const Quotient half(Gmpz(2), Gmpz(4));
  EXPECT_EQ(half.numerator(), 2);
  EXPECT_EQ(half.denominator(), 4);
  EXPECT_EQ(half, Quotient(Gmpz(-1), Gmpz(-2)));
  EXPECT_NE(half, Quotient(Gmpz(1), Gmpz(3)));
  // (2/4) / (3/5) = 10/12, not reduced.
  const Quotient q = half / Quotient(Gmpz(3), Gmpz(5));
  EXPECT_EQ(q.numerator(), 10);
  EXPECT_EQ(q.denominator(), 12);
  EXPECT_EQ(Quotient(Gmpz(7)).denominator(), 1);
  // Ordering respects negative denominators.
  EXPECT_LT(Quotient(Gmpz(1), Gmpz(-2)), Quotient(Gmpz(1), Gmpz(3)));
  EXPECT_GT(Quotient(Gmpz(-1), Gmpz(-2)), Quotient(Gmpz(1), Gmpz(3)));
  EXPECT_EQ(compare(Quotient(Gmpz(3), Gmpz(6)), Quotient(Gmpz(-1), Gmpz(-2))), 0);
}

TEST(Quotient, ToDoubleCanonicalisesFirst) {
  EXPECT_DOUBLE_EQ(Quotient(Gmpz(-3), Gmpz(2)).to_double(), -1.5);
  EXPECT_DOUBLE_EQ(Quotient(Gmpz(1), Gmpz(-4)).to_double(), -0.25);
  // Both parts far beyond the double range: only the canonical fraction converts.
  const Gmpz n = power_of_ten(400);
  EXPECT_DOUBLE_EQ(Quotient(n, n * Gmpz(3)).to_double(), 1.0 / 3.0);
  // A zero denominator gives the limit value instead of dividing by zero.
  EXPECT_EQ(Quotient(Gmpz(5), Gmpz(0)).to_double(), INFINITY);
  EXPECT_EQ(Quotient(Gmpz(-5), Gmpz(0)).to_double(), -INFINITY);
  EXPECT_TRUE(std::isnan(Quotient(Gmpz(0), Gmpz(0)).to_double()));
}

TEST(Quotient, Output) {
  std::ostringstream os;
  os << Quotient(Gmpz(-3), Gmpz(2)) << ' ' << Quotient(Gmpz(4));
  EXPECT_EQ(os.str(), "-3/2 4");
}

}  // namespace
}  // namespace VORM
