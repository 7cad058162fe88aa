#include "kernel/Gmpz.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/Small_integer.h"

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

// A GNU MP integer owned by the test: the reference every result is checked against.
struct Reference {
  mpz_t z;
  explicit Reference(const std::string& digits) { mpz_init_set_str(z, digits.c_str(), 10); }
  Reference() { mpz_init(z); }
  ~Reference() { mpz_clear(z); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
};

// Values of magnitude at most 2^62 live in the word itself, all others in a representation, and
// the form follows from the value alone.
bool fits_inline(const mpz_t z) {
  Reference lo("-4611686018427387904"), hi("4611686018427387903");
  return mpz_cmp(z, lo.z) >= 0 && mpz_cmp(z, hi.z) <= 0;
}

// Expects g to hold exactly the value of z, in canonical form.
void expect_value(const Gmpz& g, const mpz_t z, const std::string& what) {
  SCOPED_TRACE(what);
  char* digits = mpz_get_str(nullptr, 10, z);
  EXPECT_EQ(g.to_string(), digits);
  void (*release)(void*, std::size_t);
  mp_get_memory_functions(nullptr, nullptr, &release);
  release(digits, std::strlen(digits) + 1);
  EXPECT_EQ(mpz_cmp(g.mpz(), z), 0);
  EXPECT_EQ(g.is_inline(), fits_inline(z));
}

// The values around the inline limit (±2^62), the 64-bit limit (±2^63, the most negative long)
// and one limb (2^64), with zero and a value of several limbs.
const char* const boundary_values[] = {
    "0",
    "1",
    "-1",
    "4611686018427387903",   // 2^62 - 1
    "4611686018427387904",   // 2^62
    "-4611686018427387904",  // -2^62
    "-4611686018427387905",
    "9223372036854775807",   // 2^63 - 1
    "-9223372036854775808",  // -2^63
    "9223372036854775808",   // 2^63
    "-18446744073709551616",  // -2^64
    "170141183460469231731687303715884105728",
};

// Every operation on every pair of boundary values agrees with GNU MP, and every result is in
// canonical form: sums and products that overflow the word move to a representation, results
// that come back into range (differences of big values, quotients, remainders, gcds) come back
// inline, so comparison and equality may go by form.
TEST(Gmpz, OperationsAgreeWithGmpAroundTheInlineLimit) {
  for (const char* ta : boundary_values) {
    const Gmpz a = big(ta);
    const Reference ra(ta);
    expect_value(a, ra.z, ta);
    Reference r;
    mpz_neg(r.z, ra.z);
    expect_value(-a, r.z, std::string("-") + ta);
    mpz_abs(r.z, ra.z);
    expect_value(abs(a), r.z, std::string("abs ") + ta);
    EXPECT_EQ(a.bit_size(), mpz_sizeinbase(ra.z, 2)) << ta;
    EXPECT_EQ(a.sign(), mpz_sgn(ra.z)) << ta;
    EXPECT_EQ(a.to_double(), mpz_get_d(ra.z)) << ta;  // truncation, as GNU MP converts
    EXPECT_EQ(str(a), ta);
    expect_value(Gmpz(ra.z), ra.z, std::string("from mpz ") + ta);
    std::int64_t v = 0;
    EXPECT_EQ(small_value(a, v), mpz_fits_slong_p(ra.z) != 0) << ta;
    if (mpz_fits_slong_p(ra.z)) {
      EXPECT_EQ(v, mpz_get_si(ra.z)) << ta;
      expect_value(Gmpz(static_cast<long>(v)), ra.z, std::string("from long ") + ta);
      EXPECT_EQ(compare(a, static_cast<long>(v)), 0) << ta;
      EXPECT_EQ(compare(a, static_cast<long>(v) > 0 ? 0L : 1L), v > 0 ? 1 : -1) << ta;
    }
    if (mpz_fits_ulong_p(ra.z))
      expect_value(Gmpz(mpz_get_ui(ra.z)), ra.z, std::string("from unsigned long ") + ta);

    for (const char* tb : boundary_values) {
      const std::string pair = std::string(ta) + " op " + tb;
      const Gmpz b = big(tb);
      const Reference rb(tb);
      mpz_add(r.z, ra.z, rb.z);
      expect_value(a + b, r.z, pair + " +");
      Gmpz sum = a;
      sum += b;
      expect_value(sum, r.z, pair + " +=");
      mpz_sub(r.z, ra.z, rb.z);
      expect_value(a - b, r.z, pair + " -");
      mpz_mul(r.z, ra.z, rb.z);
      expect_value(a * b, r.z, pair + " *");
      Gmpz product = a;
      product *= b;
      expect_value(product, r.z, pair + " *=");
      mpz_gcd(r.z, ra.z, rb.z);
      expect_value(gcd(a, b), r.z, pair + " gcd");
      if (mpz_sgn(rb.z) != 0) {
        mpz_tdiv_q(r.z, ra.z, rb.z);
        expect_value(a / b, r.z, pair + " /");
        mpz_tdiv_r(r.z, ra.z, rb.z);
        expect_value(a % b, r.z, pair + " %");
        // Exact division of a product gives the factor back in its own form.
        mpz_mul(r.z, ra.z, rb.z);
        expect_value(a * b / b, ra.z, pair + " exact /");
      }
      const int c = mpz_cmp(ra.z, rb.z);
      EXPECT_EQ(compare(a, b), (c > 0) - (c < 0)) << pair;
      EXPECT_EQ(a == b, c == 0) << pair;
      EXPECT_EQ(a.identical(b), c == 0 && a.is_inline()) << pair;
      if (mpz_fits_slong_p(rb.z)) {
        const long l = mpz_get_si(rb.z);
        Gmpz z = a;
        z += l;
        mpz_add(r.z, ra.z, rb.z);
        expect_value(z, r.z, pair + " += long");
        z = a;
        z -= l;
        mpz_sub(r.z, ra.z, rb.z);
        expect_value(z, r.z, pair + " -= long");
        z = a;
        z *= l;
        mpz_mul(r.z, ra.z, rb.z);
        expect_value(z, r.z, pair + " *= long");
        EXPECT_EQ(compare(a, l), (c > 0) - (c < 0)) << pair;
      }
    }
  }
}

// Conversions from doubles and text land in canonical form on both sides of the inline limit.
TEST(Gmpz, ConversionsAroundTheInlineLimit) {
  struct Case {
    double d;
    const char* expected;
  };
  const Case from_double[] = {
      {0x1p62, "4611686018427387904"},
      {-0x1p62, "-4611686018427387904"},
      {0x1p62 - 1024, "4611686018427386880"},
      {-0x1p63, "-9223372036854775808"},
      {0x1p63, "9223372036854775808"},
  };
  for (const Case& c : from_double) {
    const Reference r(c.expected);
    expect_value(Gmpz(c.d), r.z, c.expected);
  }
  // Up to 18 digits read as a machine integer, more through GNU MP; leading zeros and a
  // negative zero still give the inline value.
  const char* texts[] = {"999999999999999999", "-999999999999999999", "1000000000000000000",
                         "4611686018427387904", "-4611686018427387904", "00000000000000000000042",
                         "-0000000000000000000000", "-4611686018427387905"};
  for (const char* t : texts) {
    const Reference r(t);
    expect_value(big(t), r.z, t);
    std::istringstream in(t);
    Gmpz z;
    in >> z;
    expect_value(z, r.z, std::string("stream ") + t);
  }
}

// Views spell inline values out as GNU MP integers that GNU MP reads like any other, and a
// borrowed reference reads both forms.
TEST(Gmpz, ViewsAndReferencesOfBothForms) {
  for (const char* t : boundary_values) {
    const Gmpz a = big(t);
    const Reference r(t);
    Reference twice;
    mpz_add(twice.z, a.mpz(), a.mpz());
    Reference expected;
    mpz_mul_2exp(expected.z, r.z, 1);
    EXPECT_EQ(mpz_cmp(twice.z, expected.z), 0) << t;
    const Mpz_ref ref = a;
    EXPECT_EQ(ref.is_inline(), a.is_inline()) << t;
    EXPECT_EQ(mpz_cmp(ref.mpz(), r.z), 0) << t;
    Mpz_view view;
    EXPECT_EQ(mpz_sgn(view.get()), 0);
    view.bind(ref);
    EXPECT_EQ(mpz_cmp(view, r.z), 0) << t;
  }
}

// Threads copy and release one shared big value at once, and values made in one thread are
// released in another: the count ends where it began and no value is disturbed.
TEST(Gmpz, SharedBetweenThreads) {
  const Gmpz shared = big("123456789012345678901234567890");
  std::vector<std::vector<Gmpz>> made(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared, &made, t] {
      for (int i = 0; i < 20000; ++i) {
        Gmpz copy = shared;
        if (i % 64 == 0) made[t].push_back(copy * Gmpz(i + t));
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(shared.use_count(), 1);
  EXPECT_EQ(made[3][1], shared * Gmpz(64 + 3));
  made.clear();  // released by this thread, made by the others
  EXPECT_EQ(str(shared * Gmpz(2)), "246913578024691357802469135780");
}

}  // namespace
}  // namespace VORM
