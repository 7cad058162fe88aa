#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Locate_direction_fixtures.h"
#include "point_location/Locate_direction.h"

namespace VORM {
namespace {

using namespace locate_direction_test;
using locate_direction_test::pt;
using locate_direction_test::sp;

struct Dir {
  long x, y, z;
};
Spherical_point sp(const Dir& d) { return sp(d.x, d.y, d.z); }
Point_3 pt(const Dir& d) { return pt(d.x, d.y, d.z); }
std::string str(const Dir& d) {
  return "(" + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " + std::to_string(d.z) + ")";
}

// Both forms, which must agree; the read-write result is returned.
Hit locate(Vertex_handle v, const Dir& d) {
  Hit rw = hit_of(locate_direction(v, sp(d)));
  Hit ro = hit_of_const(locate_direction(Vertex_const_handle(v), sp(d)));
  EXPECT_EQ(rw, ro) << "read-only and read-write forms differ at " << str(d);
  return rw;
}

long det(const Dir& a, const Dir& b, const Dir& c) {
  return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
         a.z * (b.x * c.y - b.y * c.x);
}

// ---- maps with one sface ------------------------------------------------------------------------

TEST(LocateDirection, OneSfaceMapsAnswerTheSfaceOffTheirPointsAndArcs) {
  SNC_structure S;
  // An isolated vertex.
  Vertex_handle lone = S.new_vertex(pt(0, 0, 0), true);
  SFace_handle lone_f = SNC_SM_decorator(lone).new_sface();
  // A vertex inside an edge along x: two antipodal isolated svertices.
  Vertex_handle mid = S.new_vertex(pt(5, 0, 0), true);
  SNC_SM_decorator M(mid);
  SVertex_handle east = M.new_svertex(pt(1, 0, 0), true);
  SVertex_handle west = M.new_svertex(pt(-1, 0, 0), true);
  SFace_handle mid_f = M.new_sface();
  for (SVertex_handle s : {east, west}) {
    s->sface = mid_f;
    M.store_sm_boundary_entry(s, mid_f);
  }
  // The corner of a lone square facet in z = 0: the quarter arc from x to y.
  Vertex_handle sq = S.new_vertex(pt(0, 0, 7), true);
  SNC_SM_decorator Q(sq);
  SVertex_handle sx = Q.new_svertex(pt(1, 0, 0), true);
  SVertex_handle sy = Q.new_svertex(pt(0, 1, 0), true);
  SFace_handle sq_f = Q.new_sface();
  SHalfedge_handle arc = add_edge(Q, sx, sy, gc(0, 0, 1), sq_f, sq_f);
  link_cycle({arc, arc->twin});
  Q.store_sm_boundary_entry(arc, sq_f);

  struct Case {
    Vertex_handle v;
    Dir d;
    Hit want;
  } cases[] = {
      {lone, {1, 0, 0}, hit(lone_f)},
      {lone, {-3, 2, 7}, hit(lone_f)},
      {mid, {4, 0, 0}, hit(east)},
      {mid, {-1, 0, 0}, hit(west)},
      {mid, {0, 0, 1}, hit(mid_f)},
      {mid, {1, 1, 0}, hit(mid_f)},
      {sq, {3, 3, 0}, hit(arc)},  // inside the quarter: the first half of the pair
      {sq, {2, 1, 0}, hit(arc)},
      {sq, {2, 0, 0}, hit(sx)},   // an arc's end is the svertex, not the arc
      {sq, {0, 5, 0}, hit(sy)},
      {sq, {-1, -1, 0}, hit(sq_f)},  // on the arc's circle, outside the (short) arc
      {sq, {-1, 1, 0}, hit(sq_f)},
      {sq, {1, 1, 1}, hit(sq_f)},
  };
  for (const Case& c : cases) EXPECT_EQ(locate(c.v, c.d), c.want) << str(c.d);
}

TEST(LocateDirection, DegenerateInputsEndWithoutAnItemOrAHang) {
  SNC_structure S;
  Corner k = add_corner(S, pt(0, 0, 0), {pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1)});
  EXPECT_EQ(locate(k.v, {0, 0, 0}), Hit());  // the origin is no direction
  // Two sfaces and nothing between them: no item qualifies.
  Vertex_handle bare = S.new_vertex(pt(9, 9, 9), true);
  SNC_SM_decorator(bare).new_sface();
  SNC_SM_decorator(bare).new_sface();
  EXPECT_EQ(locate(bare, {1, 2, 3}), Hit());
  // A broken rotation at the first svertex (it never comes back to the out_sedge) is walked a
  // bounded number of steps.
  k.e[0]->sprev = k.e[0];
  Hit h = locate(k.v, {2, 1, 1});
  EXPECT_TRUE(h == hit(k.inner) || h == hit(k.outer));
}

