// The filtered signs agree with the plain exact evaluation in every size regime: inputs small
// enough for machine integers, inputs for the double filter (random, hence far from zero), inputs
// just around the switch-over bit sizes, exactly degenerate inputs (the filter must not guess) and
// nearly degenerate ones (the value is tiny next to the permanent, so the filter must defer).

#include "kernel/Exact_sign.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"

namespace VORM {
namespace {

class Random_integers {
 public:
  Random_integers() {
    gmp_randinit_mt(state_);
    gmp_randseed_ui(state_, 42);
  }
  ~Random_integers() { gmp_randclear(state_); }
  // A signed integer of up to `bits` bits; `sparse` gives long runs of ones and zeros.
  Gmpz next(unsigned bits, bool sparse) {
    mpz_t z;
    mpz_init(z);
    if (sparse)
      mpz_rrandomb(z, state_, bits);
    else
      mpz_urandomb(z, state_, bits);
    if (gmp_urandomb_ui(state_, 1)) mpz_neg(z, z);
    Gmpz g(z);
    mpz_clear(z);
    return g;
  }
  unsigned long small(unsigned long n) { return gmp_urandomm_ui(state_, n); }

 private:
  gmp_randstate_t state_;
};

const unsigned bit_sizes[] = {3, 20, 29, 30, 31, 40, 41, 52, 53, 54, 61, 62, 63, 64, 65, 100, 200, 500, 1000};

std::vector<Mpz_ref> refs(const std::vector<Gmpz>& v) {
  std::vector<Mpz_ref> r;
  for (const Gmpz& g : v) r.push_back(g);
  return r;
}

// Row `target` becomes a combination of the others (exactly degenerate), plus `nudge` on one entry.
void make_dependent(std::vector<Gmpz>& m, int n, Random_integers& rnd, long nudge) {
  const int target = static_cast<int>(rnd.small(n));
  std::vector<Gmpz> factor;
  for (int i = 0; i < n; ++i) factor.push_back(Gmpz(static_cast<long>(rnd.small(7)) - 3));
  for (int j = 0; j < n; ++j) {
    Gmpz sum;
    for (int i = 0; i < n; ++i)
      if (i != target) sum += factor[i] * m[i * n + j];
    m[target * n + j] = sum;
  }
  m[target * n + static_cast<int>(rnd.small(n))] += nudge;
}

TEST(Exact_sign, Det4AgreesWithExactEvaluation) {
  Random_integers rnd;
  for (unsigned bits : bit_sizes) {
    for (int round = 0; round < 60; ++round) {
      std::vector<Gmpz> m;
      for (int i = 0; i < 16; ++i) m.push_back(rnd.next(bits, round % 2 == 1));
      const int kind = round % 3;  // 0 random, 1 degenerate, 2 degenerate plus one
      if (kind > 0) make_dependent(m, 4, rnd, kind == 2 ? 1 : 0);
      const std::vector<Mpz_ref> r = refs(m);
      const int exact = sign_of_det4_exact(r.data());
      EXPECT_EQ(sign_of_det4(r.data()), exact) << bits << " bits, round " << round;
      if (kind == 1) {
        EXPECT_EQ(exact, 0);
      }
    }
  }
}

TEST(Exact_sign, Det3AgreesWithExactEvaluation) {
  Random_integers rnd;
  for (unsigned bits : bit_sizes) {
    for (int round = 0; round < 60; ++round) {
      std::vector<Gmpz> m;
      for (int i = 0; i < 9; ++i) m.push_back(rnd.next(bits, round % 2 == 1));
      const int kind = round % 3;
      if (kind > 0) make_dependent(m, 3, rnd, kind == 2 ? -1 : 0);
      const std::vector<Mpz_ref> r = refs(m);
      const int exact = sign_of_det3_exact(r.data());
      EXPECT_EQ(sign_of_det3(r.data()), exact) << bits << " bits, round " << round;
      if (kind == 1) {
        EXPECT_EQ(exact, 0);
      }
    }
  }
}

TEST(Exact_sign, Dot4AndProductsAgreeWithExactEvaluation) {
  Random_integers rnd;
  for (unsigned bits : bit_sizes) {
    for (int round = 0; round < 60; ++round) {
      std::vector<Gmpz> a, b;
      for (int i = 0; i < 4; ++i) {
        a.push_back(rnd.next(bits, round % 2 == 1));
        b.push_back(rnd.next(bits, round % 2 == 0));
      }
      if (round % 3 > 0) {
        // a·b = 0 exactly (plus the nudge): b3 = a3, and b0 chosen to cancel a0 b0 + a1 b1 + a2 b2 + a3 b3
        // by taking a = (x, y, z, 0) and b = (y, -x, 0, t).
        a[3] = Gmpz(0);
        b[0] = a[1];
        b[1] = -a[0];
        b[2] = Gmpz(round % 3 == 2 ? 1 : 0);
        a[2] = Gmpz(round % 3 == 2 ? 1 : 0);
      }
      const std::vector<Mpz_ref> ra = refs(a), rb = refs(b);
      EXPECT_EQ(sign_of_dot4(ra.data(), rb.data()), sign_of_dot4_exact(ra.data(), rb.data()))
          << bits << " bits, round " << round;
      if (round % 3 == 1) {
        EXPECT_EQ(sign_of_dot4_exact(ra.data(), rb.data()), 0);
      }

      // a0·a1 - c·d with random c, d, with equal products, and with products one apart.
      Gmpz c = b[0], d = b[3];
      if (round % 4 == 1) {
        c = a[1];
        d = a[0];
      } else if (round % 4 == 2) {
        c = a[0] * a[1] + 1;
        d = Gmpz(1);
      } else if (round % 4 == 3) {
        c = a[0];
        d = a[1];
      }
      EXPECT_EQ(sign_of_difference_of_products(a[0], a[1], c, d),
                sign_of_difference_of_products_exact(a[0], a[1], c, d))
          << bits << " bits, round " << round;
    }
  }
}

// Operands at the limit of the word-held values (±2^62) and of 64 bits: the machine-integer paths
// take exactly the operands that fit their bounds, the others defer, and every answer is exact.
TEST(Exact_sign, OperandsAtTheInlineLimitAgreeWithExactEvaluation) {
  const char* texts[] = {"4611686018427387903", "-4611686018427387904", "4611686018427387904",
                         "-9223372036854775808", "9223372036854775807", "-1073741824", "0"};
  std::vector<Gmpz> v;
  for (const char* t : texts) {
    Gmpz z;
    ASSERT_TRUE(Gmpz::from_string(t, z));
    v.push_back(z);
  }
  for (const Gmpz& a : v)
    for (const Gmpz& b : v)
      for (const Gmpz& c : v)
        for (const Gmpz& d : v) {
          SCOPED_TRACE(a.to_string() + " " + b.to_string() + " " + c.to_string() + " " +
                       d.to_string());
          ASSERT_EQ(sign_of_difference_of_products(a, b, c, d),
                    sign_of_difference_of_products_exact(a, b, c, d));
          const Mpz_ref x[4] = {a, b, c, d}, y[4] = {d, c, a, b};
          ASSERT_EQ(sign_of_dot4(x, y), sign_of_dot4_exact(x, y));
          const Mpz_ref m[9] = {a, b, c, d, a, b, c, d, b};
          ASSERT_EQ(sign_of_det3(m), sign_of_det3_exact(m));
        }
}

// The answer does not depend on how far the weights scale the same points.
TEST(Exact_sign, OrientationOfLargeCoordinatesIsScaleInvariant) {
  Random_integers rnd;
  for (int round = 0; round < 200; ++round) {
    const unsigned bits = bit_sizes[round % (sizeof bit_sizes / sizeof bit_sizes[0])];
    Point_3 pts[4];
    for (auto& p : pts) p = Point_3(rnd.next(bits, false), rnd.next(bits, false), rnd.next(bits, false));
    // The fourth point on the plane of the first three, then nudged by one unit in z.
    const Vector_3 u = pts[1] - pts[0], v = pts[2] - pts[0];
    pts[3] = pts[0] + Gmpz(3) * u - Gmpz(2) * v;
    EXPECT_EQ(orientation(pts[0], pts[1], pts[2], pts[3]), 0);
    const Point_3 nudged = pts[3] + Vector_3(Gmpz(0), Gmpz(0), Gmpz(1));
    const int o = orientation(pts[0], pts[1], pts[2], nudged);
    const Gmpz k = rnd.next(90, false) * rnd.next(90, false) + 1;
    const Gmpz kk = abs(k);
    const Point_3 far(nudged.hx() * kk, nudged.hy() * kk, nudged.hz() * kk, kk);
    EXPECT_EQ(orientation(pts[0], pts[1], pts[2], far), o);
    EXPECT_EQ(orientation(pts[1], pts[0], pts[2], far), -o);
  }
}

}  // namespace
}  // namespace VORM
