#include <gtest/gtest.h>

#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_size.h"
#include "snc_fixtures.h"

namespace VORM {
namespace {

TEST(SizeAccounting, EmptyPolyhedronIsTheBaseAndOneVolume) {
  Nef_polyhedron_3 N;
  N.snc().new_volume();
  EXPECT_EQ(N.bytes(), 252u);
  EXPECT_EQ(N.first_reduced_bytes(), 252u);
  EXPECT_EQ(N.second_reduced_bytes(), 252u);
}

// Every item kind and every entry list is present, each with its own count, so a weight put on
// the wrong count shows: V 7, H 8, F 4, C 2, E 6, L 2, S 7; entries P 4, Q 4, R 7.
TEST(SizeAccounting, EveryKindAndEntryListHasItsWeight) {
  SNC_structure S;
  test::build_mixed(S);
  const Entry_counts n = count_entries(S);
  EXPECT_EQ(n.facet_cycles, 4u);
  EXPECT_EQ(n.volume_shells, 4u);
  EXPECT_EQ(n.sface_cycles, 7u);
  EXPECT_EQ(bytes(S), 1808u);
  EXPECT_EQ(first_reduced_bytes(S), 1225u);   // no loop term, no sface entries
  EXPECT_EQ(second_reduced_bytes(S), 1003u);  // no sface entries

  // A new loop pair changes only the counts with a loop term.
  SNC_structure T(S);
  Vertex_handle v = T.new_vertex(test::pt(40, 0, 0), false);
  T.new_shalfloop_pair(v);
  EXPECT_EQ(bytes(T), 1808u + 52u + 64u);
  EXPECT_EQ(first_reduced_bytes(T), 1225u + 42u);
  EXPECT_EQ(second_reduced_bytes(T), 1003u + 25u + 64u);
}

}  // namespace
}  // namespace VORM