// ---- loops --------------------------------------------------------------------------------------

TEST(LocateDirection, LoopIsNamedBySlAndSplitsTheSphere) {
  for (bool sl_up : {true, false}) {
    SCOPED_TRACE(sl_up ? "sl on (0, 0, 1)" : "sl on (0, 0, -1)");
    SNC_structure S;
    // A point inside a facet z = 0 with an edge standing up from it towards (1, 0, 1).
    Vertex_handle v = S.new_vertex(pt(2, 2, 0), true);
    SNC_SM_decorator D(v);
    SVertex_handle stem = D.new_svertex(pt(1, 0, 1), true);
    SFace_handle upper = D.new_sface();
    SFace_handle lower = D.new_sface();
    add_loop(D, gc(0, 0, 1), sl_up, upper, lower);
    stem->sface = upper;
    D.store_sm_boundary_entry(stem, upper);
    ASSERT_EQ(v->sl->circle == gc(0, 0, 1), sl_up);

    struct Case {
      Dir d;
      Hit want;
    } cases[] = {
        {{1, 1, 0}, hit(v->sl)},  // on the circle: always the loop named by sl
        {{-5, 2, 0}, hit(v->sl)},
        {{2, 0, 2}, hit(stem)},
        {{1, 0, 5}, hit(upper)},  // the walk towards the circle passes the stem's point
        {{0, 0, 1}, hit(upper)},
        {{-1, 3, 2}, hit(upper)},
        {{1, 0, -1}, hit(lower)},
        {{0, 0, -4}, hit(lower)},
    };
    for (const Case& c : cases) EXPECT_EQ(locate(v, c.d), c.want) << str(c.d);
  }
}

// ---- a cube corner ------------------------------------------------------------------------------

TEST(LocateDirection, CubeCornerNamedCases) {
  SNC_structure S;
  // The smallest corner of a cube: edges along +x, +y, +z; the inner sface is the open octant.
  Corner k = add_corner(S, pt(0, 0, 0), {pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1)});
  struct Case {
    const char* what;
    Dir d;
    Hit want;
  } cases[] = {
      {"an svertex wins over the two arcs it ends", {3, 0, 0}, hit(k.s[0])},
      {"svertex z", {0, 0, 1}, hit(k.s[2])},
      {"arc x-y, first of its pair", {1, 2, 0}, hit(k.first[0])},
      {"arc y-z", {0, 1, 1}, hit(k.first[1])},
      {"arc z-x", {4, 0, 1}, hit(k.first[2])},
      {"octant", {1, 1, 1}, hit(k.inner)},
      {"octant near x", {9, 1, 1}, hit(k.inner)},
      {"opposite octant", {-1, -1, -1}, hit(k.outer)},
      {"antipode of the first svertex", {-1, 0, 0}, hit(k.outer)},
      {"walk to x crosses arc y-z", {-1, 1, 1}, hit(k.outer)},
      {"walk reaches x from outside", {1, -1, -1}, hit(k.outer)},
      {"on the circle of arc x-y, off the arc", {-1, 1, 0}, hit(k.outer)},
      {"on the circle of arc x-y, off the arc", {1, -1, 0}, hit(k.outer)},
  };
  for (const Case& c : cases) EXPECT_EQ(locate(k.v, c.d), c.want) << c.what << " " << str(c.d);
}

