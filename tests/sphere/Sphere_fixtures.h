#pragma once

// Short builders for sphere test values from machine integers.

#include "sphere/Great_arc.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"

namespace VORM::test {

inline Spherical_point sp(long x, long y, long z) { return Spherical_point(Gmpz(x), Gmpz(y), Gmpz(z)); }
inline Great_circle gc(long a, long b, long c) { return Great_circle(Gmpz(a), Gmpz(b), Gmpz(c)); }

// Coordinates (x, y, z) as a machine-integer triple, for exact comparisons in expectations.
struct Triple {
  long x, y, z;
  bool operator==(const Triple&) const = default;
};
inline Triple coords(const Spherical_point& p) {
  return {mpz_get_si(p.hx().mpz()), mpz_get_si(p.hy().mpz()), mpz_get_si(p.hz().mpz())};
}

}  // namespace VORM::test
