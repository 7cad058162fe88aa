#pragma once

// Helpers of the binary-operation tests: axis-parallel boxes as solids and a checked operation.

#include <gtest/gtest.h>

#include <string>

#include "Boolean_fixtures.h"
#include "boolean/Binary_operation.h"

namespace VORM {
namespace boolean_test {

inline Nef_polyhedron_3 box(const Coordinates& lo, const Coordinates& hi) {
  return solid(test_support::box_surface(lo, hi));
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
