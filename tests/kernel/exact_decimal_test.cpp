/*
 * Pins the conversions between decimal text, exact fractions, homogeneous points and doubles.
 * Results are mostly compared as "numerator/denominator" strings, so a fraction that is right in
 * value but not in lowest terms fails as well. Refused input must leave the output argument as it
 * was, which is checked with preset values. The last test chains the parts together: double to
 * fraction, fraction to text, text to fraction, and back to the nearest double.
 */
#include "kernel/Exact_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace VORM {
namespace {

// `k` must not be negative, because the cast would turn it into an enormous length. ten_to(3) is
// "1000".
std::string ten_to(int k) { return "1" + std::string(static_cast<std::size_t>(k), '0'); }

Gmpz big(const std::string& digits) {
  Gmpz z;
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(Gmpz::from_string(digits, z)) << digits;
  return z;
}

// Does no reduction of its own, so the strings show exactly what the conversion stored.
std::string fraction(const Exact_rational& v) {
  return v.numerator.to_string() + "/" + v.denominator.to_string();
}

TEST(Exact_decimal, TokensReadAsTheExactFractionTheyDenote) {
  struct Case {
    std::string token;
    std::string expected;  // numerator/denominator in lowest terms
  };
  // The fraction point and the exponent are combined before reducing: -1.25e-3 is -125/100000,
  // which is -1/800. Zero comes out as 0/1 whatever its sign or exponent. In the 18-digit row
  // 123456789012345678/10^18 has the common factor 2, which gives a denominator of 5·10^17.
  const Case cases[] = {
      {"0", "0/1"},
      {"-0", "0/1"},
      {"-0.000e-7", "0/1"},
      {"+7", "7/1"},
      {"00012", "12/1"},
      {"-999999999999999999", "-999999999999999999/1"},  // the last of the fast path
      {"9223372036854775808", "9223372036854775808/1"},  // 2^63
      {"18446744073709551617", "18446744073709551617/1"},  // 2^64 + 1
      {"-123456789012345678901234567890", "-123456789012345678901234567890/1"},
      {"0.5", "1/2"},
      {"2.50", "5/2"},
      {".5", "1/2"},
      {"5.", "5/1"},
      {"-1.25e-3", "-1/800"},
      {"7E2", "700/1"},
      {"1e+3", "1000/1"},
      {"1.5e1", "15/1"},
      {"12.5E-1", "5/4"},
      {"0.1", "1/10"},
      {"0.3333333333333333", "3333333333333333/" + ten_to(16)},
      {"0.525731", "525731/1000000"},
      {"1e-5", "1/100000"},
      {"1e400", ten_to(400) + "/1"},
      {"-1e-400", "-1/" + ten_to(400)},
      {"123456789012345678901234567890.5", "246913578024691357802469135781/2"},
      // Either side of 18 significant digits and of 10^18, where machine integers stop.
      {"0.123456789012345678", "61728394506172839/500000000000000000"},
      {"0.1234567890123456789", "1234567890123456789/" + ten_to(19)},
      {"9.99999999999999999e17", "999999999999999999/1"},
      {"1e18", ten_to(18) + "/1"},
      {"100e16", ten_to(18) + "/1"},
      {"1e-18", "1/" + ten_to(18)},
      {"1e-19", "1/" + ten_to(19)},
      {"-0.00012500", "-1/8000"},
  };
  for (const Case& c : cases) {
    Exact_rational v;
    EXPECT_EQ(read_exact_decimal(c.token, v), Decimal_status::exact) << c.token;
    EXPECT_EQ(fraction(v), c.expected) << c.token;
    EXPECT_GT(v.denominator.sign(), 0) << c.token;
  }
}

TEST(Exact_decimal, EverythingElseIsRefusedAndLeavesTheValue) {
  // The list includes forms that strtod takes, such as hexadecimal, nan and inf, and others of
  // which it would read a valid beginning, such as "1.5x". Here the whole token has to be a
  // decimal number.
  const char* const not_numbers[] = {
      "",    "+",   "-",    ".",   "-.",   "e5",       "1e",  "1e+", "--1", "+-1",  "1.2.3", "1e2.5",
      "1e2e3", "0x10", "0X1A", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1,5", "1 2", "1.5x",
      "12a", "1_000", "\xc2\xbd",
  };
  for (const char* token : not_numbers) {
    Exact_rational v;
    // A preset 42 makes any write visible; a reset to zero would otherwise look like an untouched
    // value.
    v.numerator = Gmpz(42);
    EXPECT_EQ(read_exact_decimal(token, v), Decimal_status::not_a_number) << token;
    EXPECT_EQ(fraction(v), "42/1") << token;
  }
  // The limit applies in both directions: 1e400 and -1e-400 are accepted above, 401 is refused
  // with either sign. It looks at the exponent alone, so a zero with a huge exponent is refused
  // too. Without a limit, a token as short as 1e999999999 would ask for an integer of a billion
  // digits.
  for (const char* token : {"1e999999999", "1e401", "-1E-401", "0e99999999999999999999999", "2.5e+999"}) {
    Exact_rational v;
    EXPECT_EQ(read_exact_decimal(token, v), Decimal_status::exponent_too_large) << token;
    EXPECT_EQ(fraction(v), "0/1") << token;
  }
  // A malformed token with a huge exponent is malformed first.
  Exact_rational v;
  EXPECT_EQ(read_exact_decimal("1e999999999x", v), Decimal_status::not_a_number);
}

TEST(Exact_decimal, PlainIntegersOnly) {
  long long v = 7;
  EXPECT_TRUE(read_plain_integer("-123456789012345678", v));
  EXPECT_EQ(v, -123456789012345678LL);
  EXPECT_TRUE(read_plain_integer("+0", v));
  EXPECT_EQ(v, 0);
  // The 19-digit value would fit in a long long but is refused, whereas 18 digits pass above. A
  // leading blank is not skipped either.
  for (const char* token : {"", "-", "1.0", "1e2", "0x1", "1234567890123456789", " 1"}) {
    v = 7;
    EXPECT_FALSE(read_plain_integer(token, v)) << token;
    EXPECT_EQ(v, 7) << token;
  }
}

// A point from rationals: the least common denominator is the weight and the values are in lowest
// terms; a homogeneous weight is divided out the same way and made positive.
TEST(Exact_decimal, PointsOverTheLeastCommonDenominator) {
  const auto q = [](const char* token) {
    Exact_rational v;
    EXPECT_EQ(read_exact_decimal(token, v), Decimal_status::exact) << token;
    return v;
  };
  const auto values = [](const Point_3& p) {
    return p.hx().to_string() + " " + p.hy().to_string() + " " + p.hz().to_string() + " " + p.hw().to_string();
  };
  EXPECT_EQ(values(exact_point(q("1"), q("-2"), q("3"))), "1 -2 3 1");
  // The denominators 2, 4 and 10 have the least common multiple 20, so the values become 10, 5 and
  // -2 over 20.
  EXPECT_EQ(values(exact_point(q("0.5"), q("0.25"), q("-0.1"))), "10 5 -2 20");
  EXPECT_EQ(values(exact_point(q("0.5"), q("1.5"), q("2"))), "1 3 4 2");
  EXPECT_EQ(values(exact_point(q("1e-30"), q("0"), q("0"))), "1 0 0 " + ten_to(30));
  EXPECT_EQ(values(exact_point(q("0"), q("-4"), q("0"), q("-2"))), "0 2 0 1");
  EXPECT_EQ(values(exact_point(q("3"), q("6"), q("9"), q("6"))), "1 2 3 2");
  // Dividing by the weight gives 0.5 / -0.75 = -2/3; the minus sign moves to the coordinate and
  // the weight stays positive.
  EXPECT_EQ(values(exact_point(q("0.5"), q("0"), q("0"), q("-0.75"))), "-2 0 0 3");
}

TEST(Exact_decimal, DoublesAndFloatsAreTakenAtTheirExactBinaryValue) {
  struct Case {
    double d;
    std::string expected;
  };
  // The fraction is the stored binary value, not the decimal that was typed: 0.1 becomes a
  // numerator over 2^55, and the float 0.1f, widened without change, one over 2^27. Negative zero
  // loses its sign.
  const Case cases[] = {
      {0.0, "0/1"},
      {-0.0, "0/1"},
      {3.0, "3/1"},
      {-0.75, "-3/4"},
      {0.1, "3602879701896397/36028797018963968"},
      {static_cast<double>(0.1f), "13421773/134217728"},
      {1e19, "10000000000000000000/1"},
      {std::ldexp(1.0, 80), "1208925819614629174706176/1"},
  };
  for (const Case& c : cases) {
    Exact_rational v;
    ASSERT_TRUE(exact_rational_of_double(c.d, v)) << c.d;
    EXPECT_EQ(fraction(v), c.expected) << c.d;
  }
  Exact_rational tiny;
  ASSERT_TRUE(exact_rational_of_double(std::numeric_limits<double>::denorm_min(), tiny));
  EXPECT_EQ(tiny.numerator, 1);
  // The least subnormal is 2^-1074, and a power of two has one bit more than its exponent.
  EXPECT_EQ(tiny.denominator.bit_size(), 1075u);  // 2^1074

  for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    Exact_rational v;
    v.numerator = Gmpz(42);
    // Infinities and NaN have no fraction, so the call reports false and the preset 42 must
    // survive.
    EXPECT_FALSE(exact_rational_of_double(d, v));
    EXPECT_EQ(v.numerator, 42);
  }
}

