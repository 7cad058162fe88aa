#include <gtest/gtest.h>

#include <string>

#include "boolean/Unary_operations.h"
#include "kernel/Aff_transformation_3.h"
#include "kernel/Vector_3.h"
#include "offio/Offio_support.h"
#include "snc/SNC_transform.h"
#include "snc/SNC_volume.h"

namespace VORM {
namespace {

std::string text(const Exact_volume& v) {
  if (v.infinite) return "infinite";
  return v.numerator.to_string() + "/" + v.denominator.to_string();
}

Nef_polyhedron_3 example(const std::string& name) {
  return offio_test::load_solid(offio_test::example_path(name));
}

// The example solids, exactly: facets with holes (ring), several shells (cavity), non-convex
// facets (L prism), triangles and quadrilaterals.
TEST(ExactVolume, ExampleSolids) {
  const struct {
    const char* file;
    const char* volume;
  } cases[] = {
      {"cube.off", "1/1"},           {"cube_triangles.off", "1/1"},
      {"tetrahedron.off", "1/6"},    {"l_prism.off", "3/1"},
      {"square_ring.off", "8/1"},    {"cube_with_cavity.off", "26/1"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(exact_volume(example(c.file).snc())), c.volume) << c.file;
}

// Homogeneous weights, fractional scalings and planes off the axes: a scaling by 2/3 multiplies by
// 8/27; a translation with weight 7 and an exact rotation (the 3-4-5 triangle) change nothing.
TEST(ExactVolume, FollowsTransformationsExactly) {
  Nef_polyhedron_3 t = example("tetrahedron.off");
  transform(t, Aff_transformation_3(Gmpz(2), Gmpz(3)));
  EXPECT_EQ(text(exact_volume(t.snc())), "4/81");

  Nef_polyhedron_3 c = example("cube_with_cavity.off");
  transform(c, Aff_transformation_3(Vector_3(Gmpz(1), Gmpz(-2), Gmpz(3), Gmpz(7))));
  transform(c, Aff_transformation_3(Gmpz(4), Gmpz(-3), Gmpz(0), Gmpz(3), Gmpz(4), Gmpz(0), Gmpz(0),
                                    Gmpz(0), Gmpz(5), Gmpz(5)));
  EXPECT_EQ(text(exact_volume(c.snc())), "26/1");
  transform(c, Aff_transformation_3(Gmpz(1), Gmpz(2)));
  EXPECT_EQ(text(exact_volume(c.snc())), "13/4");
}

// Unbounded and lower-dimensional sets; open and closed versions of a solid agree.
TEST(ExactVolume, ComplementBoundaryAndEmptySets) {
  const Nef_polyhedron_3 ring = example("square_ring.off");
  EXPECT_EQ(text(exact_volume(complement(ring).snc())), "infinite");
  EXPECT_EQ(text(exact_volume(complement(complement(ring)).snc())), "8/1");
  EXPECT_EQ(text(exact_volume(boundary(ring).snc())), "0/1");
  EXPECT_EQ(text(exact_volume(interior(ring).snc())), "8/1");
  EXPECT_EQ(text(exact_volume(Nef_polyhedron_3(0).snc())), "0/1");
  EXPECT_EQ(text(exact_volume(Nef_polyhedron_3(1).snc())), "infinite");
}

}  // namespace
}  // namespace VORM
