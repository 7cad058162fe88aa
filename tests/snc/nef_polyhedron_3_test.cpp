/*
 * Checks that copies of a Nef_polyhedron_3 are counted handles to one shared representation, which
 * holds a structure and, if set, a point locator. The tests follow the representation's life
 * through a locator that raises static counters when deleted, so a test that reads a counter
 * zeroes it first. set_point_locator takes ownership, and the tests never delete a locator
 * themselves.
 */
#include <gtest/gtest.h>

#include <utility>

#include "snc/Nef_polyhedron_3.h"
#include "snc_fixtures.h"

namespace VORM {
namespace {

// A locator that counts its deletions and checks that the structure it was initialised on has
// already been cleared when it goes.
struct Counting_locator : SNC_point_locator {
  static int deleted;
  static int deleted_before_clear;
  SNC_structure* snc = nullptr;
  ~Counting_locator() override {
    ++deleted;
    // Reads the structure while the locator is being destroyed, so the representation must empty
    // the structure first yet keep it alive until the locator is gone.
    if (snc != nullptr && snc->number_of_vertices() != 0) ++deleted_before_clear;
  }
  SNC_point_locator* clone() const override { return new Counting_locator; }
  void initialize(SNC_structure* s) override { snc = s; }
};
int Counting_locator::deleted = 0;
int Counting_locator::deleted_before_clear = 0;

TEST(NefPolyhedron3, DefaultValueIsAnEmptyUnsharedRepresentation) {
  static_assert(sizeof(Nef_polyhedron_3) == 2 * sizeof(void*));
  Nef_polyhedron_3 N;
  EXPECT_EQ(N.use_count(), 1);
  EXPECT_EQ(N.point_locator(), nullptr);
  EXPECT_EQ(N.number_of_vertices() + N.number_of_halfedges() + N.number_of_halffacets() +
                N.number_of_volumes() + N.number_of_shalfedges() + N.number_of_shalfloops() +
                N.number_of_sfaces(),
            0u);
  Nef_polyhedron_3 M;
  EXPECT_FALSE(N.shares_representation_with(M));
}

TEST(NefPolyhedron3, CopiesShareOneRepresentationDestroyedByTheLastHandle) {
  Counting_locator::deleted = Counting_locator::deleted_before_clear = 0;
  auto* a = new Nef_polyhedron_3;
  auto* loc = new Counting_locator;
  a->set_point_locator(loc);
  loc->initialize(&a->snc());
  test::build_mixed(a->snc());

  auto* b = new Nef_polyhedron_3(*a);
  Nef_polyhedron_3 c;
  c = *b;
  EXPECT_EQ(a->use_count(), 3);
  EXPECT_TRUE(c.shares_representation_with(*a));
  EXPECT_EQ(&c.snc(), &a->snc());  // no copy of the structure
  EXPECT_EQ(c.number_of_vertices(), a->number_of_vertices());
  EXPECT_EQ(c.point_locator(), loc);
  // build_mixed makes seven vertices: three for the triangle, two for the segment, the loop vertex
  // and the bare one. This call makes the eighth.
  b->snc().new_vertex(test::pt(9, 9, 9), false);  // visible through every handle
  EXPECT_EQ(a->number_of_vertices(), 8u);
  EXPECT_EQ(c.number_of_vertices(), 8u);

  Nef_polyhedron_3& alias = c;
  c = alias;  // self-assignment keeps the count
  EXPECT_EQ(c.use_count(), 3);
  delete a;
  delete b;
  EXPECT_EQ(Counting_locator::deleted, 0);
  EXPECT_EQ(c.use_count(), 1);
  EXPECT_EQ(c.number_of_vertices(), 8u);
  c = Nef_polyhedron_3();  // the last handle moves on: the old representation goes
  EXPECT_EQ(Counting_locator::deleted, 1);
  EXPECT_EQ(Counting_locator::deleted_before_clear, 0);
  EXPECT_EQ(c.use_count(), 1);
  EXPECT_EQ(c.number_of_vertices(), 0u);
}

TEST(NefPolyhedron3, ReplacingTheLocatorDeletesTheOldOneOnce) {
  Counting_locator::deleted = 0;
  {
    Nef_polyhedron_3 N;
    auto* first = new Counting_locator;
    N.set_point_locator(first);
    N.set_point_locator(first);  // the same locator again: kept
    EXPECT_EQ(Counting_locator::deleted, 0);
    N.set_point_locator(first->clone());
    EXPECT_EQ(Counting_locator::deleted, 1);
    EXPECT_NE(N.point_locator(), nullptr);
  }
  // The clone goes with N at the end of the scope: one deletion from the replacement plus this one
  // make two.
  EXPECT_EQ(Counting_locator::deleted, 2);
}

TEST(NefPolyhedron3, SwapExchangesRepresentationsWithTheirStructures) {
  Nef_polyhedron_3 a, b;
  a.snc().new_vertex(test::pt(1, 2, 3), true);
  // A third handle, taken before the swap, shows that the count travels with the representation: b
  // and a2 then share it, giving 2, while a holds the unshared empty one.
  Nef_polyhedron_3 a2(a);
  SNC_structure* sa = &a.snc();
  swap(a, b);
  EXPECT_EQ(&b.snc(), sa);
  EXPECT_EQ(b.number_of_vertices(), 1u);
  EXPECT_EQ(a.number_of_vertices(), 0u);
  EXPECT_TRUE(b.shares_representation_with(a2));
  EXPECT_EQ(b.use_count(), 2);
  EXPECT_EQ(a.use_count(), 1);
}

}  // namespace
}  // namespace VORM
