#pragma once

// Helpers of the binary-operation tests: boxes and tetrahedra as solids, a checked operation and
// exact volumes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Boolean_fixtures.h"
#include "boolean/Binary_operation.h"
#include "snc/SNC_volume.h"
#include "support/Mesh_solids.h"

namespace VORM {
namespace boolean_test {

inline Nef_polyhedron_3 box(const Coordinates& lo, const Coordinates& hi) {
  return solid(test_support::box_surface(lo, hi));
}

// A finite exact volume as a fraction, with the sums and differences the volume identities need.
struct Fraction {
  Gmpz n, d;
  friend Fraction operator+(const Fraction& a, const Fraction& b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
  friend Fraction operator-(const Fraction& a, const Fraction& b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
  friend bool operator==(const Fraction& a, const Fraction& b) { return a.n * b.d == b.n * a.d; }
  friend std::ostream& operator<<(std::ostream& os, const Fraction& f) { return os << f.n << "/" << f.d; }
};

// The exact volume of a bounded polyhedron.
inline Fraction volume(const Nef_polyhedron_3& N) {
  const Exact_volume v = exact_volume(N.snc());
  EXPECT_FALSE(v.infinite);
  return {v.numerator, v.denominator};
}

// Six times the signed volume of the tetrahedron p[0..3].
inline long long orientation(const std::vector<Coordinates>& p) {
  long long u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = p[1][k] - p[0][k];
    v[k] = p[2][k] - p[0][k];
    w[k] = p[3][k] - p[0][k];
  }
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// The solid tetrahedron with corners p[0..3], not all in one plane, built as loadoff builds it.
inline Nef_polyhedron_3 tetrahedron(const std::vector<Coordinates>& p) {
  Surface s;
  s.points = p;
  s.facets = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};  // outward when the orientation is positive
  if (orientation(p) < 0)
    for (auto& f : s.facets) std::swap(f[1], f[2]);
  return test_support::solid_of_surface(s);
}

// a BOP b, expected to succeed with a valid result.
inline Nef_polyhedron_3 apply(const Nef_polyhedron_3& a, const Nef_polyhedron_3& b, const Mark_selection& bop) {
  Nef_polyhedron_3 r;
  std::string failure;
  EXPECT_TRUE(binary_operation(a, b, bop, r, &failure)) << failure;
  expect_valid(r.snc());
  return r;
}

}  // namespace boolean_test
}  // namespace VORM
