#include "kernel/Gmpz.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace VORM {
namespace {

Gmpz big(const std::string& digits) {
  Gmpz z;
  EXPECT_TRUE(Gmpz::from_string(digits, z)) << digits;
  return z;
}

std::string str(const Gmpz& z) {
  std::ostringstream os;
  os << z;
  return os.str();
}

TEST(Gmpz, FromDoubleTruncatesTowardZero) {
  struct Case {
    double d;
    const char* expected;
  };
  const Case cases[] = {
      {16777215.999, "16777215"},
      {-0.5, "0"},
      {0.999, "0"},
      {-2.75, "-2"},
      {1e20, "100000000000000000000"},
      {-9007199254740993.0, "-9007199254740992"},  // nearest double is 2^53
      // Non-finite doubles give 0 instead of stopping the program.
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(str(Gmpz(c.d)), c.expected) << c.d;
}

TEST(Gmpz, ArithmeticAndComparisons) {
  const Gmpz a = big("123456789012345678901234567890");
  const Gmpz b(-987654321);
  EXPECT_EQ(str(a + b), "123456789012345678900246913569");
  EXPECT_EQ(str(a - b), "123456789012345678902222222211");
  EXPECT_EQ(str(a * b), "-121932631124828532112482853211126352690");
  EXPECT_EQ(str(-b), "987654321");
  EXPECT_EQ(str(abs(b)), "987654321");
  EXPECT_EQ(Gmpz(-7) / Gmpz(2), -3);  // truncating
  EXPECT_EQ(Gmpz(-7) % Gmpz(2), -1);
  EXPECT_EQ(gcd(Gmpz(-12), Gmpz(18)), 6);
  EXPECT_EQ(gcd(Gmpz(0), Gmpz(-5)), 5);
  EXPECT_EQ(gcd(Gmpz(0), Gmpz(0)), 0);

  EXPECT_EQ(compare(a, b), 1);
  EXPECT_EQ(compare(b, a), -1);
  EXPECT_EQ(compare(a, a + 0), 0);
  EXPECT_EQ(compare(b, -987654321L), 0);
  EXPECT_TRUE(b < 0 && 0 > b && b <= -987654321 && b >= -987654321 && b != 0 && 5 != b);
  EXPECT_TRUE(a > b && b < a && a >= a && a <= a && a == a && a != b);
  EXPECT_EQ(Gmpz(-3).sign(), -1);
  EXPECT_EQ(Gmpz().sign(), 0);
  EXPECT_EQ(Gmpz(8).sign(), 1);
  EXPECT_EQ(Gmpz(8).bit_size(), 4u);
  EXPECT_DOUBLE_EQ(Gmpz(-12345).to_double(), -12345.0);
  // Machine integers of every width arrive unchanged.
  EXPECT_EQ(str(Gmpz(LONG_MIN)), "-9223372036854775808");
  EXPECT_EQ(str(Gmpz(ULONG_MAX)), "18446744073709551615");
  EXPECT_EQ(str(Gmpz(4000000000u)), "4000000000");
}

// Comparisons decide one-limb values inline and by size otherwise: every pair of values around
// zero, the limb boundary and beyond, of both signs, must order as GMP orders them.
TEST(Gmpz, ComparisonAgreesWithGmpAcrossSizesAndSigns) {
  const char* texts[] = {"0", "1", "-1", "18446744073709551615", "-18446744073709551615",
                         "18446744073709551616", "-18446744073709551616",
                         "340282366920938463463374607431768211456", "9223372036854775808"};
  std::vector<Gmpz> values;
  for (const char* t : texts) {
    Gmpz z;
    ASSERT_TRUE(Gmpz::from_string(t, z));
    values.push_back(z);
  }
  for (const Gmpz& a : values)
    for (const Gmpz& b : values) {
      SCOPED_TRACE(a.to_string() + " vs " + b.to_string());
      const int c = mpz_cmp(a.mpz(), b.mpz());
      const int expected = (c > 0) - (c < 0);
      EXPECT_EQ(compare(a, b), expected);
      EXPECT_EQ(a < b, expected < 0);
      EXPECT_EQ(a == b, expected == 0);
    }
}

TEST(Gmpz, CompoundAssignmentWithMachineIntegers) {
  Gmpz z(10);
  z += 5;
  EXPECT_EQ(z, 15);
  z += -20;  // the magnitude is subtracted
  EXPECT_EQ(z, -5);
  z -= -7;
  EXPECT_EQ(z, 2);
  z *= -3;
  EXPECT_EQ(z, -6);
  z += LONG_MIN;  // magnitude of the most negative value does not overflow
  EXPECT_EQ(str(z), "-9223372036854775814");
  Gmpz w(100);
  w /= Gmpz(7);
  EXPECT_EQ(w, 14);
}

// No representation is changed once shared: compound assignments on one handle leave every other
// handle of the same value alone, also when both sides are the same handle.
TEST(Gmpz, CompoundAssignmentNeverChangesACopy) {
  const Gmpz original = big("1000000000000000000000");
  Gmpz copy = original;
  EXPECT_TRUE(copy.identical(original));
  EXPECT_EQ(original.use_count(), 2);
  copy += original;
  copy -= Gmpz(1);
  copy *= Gmpz(3);
  copy /= Gmpz(2);
  copy += 4;
  copy *= 5;
  EXPECT_EQ(str(original), "1000000000000000000000");
  EXPECT_EQ(str(copy), "15000000000000000000010");
  EXPECT_EQ(original.use_count(), 1);

  Gmpz self(21);
  Gmpz alias = self;
  self += self;
  self *= self;
  EXPECT_EQ(self, 1764);
  EXPECT_EQ(alias, 21);

  // Default values share one zero; changing one of them changes no other.
  Gmpz z1, z2;
  EXPECT_TRUE(z1.identical(z2));
  z1 += 3;
  EXPECT_EQ(z2, 0);
  EXPECT_EQ(Gmpz(), 0);
}

// Released representations are recycled; a recycled one must carry no trace of its old value.
TEST(Gmpz, RecycledRepresentationsStartClean) {
  const Gmpz huge = big(std::string(300, '7'));
  {
    std::vector<Gmpz> churn;
    for (int i = 0; i < 2000; ++i) churn.push_back(huge * Gmpz(i + 1));
  }
  Gmpz sum;
  for (int i = 1; i <= 100; ++i) {
    sum += Gmpz(i);
    EXPECT_EQ(Gmpz(-i), -i);
    EXPECT_EQ(Gmpz(static_cast<double>(i) + 0.5), i);
  }
  EXPECT_EQ(sum, 5050);
  EXPECT_EQ(Gmpz(3) * Gmpz(4), 12);
  EXPECT_EQ(Gmpz(7) - Gmpz(9), -2);
}

TEST(Gmpz, DecimalOutput) {
  EXPECT_EQ(str(Gmpz(0)), "0");
  EXPECT_EQ(str(Gmpz(-42)), "-42");
  // Longer than any fixed small buffer.
  const std::string digits = "-" + std::string(150, '9');
  EXPECT_EQ(str(big(digits)), digits);
  EXPECT_EQ(big(digits).to_string(), digits);
}

TEST(Gmpz, ParsingAcceptsSignedDecimalsOnly) {
  const char* good[] = {"0", "-0", "+17", "-123456789012345678901234567890"};
  for (const char* t : good) {
    Gmpz z;
    EXPECT_TRUE(Gmpz::from_string(t, z)) << t;
  }
  EXPECT_EQ(big("+17"), 17);
  const char* bad[] = {"", "-", "+", "1 2", " 12", "12a", "0x10", "--1", "1e5"};
  for (const char* t : bad) {
    Gmpz z(99);
    EXPECT_FALSE(Gmpz::from_string(t, z)) << t;
    EXPECT_EQ(z, 99) << t;
  }
}

TEST(Gmpz, StreamInput) {
  std::istringstream in("  -12 +7\n340282366920938463463374607431768211456 x");
  Gmpz a, b, c, d(5);
  in >> a >> b >> c;
  ASSERT_TRUE(in);
  EXPECT_EQ(a, -12);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(str(c), "340282366920938463463374607431768211456");
  in >> d;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(d, 5);

  std::istringstream last("42");
  Gmpz e;
  last >> e;
  EXPECT_FALSE(last.fail());
  EXPECT_TRUE(last.eof());
  EXPECT_EQ(e, 42);

  std::istringstream sign_only("- 3");
  Gmpz f(1);
  sign_only >> f;
  EXPECT_TRUE(sign_only.fail());
  EXPECT_EQ(f, 1);
}

}  // namespace
}  // namespace VORM
