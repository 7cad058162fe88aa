#include <gtest/gtest.h>

#include <vector>

#include "Boolean_fixtures.h"
#include "boolean/Reduce_map.h"
#include "boolean/Simplify_vertices.h"
#include "snc/SNC_SM_decorator.h"

namespace VORM {
namespace {

using namespace boolean_test;
using N = SNC_navigation;

TEST(ReduceMap, EdgesBetweenEqualMarksVanishAndOnlyDifferentPointsStay) {
  // Every edge and both sfaces unmarked: the circle separates nothing. Of the svertices, only
  // the marked one on the circle and the marked pole differ from the merged face.
  SNC_structure S;
  Circle_map m = add_circle_map(S, {{false, true, false, false}, {false, false, false, false}, false, false,
                                    /*with_pole=*/true, /*pole=*/true});
  reduce_map(S, m.v);
  SNC_SM_decorator D(m.v);
  EXPECT_EQ(D.number_of_sfaces(), 1u);
  EXPECT_EQ(D.sfaces_begin(), m.upper) << "the first sface of the block survives";
  EXPECT_EQ(D.number_of_shalfedges(), 0u);
  EXPECT_EQ(S.number_of_svertices(), 2u);
  ASSERT_EQ(m.upper->cycle_entries.size(), 2u);
  EXPECT_EQ(N::as_svertex(m.upper->cycle_entries.front()), m.s[1]);
  EXPECT_EQ(N::as_svertex(m.upper->cycle_entries.back()), m.pole);
  EXPECT_FALSE(N::has_shalfloop(m.v));
  expect_consistent_sphere_map(S, m.v);
}

TEST(ReduceMap, AGreatCircleThroughPointsOfItsMarkBecomesALoop) {
  // k svertices on the circle, all with the edges' mark: they are joined away one after the
  // other and the last join turns the closed edge into a loop, whether or not the sides differ.
  for (std::size_t k = 1; k <= 4; ++k) {
    for (Mark upper : {true, false}) {
      SCOPED_TRACE(testing::Message() << k << " svertices, upper sface mark " << upper);
      SNC_structure S;
      Circle_map m = add_circle_map(S, {std::vector<Mark>(k, true), std::vector<Mark>(k, true), upper, false});
      reduce_map(S, m.v);
      SNC_SM_decorator D(m.v);
      EXPECT_EQ(S.number_of_svertices(), 0u);
      EXPECT_EQ(S.number_of_shalfedges(), 0u);
      ASSERT_TRUE(N::has_shalfloop(m.v));
      EXPECT_EQ(S.number_of_shalfloops(), 2u);
      ASSERT_EQ(D.number_of_sfaces(), 2u);
      SHalfloop_handle up = m.v->sl->sface == m.upper ? m.v->sl.get() : m.v->sl->twin.get();
      EXPECT_EQ(up->sface, m.upper);
      EXPECT_EQ(up->twin->sface, m.lower);
      EXPECT_EQ(up->circle, circle(0, 0, 1));
      EXPECT_EQ(up->twin->circle, circle(0, 0, -1));
      EXPECT_TRUE(up->mark);
      EXPECT_TRUE(up->twin->mark);
      expect_consistent_sphere_map(S, m.v);
    }
  }
}

TEST(ReduceMap, WorksInTheOwnStructureOfAStandAloneVertex) {
  SNC_structure unrelated;
  Vertex_handle v = new_standalone_vertex(Point_3(), true);
  add_circle_map(unrelated, {{true, true, true}, {true, true, true}, true, false}, v);
  reduce_map(unrelated, v);
  SNC_structure& own = *v->structure;
  EXPECT_EQ(own.number_of_svertices() + own.number_of_shalfedges(), 0u);
  EXPECT_EQ(own.number_of_shalfloops(), 2u);
  EXPECT_EQ(own.number_of_sfaces(), 2u);
  expect_consistent_sphere_map(own, v);
  EXPECT_EQ(unrelated.number_of_shalfloops() + unrelated.number_of_sfaces(), 0u);
  delete_standalone_vertex(v);
}

TEST(ReduceMap, APointOfAnotherMarkKeepsTheCircleAsAClosedEdge) {
  // Three svertices; the middle one is not of the edges' mark. The other two are joined away,
  // leaving one edge from the middle svertex around the whole circle back to itself.
  SNC_structure S;
  Circle_map m = add_circle_map(S, {{true, false, true}, {true, true, true}, true, false});
  reduce_map(S, m.v);
  ASSERT_EQ(S.number_of_svertices(), 1u);
  EXPECT_EQ(m.v->svs, m.s[1]);
  ASSERT_EQ(S.number_of_shalfedges(), 2u);
  SHalfedge_handle e = m.s[1]->out_sedge;
  ASSERT_NE(e, nullptr);
  SHalfedge_handle up = e->sface == m.upper ? e : e->twin.get();
  EXPECT_EQ(up->snext, up);
  EXPECT_EQ(up->twin->snext, up->twin);
  EXPECT_EQ(up->source, m.s[1]);
  EXPECT_EQ(up->twin->source, m.s[1]);
  EXPECT_EQ(up->circle, circle(0, 0, 1));
  EXPECT_EQ(up->twin->sface, m.lower);
  EXPECT_FALSE(N::has_shalfloop(m.v));
  expect_consistent_sphere_map(S, m.v);
}

TEST(ReduceMap, PartlyRedundantCircle) {
  // Both sfaces unmarked; of the four edges e0, e1 are marked, e2, e3 unmarked. e2 and e3 go and
  // the sfaces merge; s3, left isolated and unmarked, goes; s1, between the marked e0 and e1, is
  // joined away; s0 and s2 stay with one edge between them, through +y.
  SNC_structure S;
  Circle_map m = add_circle_map(S, {{true, true, false, false}, {true, true, false, false}, false, false});
  reduce_map(S, m.v);
  SNC_SM_decorator D(m.v);
  EXPECT_EQ(D.number_of_sfaces(), 1u);
  ASSERT_EQ(S.number_of_svertices(), 2u);
  EXPECT_EQ(m.v->svs, m.s[0]);
  EXPECT_EQ(m.v->sve, m.s[2]);
  ASSERT_EQ(S.number_of_shalfedges(), 2u);
  SHalfedge_handle e = m.s[0]->out_sedge;
  EXPECT_EQ(e->twin->source, m.s[2]);
  EXPECT_EQ(e->circle, circle(0, 0, 1));
  EXPECT_EQ(e->snext, e->twin);
  EXPECT_EQ(e->twin->snext, e);
  EXPECT_EQ(m.upper->cycle_entries.size(), 1u);
  expect_consistent_sphere_map(S, m.v);
}

TEST(ReduceMap, LoopMovesToTheSurvivingSface) {
  // A loop on z = 0 between the upper sface U and the lower L; inside U a triangle of unmarked
  // edges around the pole bounds the sface T, created first. The triangle separates nothing: T
  // and U merge into T, and the loop half that lay in U must lie in T.
  SNC_structure S;
  Vertex_handle v = S.new_vertex(Point_3(), true);
  SVertex_handle s[3] = {S.new_svertex(v, direction(1, 0, 2), false), S.new_svertex(v, direction(0, 1, 2), false),
                         S.new_svertex(v, direction(-1, -1, 2), false)};
  SFace_handle T = S.new_sface(v), U = S.new_sface(v), L = S.new_sface(v);
  L->mark = true;
  const Great_circle sides[3] = {circle(-2, -2, 1), circle(4, -2, 1), circle(-2, 4, 1)};  // s[i] x s[i+1]
  SHalfedge_handle e[3];
  for (int i = 0; i < 3; ++i) {
    e[i] = S.new_shalfedge_pair(v);
    e[i]->source = s[i];
    e[i]->twin->source = s[(i + 1) % 3];
    e[i]->circle = sides[i];
    e[i]->twin->circle = sides[i].opposite();
    e[i]->sface = T;
    e[i]->twin->sface = U;
    s[i]->out_sedge = e[i];
  }
  for (int i = 0; i < 3; ++i) {
    SHalfedge_handle a = e[i], b = e[(i + 1) % 3];
    a->snext = b;
    b->sprev = a;
    b->twin->snext = a->twin;
    a->twin->sprev = b->twin;
  }
  SHalfloop_handle l = S.new_shalfloop_pair(v);
  l->circle = circle(0, 0, 1);
  l->twin->circle = circle(0, 0, -1);
  l->mark = l->twin->mark = true;
  l->sface = U;
  l->twin->sface = L;
  S.store_sm_boundary_entry(e[0], T);
  S.store_sm_boundary_entry(e[0]->twin, U);
  S.store_sm_boundary_entry(l, U);
  S.store_sm_boundary_entry(l->twin, L);

  reduce_map(S, v);
  EXPECT_EQ(S.number_of_svertices() + S.number_of_shalfedges(), 0u);
  ASSERT_EQ(S.number_of_sfaces(), 2u);
  EXPECT_EQ(v->sfs, T);
  EXPECT_EQ(v->sfe, L);
  EXPECT_EQ(l->sface, T);
  EXPECT_EQ(l->twin->sface, L);
  expect_consistent_sphere_map(S, v);
}

// ---- simplify_vertices on local pictures -------------------------------------------------------

// A vertex with one sface, optionally a loop pair on z = 0 (two sfaces then), marks as given.
Vertex_handle add_point(SNC_structure& S, Mark vertex, Mark sface, bool loop = false, Mark loop_mark = false) {
  Vertex_handle v = S.new_vertex(Point_3(), vertex);
  SFace_handle f = S.new_sface(v);
  f->mark = sface;
  if (loop) {
    SFace_handle g = S.new_sface(v);
    g->mark = sface;
    SHalfloop_handle l = S.new_shalfloop_pair(v);
    l->circle = circle(0, 0, 1);
    l->twin->circle = circle(0, 0, -1);
    l->mark = l->twin->mark = loop_mark;
    l->sface = f;
    l->twin->sface = g;
    S.store_sm_boundary_entry(l, f);
    S.store_sm_boundary_entry(l->twin, g);
  }
  return v;
}

// A vertex with two isolated svertices at directions d1, d2 in one unmarked sface.
Vertex_handle add_edge_point(SNC_structure& S, Mark vertex, Point_3 d1, Mark m1, Point_3 d2, Mark m2) {
  Vertex_handle v = S.new_vertex(Point_3(), vertex);
  SFace_handle f = S.new_sface(v);
  for (auto [d, m] : {std::pair{d1, m1}, std::pair{d2, m2}}) {
    SVertex_handle s = S.new_svertex(v, d, m);
    s->sface = f;
    S.store_sm_boundary_entry(s, f);
  }
  return v;
}

TEST(SimplifyVertices, RemovesExactlyThePointsAcrossWhichNothingChanges) {
  const struct {
    const char* what;
    std::function<void(SNC_structure&)> build;
    bool removed;
  } cases[] = {
      {"point of its volume's mark", [](SNC_structure& S) { add_point(S, true, true); }, true},
      {"isolated point", [](SNC_structure& S) { add_point(S, true, false); }, false},
      {"hole point", [](SNC_structure& S) { add_point(S, false, true); }, false},
      {"point inside a facet of its mark", [](SNC_structure& S) { add_point(S, true, false, true, true); }, true},
      {"point of another mark inside a facet", [](SNC_structure& S) { add_point(S, false, false, true, true); },
       false},
      {"point inside a straight edge",
       [](SNC_structure& S) { add_edge_point(S, true, direction(1, 2, 3), true, direction(-2, -4, -6), true); },
       true},
      {"point of another mark inside an edge",
       [](SNC_structure& S) { add_edge_point(S, false, direction(1, 2, 3), true, direction(-1, -2, -3), true); },
       false},
      {"point between two edges of different marks",
       [](SNC_structure& S) { add_edge_point(S, true, direction(1, 0, 0), true, direction(-1, 0, 0), false); },
       false},
      {"corner of two edges",
       [](SNC_structure& S) { add_edge_point(S, true, direction(1, 0, 0), true, direction(0, 1, 0), true); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SNC_structure S;
    c.build(S);
    EXPECT_EQ(simplify_vertices(S, false), c.removed);
    EXPECT_EQ(S.number_of_vertices(), c.removed ? 0u : 1u);
    if (c.removed) {
      EXPECT_EQ(S.number_of_sfaces() + S.number_of_svertices() + S.number_of_shalfloops(), 0u);
      EXPECT_TRUE(S.sm_entry_map().empty());
    }
  }
}

}  // namespace
}  // namespace VORM
