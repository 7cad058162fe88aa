#pragma once

// Machine-integer views of exact integers, for the fast paths of code that groups or sorts by
// exact keys: a value that fits is handled in 64 or 128 bits, anything larger falls back to GMP.

#include <gmp.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "kernel/Gmpz.h"

namespace VORM {

using Int128 = __int128;

// The value of z as a 64-bit integer, when it fits.
inline bool small_value(const Gmpz& z, std::int64_t& v) {
  if (z.is_inline()) {
    v = z.inline_value();
    return true;
  }
  const Mpz_view big = z.mpz();  // beyond 2^62: only a one-limb value may still fit
  if (!mpz_fits_slong_p(big)) return false;
  v = mpz_get_si(big);
  return true;
}

// Values below 2^62 in magnitude: any a·b - c·d of four of them fits in 128 bits.
inline bool is_product_safe(std::int64_t v) {
  constexpr std::int64_t bound = std::int64_t(1) << 62;
  return v > -bound && v < bound;
}

inline bool fits_int64(Int128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

inline Int128 abs128(Int128 v) { return v < 0 ? -v : v; }

// gcd by the binary method (no division).
inline std::uint64_t gcd64(std::uint64_t x, std::uint64_t y) {
  if (x == 0) return y;
  if (y == 0) return x;
  const int shift = std::countr_zero(x | y);
  x >>= std::countr_zero(x);
  do {
    y >>= std::countr_zero(y);
    if (x > y) std::swap(x, y);
    y -= x;
  } while (y != 0);
  return x << shift;
}

// Non-negative gcd; Euclid's steps in 128 bits only while a value needs them, then the binary
// method in 64 bits.
inline Int128 gcd128(Int128 a, Int128 b) {
  a = abs128(a);
  b = abs128(b);
  while (b != 0 && (a >> 64 != 0 || b >> 64 != 0)) {
    const Int128 r = a % b;
    a = b;
    b = r;
  }
  if (b == 0) return a;
  return Int128(gcd64(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)));
}

}  // namespace VORM