TEST(Exact_decimal, NearestDoubleRoundsOnceToEvenWithSubnormals) {
  const double denorm = std::numeric_limits<double>::denorm_min();
  const Gmpz two_53 = big("9007199254740992");
  struct Case {
    Gmpz num, den;
    double expected;
  };
  // From 2^53 on, doubles are 2 apart. 2^53 + 1 lies midway between 2^53 and 2^53 + 2 and goes
  // down, 2^53 + 3 lies midway as well and goes up to 2^53 + 4. Values beyond the range become 0
  // or a signed infinity instead of an error.
  const Case cases[] = {
      {Gmpz(1), Gmpz(3), 1.0 / 3.0},
      {Gmpz(-2), Gmpz(3), -2.0 / 3.0},
      {two_53 + Gmpz(1), Gmpz(1), 9007199254740992.0},  // a tie goes to the even neighbour
      {two_53 + Gmpz(3), Gmpz(1), 9007199254740996.0},
      {Gmpz(1), big(ten_to(400)), 0.0},
      {big(ten_to(400)), Gmpz(1), std::numeric_limits<double>::infinity()},
      {-big(ten_to(400)), Gmpz(3), -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_double(c.num, c.den), c.expected) << c.num << "/" << c.den;
  // 1.5, 2.5 and 3.5 times the least subnormal are ties: the even multiple wins.
  Exact_rational least;
  ASSERT_TRUE(exact_rational_of_double(denorm, least));
  // With the denominator doubled to 2^1075, a numerator n stands for n/2 times the least
  // subnormal, so odd numerators are exact ties.
  const Gmpz d1075 = least.denominator * Gmpz(2);
  EXPECT_EQ(nearest_double(Gmpz(3), d1075), 2 * denorm);
  EXPECT_EQ(nearest_double(Gmpz(5), d1075), 2 * denorm);
  EXPECT_EQ(nearest_double(Gmpz(7), d1075), 4 * denorm);
}

TEST(Exact_decimal, TextIsExactForIntegersAndShortestOtherwise) {
  struct Case {
    Gmpz num, den;
    std::string expected;
  };
  // Whether the value is an integer is decided by divisibility, not by a denominator of 1: 6/2 is
  // written "3", and 7·10^30 over 7 in full. Other values get the shortest digits that identify
  // the nearest double, so (10^30 + 1)/2 becomes 5e+29 and loses its half.
  const Case cases[] = {
      {Gmpz(0), Gmpz(1), "0"},
      {Gmpz(-1234567), Gmpz(1), "-1234567"},
      {big(ten_to(30)), Gmpz(1), ten_to(30)},
      {big(ten_to(30)) * Gmpz(7), Gmpz(7), ten_to(30)},
      {Gmpz(6), Gmpz(2), "3"},
      {Gmpz(1), Gmpz(2), "0.5"},
      {Gmpz(-7), Gmpz(2), "-3.5"},
      {Gmpz(1), Gmpz(3), "0.3333333333333333"},
      {Gmpz(1), Gmpz(100000), "1e-05"},
      {big(ten_to(30)) + Gmpz(1), Gmpz(2), "5e+29"},
      // Outside the double range: 17 significant digits and the exponent.
      {Gmpz(1), big(ten_to(400)), "1e-400"},
      {-Gmpz(2), big("3") * big(ten_to(400)), "-6.6666666666666667e-401"},
      {big(ten_to(400)) + Gmpz(1), Gmpz(2), "5e399"},
  };
  for (const Case& c : cases) {
    std::string text;
    append_exact_decimal(text, c.num, c.den);
    EXPECT_EQ(text, c.expected);
  }
}

// Writing and reading back meet: for any double d, the text of d's exact value reads as a
// fraction whose nearest double is d again.
TEST(Exact_decimal, TextOfADoubleReadsBackToTheSameDouble) {
  // The fixed seed makes each run test the same values, so a failure can be repeated.
  std::mt19937_64 random(42);
  for (int i = 0; i < 2000; ++i) {
    // Random bit patterns spread over all exponents, subnormals included, where random values from
    // an interval would hardly reach the extremes. Infinities and NaN also turn up and are
    // skipped.
    double d = std::bit_cast<double>(random());
    if (!std::isfinite(d)) continue;
    Exact_rational exact, again;
    ASSERT_TRUE(exact_rational_of_double(d, exact));
    std::string text;
    append_exact_decimal(text, exact.numerator, exact.denominator);
    // Finite doubles stay within about 1e-324 and 1e309, well inside the reader's exponent limit
    // of 400, so every text has to be accepted.
    ASSERT_EQ(read_exact_decimal(text, again), Decimal_status::exact) << text;
    // Integers are written in full and must come back as the same fraction. Other values are
    // written with just enough digits to find the double again, so only the nearest double can be
    // compared.
    if (exact.is_integer())
      EXPECT_EQ(fraction(again), fraction(exact)) << text;
    else
      EXPECT_EQ(nearest_double(again.numerator, again.denominator), d) << text;
  }
}

}  // namespace
}  // namespace VORM
