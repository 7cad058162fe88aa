#include "kernel/Exact_sign.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace VORM {

namespace {

using i128 = __int128;

#ifdef POLYSTACK_PREDICATE_STATS
#define POLYSTACK_COUNT(pred, path) (++predicate_stats().count[pred][path])
#else
#define POLYSTACK_COUNT(pred, path) ((void)0)
#endif

// The value of z when its magnitude is below 2^bits (bits <= 63).
inline bool small_value(Mpz_ref r, unsigned bits, long& v) {
  if (r.is_inline()) {
    v = r.inline_value();
    return (gmpz_detail::magnitude(v) >> bits) == 0;
  }
  std::uint64_t m;
  bool negative;
  if (!gmpz_detail::one_limb(r.big(), m, negative) || (m >> bits) != 0) return false;
  v = negative ? -static_cast<long>(m) : static_cast<long>(m);
  return true;
}

template <int N>
inline bool all_small(const Mpz_ref* z, unsigned bits, long* v) {
  for (int i = 0; i < N; ++i)
    if (!small_value(z[i], bits, v[i])) return false;
  return true;
}

// Values of at most this many limbs convert to a finite double; larger ones skip the double path.
constexpr int max_double_limbs = 15;

template <int N>
inline bool all_to_double(const Mpz_ref* z, double* v, double* a) {
  for (int i = 0; i < N; ++i) {
    if (z[i].is_inline()) {
      v[i] = static_cast<double>(z[i].inline_value());  // rounding: relative error below 2^-53
    } else {
      const __mpz_struct* b = z[i].big();
      if (b->_mp_size > max_double_limbs || b->_mp_size < -max_double_limbs) return false;
      v[i] = mpz_get_d(b);  // truncation: relative error below 2^-52
    }
    a[i] = std::fabs(v[i]);
  }
  return true;
}

// Every polynomial here is evaluated with at most 13 roundings (input conversions included) on the
// way of any of its monomials, so the computed value differs from the exact one by less than
// 14·2^-52 times the permanent P (the same expression on absolute values, computed alike).
// 2^-48 = 16·2^-52 leaves a margin.
constexpr double error_factor = 0x1p-48;

inline int sign_if_certain(double value, double permanent, bool& certain) {
  certain = false;
  if (!(permanent <= 1.0e300)) return 0;  // overflow or NaN: the bound means nothing
  if (permanent == 0.0) {
    certain = true;  // every monomial is exactly zero
    return 0;
  }
  const double bound = permanent * error_factor;
  if (value > bound) {
    certain = true;
    return 1;
  }
  if (value < -bound) {
    certain = true;
    return -1;
  }
  return 0;
}

template <class T>
inline int sign_of(T v) {
  return (v > 0) - (v < 0);
}

struct Scratch {
  mpz_t v[12];
  Scratch() {
    for (auto& z : v) mpz_init(z);
  }
};

// One scratch set per predicate and thread; kept for the life of the program (never cleared, so a
// predicate called during static destruction still works).
template <int Which>
Scratch& scratch() {
  thread_local Scratch* s = new Scratch;
  return *s;
}

// GNU MP views of N operands, for the exact paths: big values in place, inline ones spelled out
// in limbs of their own.
template <int N>
struct Views {
  const __mpz_struct* p[N];
  __mpz_struct z[N];
  mp_limb_t limb[N];
  explicit Views(const Mpz_ref* r) {
    for (int i = 0; i < N; ++i) {
      if (r[i].is_inline()) {
        spell_out(r[i].inline_value(), z[i], limb[i]);
        p[i] = &z[i];
      } else {
        p[i] = r[i].big();
      }
    }
  }
  Views(const Views&) = delete;
  Views& operator=(const Views&) = delete;
  const __mpz_struct* operator[](int i) const { return p[i]; }
};

// Minor of rows (r0, r1) and columns (c0, c1) of the 4x4 matrix m, into rop.
inline void mpz_minor2(mpz_ptr rop, const Views<16>& m, int r0, int r1, int c0, int c1) {
  mpz_mul(rop, m[4 * r0 + c0], m[4 * r1 + c1]);
  mpz_submul(rop, m[4 * r0 + c1], m[4 * r1 + c0]);
}

}  // namespace

Predicate_stats& predicate_stats() {
  thread_local Predicate_stats stats{};
  return stats;
}

// ---------------------------------------------------------------------------------------------
// a·b - c·d

int sign_of_difference_of_products_exact(Mpz_ref a, Mpz_ref b, Mpz_ref c, Mpz_ref d) {
  Scratch& s = scratch<0>();
  mpz_mul(s.v[0], a.mpz(), b.mpz());
  mpz_mul(s.v[1], c.mpz(), d.mpz());
  const int r = mpz_cmp(s.v[0], s.v[1]);
  return (r > 0) - (r < 0);
}