TEST(LocateDirection, MinusXAtTheSmallestVertexFallsInAnSface) {
  // Corners of bounded complexes at their lexicographically smallest vertex: every edge leaves
  // towards larger points, so (-1, 0, 0) is in the outer sface, whatever the run order.
  const std::array<std::array<Dir, 3>, 4> corners = {{
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
      {{{0, 1, 0}, {1, 0, -1}, {1, 0, 1}}},
      {{{2, -1, -1}, {1, 3, 0}, {0, 1, 2}}},
  }};
  for (const auto& c : corners) {
    std::array<Dir, 3> dir = c;
    if (det(dir[0], dir[1], dir[2]) < 0) std::swap(dir[1], dir[2]);
    std::array<int, 3> order = {0, 1, 2};
    do {
      SNC_structure S;
      Corner k = add_corner(S, pt(0, 0, 0), {pt(dir[0]), pt(dir[1]), pt(dir[2])}, order);
      EXPECT_EQ(locate(k.v, {-1, 0, 0}), hit(k.outer))
          << str(dir[0]) << str(dir[1]) << str(dir[2]) << " first " << order[0];
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// The item of a convex corner (with or without the supporting loop z = 0) that contains d, by
// the signs of d's coordinates in the basis a, b, c (Cramer's rule, det(a, b, c) > 0).
Hit classify(const Corner& k, const std::array<Dir, 3>& dir, const Dir& d, bool loop) {
  long w[3] = {det(d, dir[1], dir[2]), det(dir[0], d, dir[2]), det(dir[0], dir[1], d)};
  if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) {
    int zeros = (w[0] == 0) + (w[1] == 0) + (w[2] == 0);
    if (zeros == 0) return hit(k.inner);
    if (zeros == 1) {
      // The arc between the two corner points with positive weight: pair i joins i and i + 1.
      for (int i = 0; i < 3; ++i)
        if (w[(i + 2) % 3] == 0) return hit(k.first[i]);
    }
    for (int i = 0; i < 3; ++i)
      if (w[i] > 0) return hit(k.s[i]);
  }
  if (loop && d.z < 0) return hit(k.below);
  if (loop && d.z == 0) return hit(k.v->sl);
  return hit(k.outer);
}

TEST(LocateDirection, RandomCornersAgreeWithDirectClassification) {
  std::mt19937 rng(42);
  auto coordinate = [&](int lo, int hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
  int corners = 0;
  while (corners < 60) {
    const bool loop = corners % 3 == 2;
    std::array<Dir, 3> dir;
    for (Dir& a : dir) a = {coordinate(-2, 2), coordinate(-2, 2), loop ? coordinate(1, 2) : coordinate(-2, 2)};
    long orientation = det(dir[0], dir[1], dir[2]);
    if (orientation == 0) continue;
    if (orientation < 0) std::swap(dir[1], dir[2]);
    ++corners;
    std::array<int, 3> order = {0, 1, 2}, edge_order = {0, 1, 2};
    std::shuffle(order.begin(), order.end(), rng);
    std::shuffle(edge_order.begin(), edge_order.end(), rng);
    std::array<bool, 3> forward_first = {coordinate(0, 1) == 1, coordinate(0, 1) == 1,
                                         coordinate(0, 1) == 1};
    SNC_structure S;
    Corner k = add_corner(S, pt(1, -2, 3), {pt(dir[0]), pt(dir[1]), pt(dir[2])}, order, edge_order,
                          forward_first, loop, coordinate(0, 1) == 1);
    for (long x = -3; x <= 3; ++x)
      for (long y = -3; y <= 3; ++y)
        for (long z = -3; z <= 3; ++z) {
          Dir d{x, y, z};
          if (x == 0 && y == 0 && z == 0) continue;
          ASSERT_EQ(locate(k.v, d), classify(k, dir, d, loop))
              << "corner " << str(dir[0]) << str(dir[1]) << str(dir[2]) << (loop ? " on a loop" : "")
              << ", first svertex " << order[0] << ", direction " << str(d);
        }
  }
}

// ---- several facets around an edge --------------------------------------------------------------

// The half circle or lune of a fan (half circles through p[i], counterclockwise about z)
// containing d, from the angles of the directions in the plane z = 0.
Hit classify(const Fan& f, const std::vector<Dir>& p, const Dir& d) {
  if (d.x == 0 && d.y == 0) return hit(d.z > 0 ? f.up : f.down);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].x * d.y - p[i].y * d.x == 0 && p[i].x * d.x + p[i].y * d.y > 0) return hit(f.e[i]);
  auto angle = [&](const Dir& q) {
    double a = std::atan2(double(q.y), double(q.x)) - std::atan2(double(p[0].y), double(p[0].x));
    return a < 0 ? a + 2 * std::numbers::pi : a;
  };
  std::size_t i = 0;
  while (i + 1 < p.size() && angle(p[i + 1]) < angle(d)) ++i;
  return hit(f.lune[i]);
}

TEST(LocateDirection, FanOfFacetsAroundAnEdge) {
  const std::vector<Dir> p = {{1, 0, 0}, {1, 1, 0}, {-1, 2, 0}, {-2, -1, 0}, {1, -3, 0}};
  std::vector<Point_3> pts;
  for (const Dir& q : p) pts.push_back(pt(q));
  for (bool up_first : {true, false})
    for (std::size_t out : {std::size_t(0), std::size_t(3)}) {
      SNC_structure S;
      Fan f = add_fan(S, pt(0, 0, 0), pts, up_first, out);
      EXPECT_EQ(locate(f.v, {3, 1, -2}), hit(f.lune[0]));
      EXPECT_EQ(locate(f.v, {-1, 0, 9}), hit(f.lune[2]));
      EXPECT_EQ(locate(f.v, {2, 2, 1}), hit(f.e[1]));
      for (long x = -3; x <= 3; ++x)
        for (long y = -3; y <= 3; ++y)
          for (long z = -2; z <= 2; ++z) {
            Dir d{x, y, z};
            if (x == 0 && y == 0 && z == 0) continue;
            ASSERT_EQ(locate(f.v, d), classify(f, p, d))
                << "direction " << str(d) << (up_first ? ", up first" : ", down first")
                << ", rotation from " << out;
          }
    }
}

// ---- the visible facet at a vertex ----------------------------------------------------------------

TEST(VisibleFacet, AtAVertexTheFirstCycleOfTheSfaceTowardsTheSource) {
  SNC_structure S;
  const Point_3 w = pt(1, 2, 3);
  Corner k = add_corner(S, w, {pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1)});
  // The inner sface's first cycle starts with e[0] (on z = 0): its facet seen from inside is the
  // twin's; the outer sface's starts with the twin of e[2] (on y = 0), seen from outside.
  Halffacet_handle inside = k.e[0]->twin->facet;
  Halffacet_handle outside = k.e[2]->facet;
  ASSERT_EQ(inside->plane.oriented_side(pt(2, 3, 4)), 1);
  ASSERT_EQ(outside->plane.oriented_side(pt(0, 0, 0)), 1);
  struct Case {
    Dir source, through;
    Halffacet_handle want;
  } cases[] = {
      {{0, 0, 0}, {1, 2, 3}, outside},
      {{-5, 7, 9}, {1, 2, 3}, outside},
      {{2, 3, 4}, {1, 2, 3}, inside},  // the ray's direction plays no part
      {{2, 3, 4}, {9, 9, 9}, inside},
      {{5, 2, 3}, {1, 2, 3}, nullptr},  // back along an edge: an svertex
      {{2, 3, 3}, {1, 2, 3}, nullptr},  // back within a facet: a shalfedge
      {{1, 2, 3}, {0, 0, 0}, nullptr},  // the source is the vertex itself
  };
  for (const Case& c : cases) {
    Ray_3 r(pt(c.source), pt(c.through));
    EXPECT_EQ(visible_facet(k.v, r), c.want) << str(c.source);
    EXPECT_EQ(visible_facet(Vertex_const_handle(k.v), r), c.want) << str(c.source);
  }
}

