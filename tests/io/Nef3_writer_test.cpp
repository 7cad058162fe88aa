#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Nef3_fixtures.h"
#include "snc/SNC_validity.h"

namespace VORM {
namespace {

using namespace nef3_test;

std::string empty_text(int mark) {
  return "Selective Nef Complex\n"
         "standard\n"
         "vertices   0\n"
         "halfedges  0\n"
         "facets     0\n"
         "volumes    1\n"
         "shalfedges 0\n"
         "shalfloops 0\n"
         "sfaces     0\n"
         "0 { } " +
         std::to_string(mark) +
         "\n"
         "/* end Selective Nef complex */\n";
}

TEST(Nef3_writer, EmptyAndCompletePolyhedraAreWrittenAndReadBack) {
  for (int content : {0, 1}) {
    SCOPED_TRACE(content);
    Nef_polyhedron_3 p(content);
    const std::string text = dump(p.snc());
    EXPECT_EQ(text, empty_text(content));

    Nef_polyhedron_3 q(0);
    std::istringstream in(text);
    ASSERT_TRUE(read_nef3(in, q));
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(q.number_of_vertices(), 0u);
    EXPECT_EQ(q.number_of_halfedges(), 0u);
    EXPECT_EQ(q.number_of_halffacets(), 0u);
    ASSERT_EQ(q.number_of_volumes(), 1u);
    EXPECT_EQ(q.number_of_shalfedges(), 0u);
    EXPECT_EQ(q.number_of_shalfloops(), 0u);
    EXPECT_EQ(q.number_of_sfaces(), 0u);
    EXPECT_EQ(q.snc().volumes_begin()->mark, content == 1);
    EXPECT_TRUE(q.is_valid());
  }
}

// An isolated edge whose coordinates are not reduced, built far end first: the canonical text
// has the reduced values, the vertices in point order and every reference renumbered.
TEST(Nef3_writer, CanonicalTextOfAnIsolatedEdge) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) {
    auto [a, b] = add_isolated_edge(S, {3, 1, 2}, {0, 0, 0});
    a->point = Point_3(Gmpz(6), Gmpz(2), Gmpz(4), Gmpz(2));
    b->point = Point_3(Gmpz(0), Gmpz(0), Gmpz(0), Gmpz(-7));
    a->svs->point = Point_3(Gmpz(-9), Gmpz(-3), Gmpz(-6));
    b->svs->point = Point_3(Gmpz(12), Gmpz(4), Gmpz(8));
  });
  EXPECT_EQ(dump(p.snc()),
            "Selective Nef Complex\n"
            "standard\n"
            "vertices   2\n"
            "halfedges  2\n"
            "facets     0\n"
            "volumes    1\n"
            "shalfedges 0\n"
            "shalfloops 0\n"
            "sfaces     2\n"
            "0 { 0 0, -1 -1, 0 0, -1 | 0 0 0 1 } 1\n"
            "1 { 1 1, -1 -1, 1 1, -1 | 3 1 2 1 } 1\n"
            "0 { 1, 0, 1 0 | 3 1 2 1 } 1\n"
            "1 { 0, 1, 1 1 | -3 -1 -2 1 } 1\n"
            "0 { 0 } 0\n"
            "0 { 0, , 0 , , 0 } 0\n"
            "1 { 1, , 1 , , 0 } 0\n"
            "/* end Selective Nef complex */\n");
  // The structure itself is now in that form: the runs follow the sorted lists.
  Vertex_handle v = p.snc().vertices_begin();
  EXPECT_EQ(v->point.hw(), Gmpz(1));
  EXPECT_EQ(v->svs, p.snc().svertices_begin());
  EXPECT_EQ(v->sfs, p.snc().sfaces_begin());
  EXPECT_TRUE(is_valid_structure(p.snc(), false, 0, std::cerr));
}

// Without sorting, items are numbered in list order and nothing in the structure changes.
TEST(Nef3_writer, UnsortedTextFollowsTheListsAsTheyAre) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) {
    auto [a, b] = add_isolated_edge(S, {3, 1, 2}, {0, 0, 0});
    a->point = Point_3(Gmpz(6), Gmpz(2), Gmpz(4), Gmpz(2));
    (void)b;
  });
  std::ostringstream out;
  write_nef3(out, p.snc(), false);
  const std::string text = out.str();
  EXPECT_NE(text.find("\n0 { 0 0, -1 -1, 0 0, -1 | 6 2 4 2 } 1\n"
                      "1 { 1 1, -1 -1, 1 1, -1 | 0 0 0 1 } 1\n"
                      "0 { 1, 0, 1 0 | -3 -1 -2 1 } 1\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(p.snc().vertices_begin()->point.hx(), Gmpz(6));
}

// A vertex whose loop is listed second gets the smaller loop, and a record with a loop entry
// carries it without a trailing blank.
TEST(Nef3_writer, LoopsAreWrittenByTheirCanonicalNumbers) {
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) { add_flat_complex(S, holed_square(true)); });
  for (Vertex_handle v : p.snc().vertices())
    if (v->sl != p.snc().shalfloops_end()) v->sl = v->sl->twin;
  const std::string text = dump(p.snc());
  EXPECT_NE(text.find("\n6 { -1 -1, -1 -1, 6 7, 0 | 5 1 1 1 } 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n6 { 6, , , 0, 0 } 0\n7 { 6, , , 1, 0 } 0\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace VORM
