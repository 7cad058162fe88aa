/*
 * Exercises the three decorators over an SNC_structure: walking its links, building a single
 * vertex's sphere map, and deleting items. The first two tests read the hand-built mixed complex,
 * once by identities that hold for whichever shalfedge is taken and once against exact expected
 * walks. The last two build items themselves, then delete them step by step and check that the
 * vertex's run pointers (svs, see, sfs) and the entry maps follow. Items of one vertex form a
 * contiguous run in the structure's lists, and the deletions must keep that run's ends valid.
 */
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_const_decorator.h"
#include "snc/SNC_decorator.h"
#include "snc_fixtures.h"

namespace VORM {
namespace {

using test::pt;

template <class Range>
auto collect(const Range& r) {
  // Works only for ranges whose iterators yield handles by value, since a vector cannot hold
  // references.
  std::vector<decltype(*r.begin())> v;
  for (auto x : r) v.push_back(x);
  return v;
}

TEST(SNCDecorator, NavigationIdentitiesHoldOnAConsistentComplex) {
  SNC_structure S;
  test::build_mixed(S);
  SNC_const_decorator D(S);
  // All six come from the triangle, one pair at each of its three corners; the segment and the
  // loop vertex have none.
  ASSERT_EQ(D.number_of_shalfedges(), 6u);
  for (const SHalfedge* e : D.shalfedges()) {
    EXPECT_EQ(D.twin(D.twin(e)), e);
    EXPECT_EQ(D.source(D.snext(e)), D.target(e));
    EXPECT_EQ(D.sprev(D.snext(e)), e);
    EXPECT_EQ(D.next_out_sedge(D.previous_out_sedge(e)), e);
    EXPECT_EQ(D.previous_out_sedge(D.next_out_sedge(e)), e);
    EXPECT_EQ(D.vertex(e), D.vertex(D.source(e)));
    EXPECT_EQ(D.prev(D.next(e)), e);
    EXPECT_NE(D.vertex(D.next(e)), D.vertex(e));  // a facet cycle moves to another vertex
    // Crossing an edge: at A the arc ends at the svertex pointing to C, and the next arc, at C,
    // starts at the svertex pointing back to A, its twin.
    EXPECT_EQ(D.source(D.next(e)), D.twin(D.target(e)));
    EXPECT_EQ(D.sface(e), D.sface(D.snext(e)));

    // The facet cycle of twin(e) visits the twins of e's facet cycle in reverse order.
    auto fwd = collect(D.facet_cycle(e));
    auto tw = collect(D.facet_cycle(D.twin(e)));
    ASSERT_EQ(fwd.size(), 3u);
    ASSERT_EQ(tw.size(), fwd.size());
    // Both walks start at a twin pair, so only the rest is reversed: with three entries, tw[0],
    // tw[1], tw[2] match the twins of fwd[0], fwd[2], fwd[1].
    for (std::size_t i = 0; i < fwd.size(); ++i)
      EXPECT_EQ(tw[i], D.twin(fwd[(fwd.size() - i) % fwd.size()]));
    EXPECT_EQ(collect(D.facet_cycle_backward(e)).size(), 3u);
    EXPECT_EQ(collect(D.sface_cycle(e)), collect(D.sface_cycle_backward(e)));  // a 2-cycle
  }
  // Rotation around an svertex meets every shalfedge leaving it exactly once.
  for (const SVertex* s : D.svertices()) {
    // Multisets, so that a rotation passing the same shalfedge twice fails the comparison instead
    // of being merged away.
    std::multiset<const SHalfedge*> leaving, rotated;
    for (const SHalfedge* e : D.shalfedges())
      if (e->source == s) leaving.insert(e);
    for (SHalfedge* e : D.out_sedges(s)) rotated.insert(e);
    EXPECT_EQ(rotated, leaving);
    EXPECT_EQ(D.is_isolated(s), leaving.empty());
    EXPECT_EQ(D.source(D.twin(s)), D.target(s));
  }
}

TEST(SNCDecorator, WalksAndEntriesOfTheSmallComplexes) {
  SNC_structure S;
  test::Mixed m = test::build_mixed(S);
  SNC_const_decorator D(S);

  // Triangle: the facet cycle of f runs A -> C -> B, backwards A -> B -> C.
  EXPECT_EQ(collect(D.facet_cycle(m.tri.ea)),
            (std::vector<SHalfedge*>{m.tri.ea, m.tri.ec, m.tri.eb}));
  EXPECT_EQ(collect(D.facet_cycle_backward(m.tri.ea)),
            (std::vector<SHalfedge*>{m.tri.ea, m.tri.eb, m.tri.ec}));
  EXPECT_EQ(D.facet(m.tri.ea), m.tri.f);
  EXPECT_EQ(D.volume(D.twin(m.tri.f)), m.outer);
  EXPECT_FALSE(D.has_shalfloop(m.tri.a));
  std::vector<SHalfedge*> boundary;
  // The visitor is called with differing handle types, so the type is tested at compile time. The
  // order matches the walk from ea because ea is the entry stored for this facet.
  D.visit_facet_boundary(m.tri.f, [&boundary](auto h) {
    if constexpr (std::is_same_v<decltype(h), SHalfedge_handle>) boundary.push_back(h);
  });
  EXPECT_EQ(boundary, collect(D.facet_cycle(m.tri.ea)));

  // Segment: isolated points, the rotation around them is empty, their face holds them.
  EXPECT_TRUE(D.out_sedges(m.seg.sp).empty());
  EXPECT_TRUE(D.is_isolated(m.seg.sp));
  EXPECT_EQ(D.sface(m.seg.sp), m.seg.fp);
  EXPECT_EQ(D.target(m.seg.sp), m.seg.q);
  int points = 0, others = 0;
  D.visit_sface_boundary(m.seg.fp, [&](auto h) {
    if constexpr (std::is_same_v<decltype(h), SVertex_handle>) {
      EXPECT_EQ(h, m.seg.sp);
      ++points;
    } else {
      ++others;
    }
  });
  EXPECT_EQ(points, 1);
  EXPECT_EQ(others, 0);

  // Loop vertex: one loop pair, two sfaces, nothing else.
  SNC_SM_decorator L(m.loop.v);
  EXPECT_TRUE(L.has_shalfloop());
  EXPECT_EQ(L.number_of_shalfloops(), 2u);
  EXPECT_EQ(L.number_of_sfaces(), 2u);
  EXPECT_EQ(L.number_of_svertices(), 0u);
  EXPECT_EQ(L.number_of_shalfedges(), 0u);
  // A vertex without svertices gives an empty range placed at the end of the structure's whole
  // list, so begin and end are both that end handle.
  EXPECT_EQ(L.svertices_begin(), S.svertices_end());
  EXPECT_EQ(L.svertices_end(), S.svertices_end());
  EXPECT_EQ(collect(L.sfaces()), (std::vector<SFace*>{m.loop.up, m.loop.down}));
  EXPECT_EQ(D.vertex(m.loop.l), m.loop.v);
  // An entry keeps its item's kind: the cast to the right kind gives the item, the others give
  // null.
  const Object_handle& entry = m.loop.up->cycle_entries.front();
  EXPECT_EQ(D.as_shalfloop(entry), m.loop.l);
  EXPECT_EQ(D.as_shalfedge(entry), nullptr);
  EXPECT_EQ(D.as_svertex(entry), nullptr);
  // The triangle was added before the segment and the loop vertex, so the sface at its corner A is
  // the first shell entry of the outer volume.
  EXPECT_EQ(D.as_sface(m.outer->shell_entries.front()), m.tri.a->sfs);
}

// A stand-alone vertex builds its sphere map in its private structure through the sphere-map
// decorator; deleting the vertex frees everything (the leak checker of the sanitizer build
// watches this).
TEST(SNCSMDecorator, BuildsAndClearsASphereMapInTheVertexStructure) {
  SNC_structure global;
  Vertex_handle v = new_standalone_vertex(pt(1, 1, 1), true);
  ASSERT_TRUE(v->owns_structure);
  SNC_SM_decorator SM(v);
  SVertex_handle s1 = SM.new_svertex(pt(1, 0, 0), true);
  SVertex_handle s2 = SM.new_svertex(pt(-1, 0, 0), false);
  SHalfedge_handle e = SM.new_shalfedge_pair();
  SHalfedge_handle e2 = SM.new_shalfedge_pair();
  SFace_handle f = SM.new_sface();
  SM.new_shalfloop_pair();
  SM.store_sm_boundary_entry(e, f);
  EXPECT_EQ(&SM.structure(), v->structure);
  EXPECT_NE(v->structure, &global);
  EXPECT_EQ(v->structure->number_of_halfedges(), 2u);
  EXPECT_EQ(global.number_of_halfedges(), 0u);
  EXPECT_EQ(collect(SM.svertices()), (std::vector<SVertex*>{s1, s2}));
  EXPECT_EQ(SM.svertices_end(), v->structure->svertices_end());
  EXPECT_EQ(SM.number_of_shalfedges(), 4u);
  EXPECT_EQ(f->center_vertex, v);
  EXPECT_EQ(s2->source, v);

  SM.delete_shalfedge_pair(e2);
  EXPECT_EQ(SM.number_of_shalfedges(), 2u);
  // The pairs were appended as e, e->twin, e2, e2->twin. Removing the last pair must pull the
  // run's end back to e->twin.
  EXPECT_EQ(v->see, e->twin);
  SM.delete_svertex(s1);
  EXPECT_EQ(v->svs, s2);

  SM.clear_sphere_map();
  EXPECT_EQ(v->structure->number_of_halfedges() + v->structure->number_of_shalfedges() +
                v->structure->number_of_sfaces() + v->structure->number_of_shalfloops(),
            0u);
  EXPECT_FALSE(SM.has_shalfloop());
  EXPECT_TRUE(v->structure->sm_entry_map().empty());
  // An empty run is marked by the list's end handle, not by null.
  EXPECT_EQ(v->sfs, v->structure->sfaces_end());

  SM.new_sface();  // left for the vertex's destruction to free
  SM.new_shalfloop_pair();
  delete_standalone_vertex(v);
}

TEST(SNCDecorator, ModificationsActOnTheStructureAndTheVertexRuns) {
  SNC_structure S;
  SNC_decorator D(S);
  Vertex_handle v = D.new_vertex(pt(0, 0, 0), true);
  Vertex_handle w = D.new_vertex(pt(0, 0, 1), true);
  SVertex_handle sv = D.new_svertex(v, pt(0, 0, 1), true);
  SVertex_handle sw = D.new_svertex(w, pt(0, 0, -1), true);
  // sw is already in the list, so sv2 must be inserted at the end of v's run rather than appended,
  // or v's svertices would no longer be contiguous.
  SVertex_handle sv2 = D.new_svertex(v, pt(1, 0, 0), false);  // between v's run and w's
  EXPECT_EQ(collect(D.svertices()), (std::vector<SVertex*>{sv, sv2, sw}));
  SFace_handle fv = D.new_sface(v);
  SHalfedge_handle e = D.new_shalfedge_pair(v);
  // The sources have to be set by hand before the later deletion, which finds the vertex to update
  // through the shalfedge's source.
  e->source = sv;
  e->twin->source = sv2;
  D.store_sm_boundary_entry(e, fv);
  Halffacet_handle f = D.new_halffacet_pair(test::pl(0, 1, 0, 0), true);
  Volume_handle c = D.new_volume();
  D.store_boundary_entry(e, f);
  D.store_boundary_entry(fv, c);
  EXPECT_NE(S.boundary_entry_position(fv), nullptr);
  EXPECT_EQ(D.number_of_facets(), 1u);
  // Three svertices exist and none has its twin set, yet one edge is expected. That fits halving
  // the svertex count with integer division (3 / 2 = 1), not counting linked pairs.
  EXPECT_EQ(D.number_of_edges(), 1u);

  D.delete_shalfedge(e->twin);  // its vertex comes from its source svertex
  EXPECT_EQ(v->see, e);
  D.delete_svertex(sv);
  EXPECT_EQ(v->svs, sv2);
  // Deleting the pair also drops the recorded position of e, although e itself stays in the
  // structure.
  D.delete_halffacet_pair(f);
  EXPECT_EQ(S.boundary_entry_position(e), nullptr);
  // Takes the rest of v's sphere map with it: sv2, e and fv go, and so does the sphere-map entry
  // of e. Only sw, which belongs to w, remains among the svertices.
  D.delete_vertex(v);
  EXPECT_EQ(collect(D.svertices()), (std::vector<SVertex*>{sw}));
  EXPECT_EQ(S.number_of_shalfedges() + S.number_of_sfaces(), 0u);
  EXPECT_EQ(S.sm_entry_map().size(), 0u);
  D.delete_volume(c);
  EXPECT_TRUE(S.facet_entry_map().empty());
}

}  // namespace
}  // namespace VORM
