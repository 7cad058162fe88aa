/*
 * Exercises the five set operations that take one polyhedron, first as plain functions and then as
 * interpreter commands. The tests build small solids with the fixture helpers, apply an operation
 * and compare item counts, marks and the point locator with what set theory demands. Counts are
 * given as vertices, edges, facets, volumes, and volume marks with the outer volume first. Marks
 * are compared as whole lists, so those checks also rely on the items keeping their number and
 * order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "Boolean_fixtures.h"
#include "boolean/Unary_operations.h"
#include "tool/Command_interpreter.h"

namespace VORM {
namespace {

using namespace boolean_test;

// Takes its argument by value, so the caller's list stays as it was for later comparisons.
std::vector<Mark> negated(std::vector<Mark> m) {
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = !m[i];
  return m;
}

// The cube [0,2]^3 with, outside it, an unmarked-volume picture of lower-dimensional parts: an
// isolated edge, an isolated point and a square facet.
Nef_polyhedron_3 cube_with_dangling_parts() {
  // No part touches another, so their item counts simply add up, and none encloses space, so no
  // volume is added.
  return synthesised([](SNC_structure& S) {
    test_support::add_closed_surface(S, cube());
    test_support::add_isolated_edge(S, {5, 5, 5}, {6, 7, 8});
    test_support::add_isolated_vertex(S, {-3, 1, 1});
    Flat_complex square;
    square.points = {{0, 0, 10}, {2, 0, 10}, {2, 2, 10}, {0, 2, 10}};
    square.facets = {{{0, 1, 2, 3}, {}}};
    test_support::add_flat_complex(S, square);
  });
}

TEST(Complement, NegatesEveryMarkAndKeepsItemsAndLocator) {
  Nef_polyhedron_3 p = solid(cube());
  const std::vector<Mark> before = all_marks(p.snc());
  Nef_polyhedron_3 c = complement(p);
  // An item that differed from its neighbours still differs once all marks are flipped, so nothing
  // may be merged and the lists match entry by entry.
  EXPECT_EQ(all_marks(c.snc()), negated(before));
  EXPECT_EQ(counts(c.snc()), counts(p.snc()));
  EXPECT_EQ(all_marks(complement(c).snc()), before) << "the complement of the complement";
  expect_valid(c.snc());

  // On a private value the rewrite is in place: the locator stays.
  SNC_point_locator* locator = c.point_locator();
  // c holds the negated marks, so this second flip must lead back to those of p.
  complement_in_place(c);
  EXPECT_EQ(c.point_locator(), locator);
  EXPECT_EQ(all_marks(c.snc()), before);
}

TEST(Complement, OfTheEmptySetIsAllSpace) {
  Nef_polyhedron_3 all = complement(Nef_polyhedron_3(0));
  EXPECT_EQ(counts(all.snc()), (Counts{0, 0, 0, 1}));
  EXPECT_EQ(volume_marks(all.snc()), std::vector<Mark>{true});
  expect_valid(all.snc());
}

TEST(UnaryOperations, OfACube) {
  Nef_polyhedron_3 p = solid(cube());
  // The outer volume counts too, hence two volumes for one cube.
  const Counts cube_counts{8, 12, 6, 2};

  Nef_polyhedron_3 i = interior(p);
  EXPECT_EQ(counts(i.snc()), cube_counts) << "every facet separates the inside from the outside";
  EXPECT_TRUE(lower_dimensional_marks_are(i.snc(), false));
  EXPECT_EQ(volume_marks(i.snc()), (std::vector<Mark>{false, true}));
  expect_valid(i.snc());

  Nef_polyhedron_3 b = boundary(p);
  EXPECT_EQ(counts(b.snc()), cube_counts) << "a boundary facet differs from both volumes";
  EXPECT_TRUE(lower_dimensional_marks_are(b.snc(), true));
  EXPECT_EQ(volume_marks(b.snc()), (std::vector<Mark>{false, false}));
  // Sfaces are the volumes as seen on the sphere around a vertex, so their marks have to be
  // cleared along with the volume marks, which the check above does not cover.
  for (SFace_handle f : b.snc().sfaces()) EXPECT_FALSE(f->mark);
  expect_valid(b.snc());

  // Unmarking the facets of b makes them equal to the unmarked volumes on both sides, so
  // simplification removes the whole surface and joins the two volumes.
  Nef_polyhedron_3 ib = interior(b);
  EXPECT_EQ(counts(ib.snc()), (Counts{0, 0, 0, 1})) << "the boundary has no interior";
  EXPECT_EQ(volume_marks(ib.snc()), std::vector<Mark>{false});
  expect_valid(ib.snc());

  // The closure of the open cube adds back its boundary: the closed cube, mark for mark.
  Nef_polyhedron_3 ci = closure(i);
  EXPECT_EQ(all_marks(ci.snc()), all_marks(p.snc()));
  expect_valid(ci.snc());
  EXPECT_EQ(all_marks(regularization(p).snc()), all_marks(p.snc())) << "a cube is regular";
}

TEST(UnaryOperations, RegularizationRemovesLowerDimensionalParts) {
  Nef_polyhedron_3 p = cube_with_dangling_parts();
  // The sums list the cube, the edge, the point and the square in turn: 15 vertices, 17 edges and
  // 7 facets.
  ASSERT_EQ(counts(p.snc()), (Counts{8 + 2 + 1 + 4, 12 + 1 + 4, 6 + 1, 2}));
  Nef_polyhedron_3 r = regularization(p);
  EXPECT_EQ(counts(r.snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(volume_marks(r.snc()), (std::vector<Mark>{false, true}));
  EXPECT_TRUE(lower_dimensional_marks_are(r.snc(), true));
  expect_valid(r.snc());

  // Its closure keeps the dangling parts (they are closed), its interior drops them.
  EXPECT_EQ(counts(closure(p).snc()), counts(p.snc()));
  EXPECT_EQ(counts(interior(p).snc()), (Counts{8, 12, 6, 2}));
}

TEST(UnaryOperations, RegularizationRemovesAttachedLowerDimensionalParts) {
  // A triangle hanging from one corner and an edge from another: regularization gives the plain
  // cube, whose corners have their three-edge sphere maps again.
  Nef_polyhedron_3 p = cube_with_attached_parts();
  // The triangle shares a corner with the cube and so brings only 2 new vertices, with 3 edges and
  // 1 facet; the hanging edge brings 1 vertex and 1 edge.
  ASSERT_EQ(counts(p.snc()), (Counts{8 + 2 + 1, 12 + 3 + 1, 6 + 1, 2}));
  expect_valid(p.snc());
  Nef_polyhedron_3 r = regularization(p);
  EXPECT_EQ(counts(r.snc()), (Counts{8, 12, 6, 2}));
  EXPECT_EQ(volume_marks(r.snc()), (std::vector<Mark>{false, true}));
  EXPECT_TRUE(lower_dimensional_marks_are(r.snc(), true));
  // At a plain corner three edges pierce the sphere, joined by three arcs of two halfedges each,
  // which makes 6, and the arcs split the sphere into 2 faces. Leftovers of the removed parts
  // would raise these totals.
  EXPECT_EQ(r.snc().number_of_shalfedges(), 8u * 6u);
  EXPECT_EQ(r.snc().number_of_sfaces(), 8u * 2u);
  expect_valid(r.snc());
  EXPECT_EQ(all_marks(r.snc()), all_marks(solid(cube()).snc()));

  // The boundary keeps them, its interior is empty.
  Nef_polyhedron_3 b = boundary(p);
  EXPECT_EQ(counts(b.snc()), counts(p.snc()));
  expect_valid(b.snc());
  EXPECT_EQ(counts(interior(b).snc()), (Counts{0, 0, 0, 1}));
}

TEST(UnaryOperations, LeaveTheirArgumentAndItsSharersUnchanged) {
  Nef_polyhedron_3 p = cube_with_dangling_parts();
  // Copying shares the representation, so an operation that wrote into its argument q would show
  // up in p.
  Nef_polyhedron_3 q = p;
  const std::vector<Mark> marks = all_marks(p.snc());
  const Counts before = counts(p.snc());
  SNC_point_locator* locator = p.point_locator();
  // The braced list needs one common pointer type, so each operation must have the same signature
  // and no overloads.
  for (auto op : {&complement, &interior, &boundary, &closure, &regularization}) {
    Nef_polyhedron_3 r = op(q);
    EXPECT_FALSE(r.shares_representation_with(p));
    EXPECT_NE(r.point_locator(), locator);
  }
  EXPECT_TRUE(q.shares_representation_with(p));
  // The results have gone out of scope by now, so only p and q are left as owners.
  EXPECT_EQ(p.use_count(), 2);
  EXPECT_EQ(all_marks(p.snc()), marks);
  EXPECT_EQ(counts(p.snc()), before);
  EXPECT_EQ(p.point_locator(), locator);
}

TEST(UnaryOperations, SimplifiedResultGetsALocatorOfItsOwnItems) {
  // The triangulated cube loses its diagonals in the interior; the locator is rebuilt, so a
  // point on a former diagonal now lies in a facet.
  Nef_polyhedron_3 p = solid(triangulated(cube()));
  Nef_polyhedron_3 i = interior(p);
  ASSERT_EQ(counts(i.snc()), (Counts{8, 12, 6, 2}));
  ASSERT_NE(i.point_locator(), nullptr);
  Halffacet_handle f = nullptr;
  // These are the centres of the faces z=0 and x=0 of [0,2]^3. Both diagonals of a face cross at
  // its centre, so the points fit whichever one the triangulation chose.
  for (Point_3 on_diagonal : {Point_3(Gmpz(1), Gmpz(1), Gmpz(0)), Point_3(Gmpz(0), Gmpz(1), Gmpz(1))}) {
    EXPECT_TRUE(try_extract(f, i.point_locator()->locate(on_diagonal)));
    // A failed EXPECT does not end the test, so the null check keeps the mark from being read
    // through a null handle.
    EXPECT_FALSE(f == nullptr || f->mark);
  }
  Volume_handle c = nullptr;
  EXPECT_TRUE(try_extract(c, i.point_locator()->locate(Point_3(Gmpz(1), Gmpz(1), Gmpz(1)))));
  EXPECT_TRUE(c != nullptr && c->mark);
}

// ---- the commands ---------------------------------------------------------------------------

TEST(UnaryCommands, ReplaceTheTopAndLeaveOtherEntries) {
  const struct {
    const char* command;
    Nef_polyhedron_3 (*op)(const Nef_polyhedron_3&);
  } commands[] = {{"compl", &complement},
                  {"int", &interior},
                  {"clos", &closure},
                  {"bnd", &boundary},
                  {"reg", &regularization}};
  Nef_polyhedron_3 p = cube_with_dangling_parts();
  const std::vector<Mark> marks = all_marks(p.snc());
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    std::ostringstream out, err;
    Command_interpreter interpreter(out, err);
    interpreter.stack().push(p);
    char dup[] = "dup";
    // Holds names of up to 7 characters; snprintf would cut a longer one, and the interpreter
    // would then see another word.
    char name[8];
    std::snprintf(name, sizeof name, "%s", c.command);
    // run takes writable words as main does, but without a program name in front, so the literals
    // are copied into arrays.
    char* words[] = {dup, name};
    EXPECT_EQ(interpreter.run(2, words), 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(interpreter.stack().size(), 2u);
    // nth counts from 1 at the top, so this is the entry below the result, which must still share
    // with p.
    EXPECT_TRUE(interpreter.stack().nth(2).shares_representation_with(p));
    EXPECT_EQ(all_marks(p.snc()), marks);
    Nef_polyhedron_3 expected = c.op(p);
    EXPECT_EQ(counts(interpreter.stack().top().snc()), counts(expected.snc()));
    EXPECT_EQ(all_marks(interpreter.stack().top().snc()), all_marks(expected.snc()));
  }
}

}  // namespace
}  // namespace VORM