int sign_of_difference_of_products(Mpz_ref a, Mpz_ref b, Mpz_ref c, Mpz_ref d) {
  const Mpz_ref z[4] = {a, b, c, d};
  long v[4];
  if (all_small<4>(z, 63, v)) {
    POLYSTACK_COUNT(0, 0);
    const i128 l = static_cast<i128>(v[0]) * v[1];
    const i128 r = static_cast<i128>(v[2]) * v[3];
    return (l > r) - (l < r);
  }
  double f[4], g[4];
  if (all_to_double<4>(z, f, g)) {
    bool certain;
    const int s = sign_if_certain(f[0] * f[1] - f[2] * f[3], g[0] * g[1] + g[2] * g[3], certain);
    if (certain) {
      POLYSTACK_COUNT(0, 1);
      return s;
    }
  }
  POLYSTACK_COUNT(0, 2);
  return sign_of_difference_of_products_exact(a, b, c, d);
}

// ---------------------------------------------------------------------------------------------
// a0·b0 + a1·b1 + a2·b2 + a3·b3

int sign_of_dot4_exact(const Mpz_ref ra[4], const Mpz_ref rb[4]) {
  const Views<4> a(ra), b(rb);
  Scratch& s = scratch<1>();
  mpz_mul(s.v[0], a[0], b[0]);
  mpz_addmul(s.v[0], a[1], b[1]);
  mpz_addmul(s.v[0], a[2], b[2]);
  mpz_addmul(s.v[0], a[3], b[3]);
  return mpz_sgn(s.v[0]);
}

int sign_of_dot4(const Mpz_ref a[4], const Mpz_ref b[4]) {
  long va[4], vb[4];
  // |a_i·b_i| < 2^124, so the sum of four stays below 2^126.
  if (all_small<4>(a, 62, va) && all_small<4>(b, 62, vb)) {
    POLYSTACK_COUNT(1, 0);
    i128 sum = 0;
    for (int i = 0; i < 4; ++i) sum += static_cast<i128>(va[i]) * vb[i];
    return sign_of(sum);
  }
  double fa[4], ga[4], fb[4], gb[4];
  if (all_to_double<4>(a, fa, ga) && all_to_double<4>(b, fb, gb)) {
    const double value = ((fa[0] * fb[0] + fa[1] * fb[1]) + fa[2] * fb[2]) + fa[3] * fb[3];
    const double perm = ((ga[0] * gb[0] + ga[1] * gb[1]) + ga[2] * gb[2]) + ga[3] * gb[3];
    bool certain;
    const int s = sign_if_certain(value, perm, certain);
    if (certain) {
      POLYSTACK_COUNT(1, 1);
      return s;
    }
  }
  POLYSTACK_COUNT(1, 2);
  return sign_of_dot4_exact(a, b);
}

// ---------------------------------------------------------------------------------------------
// 3x3 determinant, expanded along the first row:
// a00·(a11·a22 - a12·a21) - a01·(a10·a22 - a12·a20) + a02·(a10·a21 - a11·a20)

int sign_of_det3_exact(const Mpz_ref r[9]) {
  const Views<9> m(r);
  Scratch& s = scratch<2>();
  mpz_ptr t = s.v[0], det = s.v[1];
  mpz_mul(t, m[4], m[8]);
  mpz_submul(t, m[5], m[7]);
  mpz_mul(det, m[0], t);
  mpz_mul(t, m[3], m[8]);
  mpz_submul(t, m[5], m[6]);
  mpz_submul(det, m[1], t);
  mpz_mul(t, m[3], m[7]);
  mpz_submul(t, m[4], m[6]);
  mpz_addmul(det, m[2], t);
  return mpz_sgn(det);
}

int sign_of_det3(const Mpz_ref m[9]) {
  long v[9];
  // Entries below 2^40: the minors stay below 2^81, the determinant below 2^123.
  if (all_small<9>(m, 40, v)) {
    POLYSTACK_COUNT(2, 0);
    const i128 m0 = static_cast<i128>(v[4]) * v[8] - static_cast<i128>(v[5]) * v[7];
    const i128 m1 = static_cast<i128>(v[3]) * v[8] - static_cast<i128>(v[5]) * v[6];
    const i128 m2 = static_cast<i128>(v[3]) * v[7] - static_cast<i128>(v[4]) * v[6];
    return sign_of(v[0] * m0 - v[1] * m1 + v[2] * m2);
  }
  double f[9], g[9];
  if (all_to_double<9>(m, f, g)) {
    const double m0 = f[4] * f[8] - f[5] * f[7];
    const double m1 = f[3] * f[8] - f[5] * f[6];
    const double m2 = f[3] * f[7] - f[4] * f[6];
    const double p0 = g[4] * g[8] + g[5] * g[7];
    const double p1 = g[3] * g[8] + g[5] * g[6];
    const double p2 = g[3] * g[7] + g[4] * g[6];
    const double value = (f[0] * m0 - f[1] * m1) + f[2] * m2;
    const double perm = (g[0] * p0 + g[1] * p1) + g[2] * p2;
    bool certain;
    const int s = sign_if_certain(value, perm, certain);
    if (certain) {
      POLYSTACK_COUNT(2, 1);
      return s;
    }
  }
  POLYSTACK_COUNT(2, 2);
  return sign_of_det3_exact(m);
}

