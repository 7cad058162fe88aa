/*
 * Tests how Nef_polyhedron_3 handles create, share and give up a representation, which pairs an
 * SNC structure with a point locator that refers back to it. Most cases copy a small solid box,
 * detach one handle through make_unique, clone_representation or reset_to_empty, and then compare
 * addresses, use counts and marks. Locator queries after the split show whether its answers come
 * from the right structure.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "Synthesis_fixtures.h"
#include "snc/Nef_polyhedron_3.h"

namespace VORM {
namespace {

using namespace test_support;

// Captures what is written to std::cerr while it lives.
class Cerr_capture {
 public:
  Cerr_capture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  // Runs before text_ is destroyed, also when a failed ASSERT leaves the test early, so std::cerr
  // is never left pointing at a dead buffer.
  ~Cerr_capture() { std::cerr.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  // Must stay declared before old_: members are initialised in this order, and the initialiser of
  // old_ already uses the buffer of text_.
  std::ostringstream text_;
  std::streambuf* old_;
};

// Null when the locator is absent or of another type, so a test asserts on the result before
// relying on it.
const SNC_point_locator_by_spatial_subdivision* locator_of(const Nef_polyhedron_3& p) {
  return dynamic_cast<const SNC_point_locator_by_spatial_subdivision*>(p.point_locator());
}

// A failed ASSERT here returns from this helper only; the calling test goes on.
void expect_no_local_items(const Nef_polyhedron_3& p) {
  EXPECT_EQ(p.number_of_vertices(), 0u);
  EXPECT_EQ(p.number_of_halfedges(), 0u);
  EXPECT_EQ(p.number_of_halffacets(), 0u);
  EXPECT_EQ(p.number_of_shalfedges(), 0u);
  EXPECT_EQ(p.number_of_shalfloops(), 0u);
  EXPECT_EQ(p.number_of_sfaces(), 0u);
  ASSERT_EQ(p.number_of_volumes(), 1u);
  EXPECT_EQ(p.use_count(), 1);
  ASSERT_NE(locator_of(p), nullptr);
  EXPECT_TRUE(locator_of(p)->is_initialized());
  EXPECT_EQ(locator_of(p)->structure(), &p.snc());
  EXPECT_TRUE(p.is_valid());
}

TEST(Nef_polyhedron_3_construction, ContentFlagGivesTheEmptyOrTheCompletePolyhedron) {
  for (int content : {0, 1}) {
    Nef_polyhedron_3 p(content);
    expect_no_local_items(p);
    EXPECT_EQ(p.snc().volumes_begin()->mark, content == 1);
  }
}

TEST(Nef_polyhedron_3_construction, PlaneConstructorReportsAndGivesTheEmptyPolyhedron) {
  for (const Plane_3& h : {Plane_3(Gmpz(0), Gmpz(0), Gmpz(1), Gmpz(0)), Plane_3()}) {
    for (int boundary : {0, 1}) {
      // A fresh capture for each construction, so the exact comparison also fails if the message
      // is written twice.
      Cerr_capture cerr;
      Nef_polyhedron_3 p(h, boundary);
      EXPECT_EQ(cerr.text(), "Constructor not available for this Kernel\n");
      expect_no_local_items(p);
      EXPECT_FALSE(p.snc().volumes_begin()->mark);
    }
  }
}

// The solid unit box as a polyhedron value (no simplification needed: the pictures are minimal).
Nef_polyhedron_3 solid_box(long lo, long hi) {
  Nef_polyhedron_3 p;
  p.reset_to_empty();
  // The surface supplies only the local pictures at the corners; run_synthesis then links them
  // into facets and volumes and initialises the locator, so it has to come second.
  add_closed_surface(p.snc(), box_surface({lo, lo, lo}, {hi, hi, hi}));
  run_synthesis(p.snc(), p.point_locator());
  return p;
}

// The volume the locator of p finds at (x, y, z), or null when it finds something else.
Volume_handle located_volume(const Nef_polyhedron_3& p, long x, long y, long z) {
  Volume_handle c = nullptr;
  try_extract(c, p.point_locator()->locate(Point_3(Gmpz(x), Gmpz(y), Gmpz(z))));
  return c;
}

// Compares handles, not contents: an equal-looking volume of another polyhedron does not count.
bool owns(const Nef_polyhedron_3& p, Volume_const_handle c) {
  for (Volume_const_handle d : p.snc().volumes())
    if (d == c) return true;
  return false;
}

TEST(Nef_polyhedron_3_construction, MakeUniqueCopiesOnlyASharedRepresentation) {
  Nef_polyhedron_3 a = solid_box(0, 2);
  const SNC_structure* own = &a.snc();
  a.make_unique();  // not shared: kept
  EXPECT_EQ(&a.snc(), own);

  Nef_polyhedron_3 b = a;
  ASSERT_TRUE(b.shares_representation_with(a));
  b.make_unique();
  EXPECT_FALSE(b.shares_representation_with(a));
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(b.use_count(), 1);
  EXPECT_EQ(&a.snc(), own);
  EXPECT_NE(b.point_locator(), a.point_locator());
  EXPECT_EQ(locator_of(b)->structure(), &b.snc());

  // Changing the copy (into its complement) leaves the other handle's structure alone.
  SNC_structure& t = b.snc();
  // Shalfloops are left out because a box has none: each of its vertices is a corner with edges.
  for (Vertex_handle x : t.vertices()) x->mark = !x->mark;
  for (SVertex_handle x : t.svertices()) x->mark = !x->mark;
  for (Halffacet_handle x : t.halffacets()) x->mark = !x->mark;
  for (Volume_handle x : t.volumes()) x->mark = !x->mark;
  for (SHalfedge_handle x : t.shalfedges()) x->mark = !x->mark;
  for (SFace_handle x : t.sfaces()) x->mark = !x->mark;
  EXPECT_FALSE(a.snc().volumes_begin()->mark);
  EXPECT_TRUE(b.snc().volumes_begin()->mark);
  // Flipping marks adds or removes no items: both boxes keep 12 halffacets, two for each of the
  // six faces.
  EXPECT_EQ(b.number_of_halffacets(), a.number_of_halffacets());
  EXPECT_TRUE(a.snc().vertices_begin()->mark);
  EXPECT_FALSE(b.snc().vertices_begin()->mark);
  EXPECT_TRUE(a.is_valid());
  EXPECT_TRUE(b.is_valid());
}

TEST(Nef_polyhedron_3_construction, CloneRepresentationOutlivesTheOriginal) {
  Nef_polyhedron_3 copy;
  {
    Nef_polyhedron_3 original = solid_box(0, 2);
    // (1, 1, 1) is the centre of the box from 0 to 2, so the answer is a volume and not a boundary
    // item.
    Volume_handle inside = located_volume(original, 1, 1, 1);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->mark);
    copy = original;
    copy.clone_representation();
    EXPECT_FALSE(copy.shares_representation_with(original));
    EXPECT_EQ(original.use_count(), 1);
    EXPECT_NE(copy.point_locator(), original.point_locator());
  }
  // The original is gone with its structure and locator; the copy's locator answers from the
  // copy's own items.
  ASSERT_EQ(copy.use_count(), 1);
  // Looked up again because the handle found in the inner block belonged to the original's
  // structure.
  Volume_handle inside = located_volume(copy, 1, 1, 1);
  ASSERT_NE(inside, nullptr);
  EXPECT_TRUE(owns(copy, inside));
  EXPECT_TRUE(inside->mark);
  Volume_handle outside = located_volume(copy, 5, 1, 1);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside, copy.snc().volumes_begin());
  Halffacet_handle hit = nullptr;
  // The ray from (5, 1, 1) towards -x first meets the box at (2, 1, 1), the middle of a face, so
  // it hits a halffacet and not an edge or vertex.
  EXPECT_TRUE(try_extract(hit, copy.point_locator()->shoot(
                                   Ray_3(Point_3(Gmpz(5), Gmpz(1), Gmpz(1)),
                                         Direction_3(Gmpz(-1), Gmpz(0), Gmpz(0))),
                                   255)));
  EXPECT_TRUE(copy.is_valid());
}

TEST(Nef_polyhedron_3_construction, ResetToEmptyLeavesOtherHandlesIntact) {
  Nef_polyhedron_3 a = solid_box(0, 2);
  Nef_polyhedron_3 b = a;
  // The representation is shared at this point, so b has to let go of it and not clear it in
  // place; the use count of a drops from 2 to 1.
  b.reset_to_empty();
  EXPECT_EQ(b.number_of_vertices(), 0u);
  EXPECT_EQ(a.use_count(), 1);
  ASSERT_NE(locator_of(a), nullptr);
  EXPECT_EQ(located_volume(a, 1, 1, 1)->mark, true);
  EXPECT_NE(b.point_locator(), a.point_locator());
}

}  // namespace
}  // namespace VORM