TEST(VisibleFacet, AtAVertexNoneForSfacesWithoutFacetBoundary) {
  SNC_structure S;
  Vertex_handle lone = S.new_vertex(pt(0, 0, 0), true);
  SNC_SM_decorator(lone).new_sface();
  Vertex_handle end = S.new_vertex(pt(4, 0, 0), true);
  SNC_SM_decorator E(end);
  SVertex_handle s = E.new_svertex(pt(1, 0, 0), true);
  SFace_handle f = E.new_sface();
  s->sface = f;
  E.store_sm_boundary_entry(s, f);
  Vertex_handle in_facet = S.new_vertex(pt(0, 0, 9), true);
  SNC_SM_decorator L(in_facet);
  SFace_handle upper = L.new_sface();
  SFace_handle lower = L.new_sface();
  SHalfloop_handle l = add_loop(L, gc(0, 0, 1), false, upper, lower);

  EXPECT_EQ(visible_facet(lone, Ray_3(pt(1, 1, 1), pt(0, 0, 0))), nullptr);
  EXPECT_EQ(visible_facet(end, Ray_3(pt(-1, 1, 0), pt(4, 0, 0))), nullptr);
  // A loop bounds the sface: the facet of its twin, facing the source.
  Halffacet_handle seen = visible_facet(in_facet, Ray_3(pt(3, 1, 12), pt(0, 0, 9)));
  EXPECT_EQ(seen, l->twin->facet);
  EXPECT_EQ(seen->plane.oriented_side(pt(3, 1, 12)), 1);
  EXPECT_EQ(visible_facet(in_facet, Ray_3(pt(3, 1, 2), pt(0, 0, 9))), l->facet);
}

// ---- the visible facet around an edge -------------------------------------------------------------

// The index of the fan half circle whose facet was chosen, or -1.
int facet_index(const Fan& f, Halffacet_const_handle g) {
  for (std::size_t i = 0; i < f.e.size(); ++i)
    if (g == f.e[i]->facet || g == f.e[i]->twin->facet) return int(i);
  return -1;
}

