// The whole binary operations on small solids, with exact counts and marks.

#include <gtest/gtest.h>

#include <string>

#include "Binary_fixtures.h"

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
TEST(BinaryOperation, MembersTakeTheReceiverFirst) {
  const Nef_polyhedron_3 A = box({0, 0, 0}, {4, 4, 4}), B = box({1, 1, 1}, {2, 2, 5});
  EXPECT_EQ(counts(A.intersection(B).snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(counts(A.join(B).snc()), (Counts{16, 24, 11, 2}));
  EXPECT_EQ(counts(A.difference(B).snc()), (Counts{16, 24, 11, 2}));
  EXPECT_EQ(counts(B.difference(A).snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(counts(A.symmetric_difference(B).snc()), (Counts{20, 32, 17, 4}));
}

}  // namespace
}  // namespace VORM
