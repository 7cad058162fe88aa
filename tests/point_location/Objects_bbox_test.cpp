/*
 * Checks the bounding boxes computed for the different kinds of item, for wrapped items and for a
 * list of tree entries, and then the joining of two boxes.
 */
#include <gtest/gtest.h>

#include "Locator_fixtures.h"
#include "point_location/Objects_bbox.h"

namespace VORM {
namespace {

using test::Hand_complex;
using test::P;
using test::PH;

TEST(ObjectsBbox, BoxesOfEveryItemKind) {
  Hand_complex H;
  Vertex_handle a = H.vertex(2, 3, 4), b = H.vertex(PH(9, -1, 7, 2));  // (4.5, -0.5, 3.5)
  Vertex_handle c = H.vertex(1, 6, 4), d = H.vertex(3, 3, 9);
  Vertex_handle h0 = H.vertex(-5, 4, 4), h1 = H.vertex(-5, 5, 4), h2 = H.vertex(-4, 5, 4);
  SVertex_handle e = H.edge(a, b);
  // The box of a facet is that of its outer cycle; a hole outside it (however unlikely) is not
  // looked at.
  Halffacet_handle f = H.facet({a, c, d}, {{h0, h1, h2}});
  const Objects_bbox box;
  // The edge runs from (2, 3, 4) to (4.5, -0.5, 3.5), so its box goes from (2, -0.5, 3.5) to (4.5,
  // 3, 4). In the list row the edge entry adds nothing and the origin is included, so the vertices
  // (2, 3, 4) and (3, 3, 9) give (0, 0, 0) to (3, 3, 9).
  const struct {
    Exact_bbox_3 got;
    Point_3 lo, hi;
    const char* what;
  } cases[] = {
      {box(static_cast<Vertex_const_handle>(a)), P(2, 3, 4), P(2, 3, 4), "vertex"},
      {box(static_cast<SVertex_const_handle>(e)), PH(4, -1, 7, 2), PH(9, 6, 8, 2), "edge"},
      {box(static_cast<Halffacet_const_handle>(f)), P(1, 3, 4), P(3, 6, 9), "facet"},
      {box(P(1, 1, 1), P(-1, 2, 0), PH(1, 1, 7, 2)), PH(-2, 1, 0, 2), PH(2, 4, 7, 2), "triangle"},
      {box(wrap_value(e)), PH(4, -1, 7, 2), PH(9, 6, 8, 2), "edge holder"},
      {box(wrap_value(f)), P(1, 3, 4), P(3, 6, 9), "facet holder"},
      {box(wrap_value(static_cast<Vertex_const_handle>(b))), b->point, b->point, "vertex holder"},
      {box(Object_handle()), P(0, 0, 0), P(0, 0, 0), "empty holder"},
      {box(std::vector<Tree_entry>{Tree_entry(a), Tree_entry(e), Tree_entry(d)}), P(0, 0, 0),
       P(3, 3, 9), "entries: the origin and the vertices only"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(k.got.min_point(), k.lo) << k.what;
    EXPECT_EQ(k.got.max_point(), k.hi) << k.what;
  }
  Exact_bbox_3 u(P(1, 2, 3));
  u.add(Exact_bbox_3(PH(-1, 5, 9, 3)));
  // A triangle with a repeated corner has the box of two points, here (-1/3, 5/3, 3) to (1, 2, 3),
  // so this compares add() with a box computed directly.
  EXPECT_EQ(u, box(P(1, 2, 3), PH(-1, 5, 9, 3), P(1, 2, 3)));
  EXPECT_NE(u, Exact_bbox_3(P(1, 2, 3)));
}

}  // namespace
}  // namespace VORM