// ---------------------------------------------------------------------------------------------
// 4x4 determinant by cofactors of the first row; the 3x3 minors of rows 1-3 share the 2x2 minors
// of rows 2-3.

namespace {

template <class T>
struct Det4_terms {
  // 2x2 minors of rows 2 and 3, columns (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
  static void minors(const T* m, T* s, T* M) {
    s[0] = m[8] * m[13] - m[9] * m[12];
    s[1] = m[8] * m[14] - m[10] * m[12];
    s[2] = m[8] * m[15] - m[11] * m[12];
    s[3] = m[9] * m[14] - m[10] * m[13];
    s[4] = m[9] * m[15] - m[11] * m[13];
    s[5] = m[10] * m[15] - m[11] * m[14];
    // 3x3 minors of rows 1-3 leaving out column 0, 1, 2, 3.
    M[0] = (m[5] * s[5] - m[6] * s[4]) + m[7] * s[3];
    M[1] = (m[4] * s[5] - m[6] * s[2]) + m[7] * s[1];
    M[2] = (m[4] * s[4] - m[5] * s[2]) + m[7] * s[0];
    M[3] = (m[4] * s[3] - m[5] * s[1]) + m[6] * s[0];
  }
  static T det(const T* m, const T* M) {
    return ((m[0] * M[0] - m[1] * M[1]) + m[2] * M[2]) - m[3] * M[3];
  }
  // The same expression tree with every subtraction turned into an addition.
  static T permanent(const T* a) {
    T s[6], M[4];
    s[0] = a[8] * a[13] + a[9] * a[12];
    s[1] = a[8] * a[14] + a[10] * a[12];
    s[2] = a[8] * a[15] + a[11] * a[12];
    s[3] = a[9] * a[14] + a[10] * a[13];
    s[4] = a[9] * a[15] + a[11] * a[13];
    s[5] = a[10] * a[15] + a[11] * a[14];
    M[0] = (a[5] * s[5] + a[6] * s[4]) + a[7] * s[3];
    M[1] = (a[4] * s[5] + a[6] * s[2]) + a[7] * s[1];
    M[2] = (a[4] * s[4] + a[5] * s[2]) + a[7] * s[0];
    M[3] = (a[4] * s[3] + a[5] * s[1]) + a[6] * s[0];
    return ((a[0] * M[0] + a[1] * M[1]) + a[2] * M[2]) + a[3] * M[3];
  }
};

}  // namespace

int sign_of_det4_exact(const Mpz_ref r[16]) {
  const Views<16> m(r);
  Scratch& sc = scratch<3>();
  mpz_ptr s[6] = {sc.v[0], sc.v[1], sc.v[2], sc.v[3], sc.v[4], sc.v[5]};
  mpz_ptr M = sc.v[6], det = sc.v[7];
  mpz_minor2(s[0], m, 2, 3, 0, 1);
  mpz_minor2(s[1], m, 2, 3, 0, 2);
  mpz_minor2(s[2], m, 2, 3, 0, 3);
  mpz_minor2(s[3], m, 2, 3, 1, 2);
  mpz_minor2(s[4], m, 2, 3, 1, 3);
  mpz_minor2(s[5], m, 2, 3, 2, 3);

  mpz_mul(M, m[5], s[5]);
  mpz_submul(M, m[6], s[4]);
  mpz_addmul(M, m[7], s[3]);
  mpz_mul(det, m[0], M);

  mpz_mul(M, m[4], s[5]);
  mpz_submul(M, m[6], s[2]);
  mpz_addmul(M, m[7], s[1]);
  mpz_submul(det, m[1], M);

  mpz_mul(M, m[4], s[4]);
  mpz_submul(M, m[5], s[2]);
  mpz_addmul(M, m[7], s[0]);
  mpz_addmul(det, m[2], M);

  mpz_mul(M, m[4], s[3]);
  mpz_submul(M, m[5], s[1]);
  mpz_addmul(M, m[6], s[0]);
  mpz_submul(det, m[3], M);
  return mpz_sgn(det);
}

int sign_of_det4(const Mpz_ref m[16]) {
  long v[16];
  // Entries below 2^30: 2x2 minors below 2^61, 3x3 minors below 2^93, the determinant below 2^125.
  if (all_small<16>(m, 30, v)) {
    POLYSTACK_COUNT(3, 0);
    i128 w[16], s[6], M[4];
    for (int i = 0; i < 16; ++i) w[i] = v[i];
    Det4_terms<i128>::minors(w, s, M);
    return sign_of(Det4_terms<i128>::det(w, M));
  }
  double f[16], g[16];
  if (all_to_double<16>(m, f, g)) {
    double s[6], M[4];
    Det4_terms<double>::minors(f, s, M);
    const double value = Det4_terms<double>::det(f, M);
    const double perm = Det4_terms<double>::permanent(g);
    bool certain;
    const int sg = sign_if_certain(value, perm, certain);
    if (certain) {
      POLYSTACK_COUNT(3, 1);
      return sg;
    }
  }
  POLYSTACK_COUNT(3, 2);
  return sign_of_det4_exact(m);
}

}  // namespace VORM