TEST(VisibleFacet, AroundAnEdgeTheHalfPlaneClosestInAngleFacingTheSource) {
  // Three facets around the z-axis, leaving it towards (1, 0, 0), (0, 1, 0) and (-1, -1, 0).
  const std::vector<Point_3> p = {pt(1, 0, 0), pt(0, 1, 0), pt(-1, -1, 0)};
  for (std::size_t out : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
    SNC_structure S;
    Fan f = add_fan(S, pt(0, 0, 0), p, true, out);
    struct Case {
      Dir back;  // the reversed ray direction: from the edge towards the source
      int want;
    } cases[] = {
        {{2, 1, 0}, 0},
        {{1, 2, 0}, 1},
        {{-1, -3, 0}, 2},
        {{-3, -1, 4}, 2},  // the component along the edge plays no part
        {{-1, 2, 0}, 1},
        {{3, -1, 0}, 0},
        // Raw dot products would prefer (-1, -1, 0) (4 against 3); normalised, (1, 0, 0) is
        // closer (3 against 4 / sqrt 2).
        {{3, -7, 0}, 0},
        {{3, -7, -5}, 0},
        {{1, -5, 0}, 2},
    };
    for (const Case& c : cases) {
      const Point_3 source = pt(c.back.x, c.back.y, c.back.z + 1);  // seen from the point (0,0,1)
      Ray_3 r(source, pt(0, 0, 1));
      Halffacet_handle g = visible_facet(f.up, r);
      ASSERT_NE(g, nullptr) << str(c.back);
      EXPECT_EQ(facet_index(f, g), c.want) << str(c.back) << ", rotation from " << out;
      EXPECT_EQ(g->plane.oriented_side(source), 1) << str(c.back) << ": must face the source";
      EXPECT_EQ(visible_facet(SVertex_const_handle(f.up), r), g);
    }
  }
}

TEST(VisibleFacet, AroundAnEdgeRandomRaysAgreeWithAngles) {
  const std::vector<Dir> p = {{1, 0, 0}, {1, 1, 0}, {-1, 2, 0}, {-2, -1, 0}, {1, -3, 0}};
  std::vector<Point_3> pts;
  for (const Dir& q : p) pts.push_back(pt(q));
  SNC_structure S;
  Fan f = add_fan(S, pt(0, 0, 0), pts, false, 2);
  std::mt19937 rng(7);
  std::uniform_int_distribution<long> c(-9, 9);
  int checked = 0;
  for (int n = 0; n < 400; ++n) {
    Dir b{c(rng), c(rng), c(rng)};
    if (b.x == 0 && b.y == 0) continue;
    // The expected facet by angle in the plane z = 0; near-ties are left out.
    std::vector<double> angle;
    for (const Dir& q : p) {
      double a = std::atan2(double(b.y), double(b.x)) - std::atan2(double(q.y), double(q.x));
      angle.push_back(std::fabs(std::remainder(a, 2 * std::numbers::pi)));
    }
    std::vector<double> sorted = angle;
    std::sort(sorted.begin(), sorted.end());
    if (sorted[1] - sorted[0] < 1e-9) continue;
    int want = int(std::min_element(angle.begin(), angle.end()) - angle.begin());
    const Point_3 source = pt(b.x, b.y, b.z + 5);
    Halffacet_handle g = visible_facet(f.up, Ray_3(source, pt(0, 0, 5)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(facet_index(f, g), want) << str(b);
    // A source in the chosen facet's own plane sees it edge-on.
    const Dir& q = p[want];
    const bool edge_on = q.x * b.y - q.y * b.x == 0;
    EXPECT_EQ(g->plane.oriented_side(source), edge_on ? 0 : 1) << str(b);
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

TEST(VisibleFacet, AroundAnIsolatedEdgeNone) {
  SNC_structure S;
  Vertex_handle v = S.new_vertex(pt(0, 0, 0), true);
  SNC_SM_decorator D(v);
  SVertex_handle s = D.new_svertex(pt(0, 0, 1), true);
  SFace_handle f = D.new_sface();
  s->sface = f;
  D.store_sm_boundary_entry(s, f);
  EXPECT_EQ(visible_facet(s, Ray_3(pt(1, 0, 0), pt(0, 0, 0))), nullptr);
  EXPECT_EQ(visible_facet(SVertex_const_handle(s), Ray_3(pt(1, 0, 0), pt(0, 0, 0))), nullptr);
}

}  // namespace
}  // namespace VORM
