// The whole binary operations on small solids, with exact counts and marks.

#include <gtest/gtest.h>

#include <string>

#include "Binary_fixtures.h"
#include "construction/Build_facets.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/SNC_navigation.h"

namespace VORM {
namespace {

using namespace boolean_test;

// Two cubes overlapping in the cube [1,4]^3, in general position: every candidate point is a
// vertex inside the other cube's volume or an edge crossing a facet.
TEST(BinaryOperation, CubesInGeneralPosition) {
  const Nef_polyhedron_3 A = box({0, 0, 0}, {4, 4, 4}), B = box({1, 1, 1}, {5, 5, 5});
  struct Case {
    const char* name;
    Mark_selection bop;
    Counts counts;
  };
  const Case cases[] = {
      {"intersection", Mark_selection(AND()), {8, 12, 6, 2}},
      {"union", Mark_selection(OR()), {20, 30, 12, 2}},
      {"difference", Mark_selection(DIFF()), {14, 21, 9, 2}},
      {"symmetric difference", Mark_selection(XOR()), {22, 36, 18, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Nef_polyhedron_3 r = apply(A, B, c.bop);
    EXPECT_EQ(counts(r.snc()), c.counts);
    EXPECT_FALSE(r.snc().volumes_begin()->mark);
  }
}

// The members take the receiver as the first operand: a bar through the top of a cube.
// Bare vertices (no sphere maps) locate only points on them. The first operand's vertices lie on
// the second's but for two, in different chunks of the located vertices: the one reported is the
// first in list order, whatever the thread that locates it.
TEST(BinaryOperation, TheFirstUnlocatedVertexInListOrderIsReported) {
  SNC_structure first, second, result;
  for (long i = 0; i < 1500; ++i) second.new_vertex(Point_3(Gmpz(i), Gmpz(0), Gmpz(0)), true);
  for (long i = 0; i < 1500; ++i) {
    if (i == 700) first.new_vertex(Point_3(Gmpz(1), Gmpz(2), Gmpz(3)), true);
    if (i == 1200) first.new_vertex(Point_3(Gmpz(4), Gmpz(5), Gmpz(6)), true);
    first.new_vertex(Point_3(Gmpz(i), Gmpz(0), Gmpz(0)), true);
  }
  SNC_point_locator_by_spatial_subdivision first_locator, second_locator, result_locator;
  first_locator.initialize(&first);
  second_locator.initialize(&second);
  std::string failure;
  Binary_operation_report report;
  EXPECT_FALSE(overlay_complexes(SNC_decorator(result), &result_locator, first, first_locator,
                                 second, second_locator, Mark_selection(OR()), &failure, &report));
  EXPECT_EQ(failure, "the vertex at (1, 2, 3, 1) could not be located in the other operand");
}

TEST(BinaryOperation, MembersTakeTheReceiverFirst) {
  const Nef_polyhedron_3 A = box({0, 0, 0}, {4, 4, 4}), B = box({1, 1, 1}, {2, 2, 5});
  EXPECT_EQ(counts(A.intersection(B).snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(counts(A.join(B).snc()), (Counts{16, 24, 11, 2}));
  EXPECT_EQ(counts(A.difference(B).snc()), (Counts{16, 24, 11, 2}));
  EXPECT_EQ(counts(B.difference(A).snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(counts(A.symmetric_difference(B).snc()), (Counts{20, 32, 17, 4}));
}

// Two tetrahedra sharing the edge from (1,2,5) down to (1,2,3) cut through the top face z = 4 of
// [0,4]^3 in two triangles that touch at (1,2,4), the smallest vertex of both: the top face's
// hole is one cycle passing that vertex twice. The outer-cycle rule must call it a hole whichever
// pass it starts from (the synthesis starts from the first one it meets), and every facet cycle of
// the result must be classed as it lies: the first cycle of a facet outer, the others holes.
TEST(BinaryOperation, HolesTouchingAtTheirSmallestVertexStayOneHole) {
  const Nef_polyhedron_3 cube = box({0, 0, 0}, {4, 4, 4});
  const Nef_polyhedron_3 T1 = tetrahedron({{1, 2, 5}, {1, 2, 3}, {3, 0, 5}, {3, 1, 5}});
  const Nef_polyhedron_3 T2 = tetrahedron({{1, 2, 5}, {1, 2, 3}, {3, 3, 5}, {3, 4, 5}});
  const Nef_polyhedron_3 r = apply(cube, apply(T1, T2, Mark_selection(OR())), Mark_selection(DIFF()));
  EXPECT_EQ(counts(r.snc()), (Counts{14, 23, 12, 2}));
  // The tetrahedra share no volume.
  EXPECT_EQ(volume(r), volume(cube) - volume(apply(cube, T1, Mark_selection(AND()))) -
                           volume(apply(cube, T2, Mark_selection(AND()))));
  auto corner = [](SHalfedge_const_handle x) { return x->twin->source->twin->source; };
  int passes_twice = 0;
  for (Halffacet_const_handle f : r.snc().halffacets()) {
    bool first = true;
    for (const Object_handle& o : f->cycle_entries) {
      SHalfedge_handle e = SNC_navigation::as_shalfedge(o);
      if (e == nullptr) continue;
      Vertex_const_handle smallest = corner(e);
      for (SHalfedge_handle x : SNC_navigation::facet_cycle(e))
        if (compare_lexicographically(corner(x)->point, smallest->point) < 0) smallest = corner(x);
      int passes = 0;
      for (SHalfedge_handle x : SNC_navigation::facet_cycle(e)) {
        if (corner(x) != smallest) continue;
        ++passes;
        EXPECT_EQ(is_outer_at_smallest_vertex(x, f->plane), first);
      }
      if (passes > 1) ++passes_twice;
      first = false;
    }
  }
  EXPECT_EQ(passes_twice, 2) << "the hole cycle, on both sides of the top face";
}

}  // namespace
}  // namespace VORM
