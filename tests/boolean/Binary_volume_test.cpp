// Exact volumes of the results of the binary operations on non-trivial solids: inclusion and
// exclusion, vol(A ∪ B) + vol(A ∩ B) = vol A + vol B, and vol(A △ B) = vol(A ∪ B) − vol(A ∩ B),
// vol(A − B) = vol A − vol(A ∩ B), all exact fractions.

#include <gtest/gtest.h>

#include <string>

#include "Binary_fixtures.h"
#include "support/Mesh_solids.h"

namespace VORM {
namespace {

using namespace boolean_test;
using test_support::geodesic_sphere;
using test_support::solid_of_surface;
using test_support::torus;

void expect_volume_identities(const Nef_polyhedron_3& A, const Nef_polyhedron_3& B) {
  const Fraction a = volume(A), b = volume(B);
  const Fraction i = volume(apply(A, B, Mark_selection(AND())));
  const Fraction u = volume(apply(A, B, Mark_selection(OR())));
  const Fraction d = volume(apply(A, B, Mark_selection(DIFF())));
  const Fraction x = volume(apply(A, B, Mark_selection(XOR())));
  EXPECT_FALSE((i == Fraction{Gmpz(0), Gmpz(1)})) << "the operands should overlap";
  EXPECT_EQ(u + i, a + b);
  EXPECT_EQ(x, u - i);
  EXPECT_EQ(d, a - i);
}

TEST(BinaryVolume, InclusionExclusionOnCurvedSolids) {
  struct Case {
    const char* name;
    Nef_polyhedron_3 A, B;
  };
  const Case cases[] = {
      {"two overlapping spheres", solid_of_surface(geodesic_sphere(2, 1000, {0, 0, 0})),
       solid_of_surface(geodesic_sphere(2, 900, {700, 300, 100}))},
      {"interlocked tori", solid_of_surface(torus(16, 8, 1000, 600, {0, 0, 0})),
       solid_of_surface(torus(16, 8, 1000, 600, {1000, 0, 0}, true))},
      {"a box and a sphere around its middle", box({-800, -800, -800}, {800, 800, 800}),
       solid_of_surface(geodesic_sphere(2, 1000, {0, 0, 0}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.A.number_of_vertices(), 0u);
    ASSERT_GT(c.B.number_of_vertices(), 0u);
    expect_volume_identities(c.A, c.B);
  }
}

}  // namespace
}  // namespace VORM
