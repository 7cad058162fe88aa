// Machine-integer helpers of the grouping fast paths: the gcd must agree with GMP's on values of
// every width the keys reach, zeros and signs included.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/Gmpz.h"
#include "kernel/Small_integer.h"

namespace VORM {
namespace {

Int128 from_gmpz(const Gmpz& z) {
  // Two 64-bit halves of the magnitude.
  Gmpz high = abs(z) / Gmpz(1UL << 32) / Gmpz(1UL << 32);
  Gmpz low = abs(z) - high * Gmpz(1UL << 32) * Gmpz(1UL << 32);
  Int128 v = (Int128(mpz_get_ui(high.mpz())) << 64) | Int128(mpz_get_ui(low.mpz()));
  return z.sign() < 0 ? -v : v;
}

TEST(Small_integer, GcdAgreesWithGmpOnEveryWidth) {
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"0", "0"},
      {"0", "-12"},
      {"18", "0"},
      {"-18", "12"},
      {"1", "4611686018427387903"},
      {"9223372036854775807", "6442450941"},
      {"1152921504606846976", "-3458764513820540928"},              // powers of two
      {"340282366920938463463374607431768211", "18446744073709551616"},  // beyond 64 bits
      {"85070591730234615865843651857942052863", "-170141183460469231731687303715884105727"},
      {"123456789012345678901234567890", "987654321098765432109876543210"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + ", " + c.b);
    Gmpz a, b;
    ASSERT_TRUE(Gmpz::from_string(c.a, a));
    ASSERT_TRUE(Gmpz::from_string(c.b, b));
    const Int128 g = gcd128(from_gmpz(a), from_gmpz(b));
    EXPECT_TRUE(g == from_gmpz(gcd(a, b)));
    EXPECT_TRUE(g == gcd128(from_gmpz(b), from_gmpz(a)));
  }
}

TEST(Small_integer, SmallValueTakesExactlyTheSixtyFourBitRange) {
  std::int64_t v = 0;
  EXPECT_TRUE(small_value(Gmpz(INT64_MAX), v));
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_TRUE(small_value(Gmpz(INT64_MIN), v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(small_value(Gmpz(INT64_MAX) + Gmpz(1), v));
  EXPECT_FALSE(small_value(Gmpz(INT64_MIN) - Gmpz(1), v));
  EXPECT_TRUE(is_product_safe((std::int64_t(1) << 62) - 1));
  EXPECT_FALSE(is_product_safe(-(std::int64_t(1) << 62)));
}

}  // namespace
}  // namespace VORM
