#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "snc/SNC_const_decorator.h"
#include "snc/SNC_structure.h"
#include "snc_fixtures.h"

namespace VORM {
namespace {

using test::pt;

template <class T>
std::vector<T*> list_of(In_place_range<T> r) {
  std::vector<T*> v;
  for (T* x : r) v.push_back(x);
  return v;
}

TEST(SNCStructure, CreatedItemsStartEmptyOrAtEndHandles) {
  SNC_structure S;
  Vertex_handle bare = S.new_vertex();
  EXPECT_EQ(bare->structure, nullptr);
  EXPECT_EQ(bare->svs, nullptr);
  EXPECT_EQ(bare->sl, nullptr);
  EXPECT_FALSE(bare->mark);

  Vertex_handle v = S.new_vertex(pt(1, 2, 3), true);
  EXPECT_EQ(v->structure, &S);
  EXPECT_TRUE(v->mark);
  EXPECT_EQ(v->point, pt(1, 2, 3));
  EXPECT_EQ(v->svs, S.svertices_end());
  EXPECT_EQ(v->sve, S.svertices_end());
  EXPECT_EQ(v->ses, S.shalfedges_end());
  EXPECT_EQ(v->see, S.shalfedges_end());
  EXPECT_EQ(v->sfs, S.sfaces_end());
  EXPECT_EQ(v->sfe, S.sfaces_end());
  EXPECT_EQ(v->sl, S.shalfloops_end());
  EXPECT_EQ(v->info, 0u);

  Halffacet_handle f = S.new_halffacet_pair(test::pl(1, 2, 3, 4), true);
  Halffacet_handle g = f->twin;
  EXPECT_EQ(g->twin, f);
  EXPECT_EQ(g->plane, test::pl(-1, -2, -3, -4));
  EXPECT_TRUE(f->mark && g->mark);
  EXPECT_EQ(f->volume, nullptr);
  EXPECT_TRUE(f->cycle_entries.empty());

  SHalfedge_handle e = S.new_shalfedge_pair(v);
  EXPECT_EQ(e->twin->twin, e);
  EXPECT_EQ(e->source, nullptr);
  EXPECT_EQ(e->sface, nullptr);
  EXPECT_EQ(e->next, nullptr);
  SHalfloop_handle l = S.new_shalfloop_pair(v);
  EXPECT_EQ(v->sl, l);
  EXPECT_EQ(l->twin->twin, l);

  EXPECT_EQ(S.number_of_vertices(), 2u);
  EXPECT_EQ(S.number_of_halffacets(), 2u);
  EXPECT_EQ(S.number_of_shalfedges(), 2u);
  EXPECT_EQ(S.number_of_shalfloops(), 2u);
  EXPECT_EQ(S.number_of_halfedges(), 0u);
}

// Local items created for two vertices in alternation stay in one run per vertex, in creation
// order, and the runs' end fields follow.
TEST(SNCStructure, LocalCreationKeepsEachVertexRunContiguous) {
  SNC_structure S;
  Vertex_handle v = S.new_vertex(pt(0, 0, 0), false);
  Vertex_handle w = S.new_vertex(pt(1, 0, 0), false);
  SVertex_handle v1 = S.new_svertex(v);
  SVertex_handle w1 = S.new_svertex(w);
  SVertex_handle v2 = S.new_svertex(v);
  SVertex_handle w2 = S.new_svertex(w);
  SVertex_handle v3 = S.new_svertex(v, pt(0, 0, 1), true);
  EXPECT_EQ(list_of(S.svertices()), (std::vector<SVertex*>{v1, v2, v3, w1, w2}));
  EXPECT_EQ(v->svs, v1);
  EXPECT_EQ(v->sve, v3);
  EXPECT_EQ(w->svs, w1);
  EXPECT_EQ(w->sve, w2);
  EXPECT_EQ(v3->source, v);
  EXPECT_EQ(v3->point, pt(0, 0, 1));
  EXPECT_TRUE(v3->mark);

  SHalfedge_handle ev = S.new_shalfedge_pair(v);
  SHalfedge_handle ew = S.new_shalfedge_pair(w);
  SHalfedge_handle ev2 = S.new_shalfedge_pair(v);
  EXPECT_EQ(list_of(S.shalfedges()),
            (std::vector<SHalfedge*>{ev, ev->twin, ev2, ev2->twin, ew, ew->twin}));
  EXPECT_EQ(v->ses, ev);
  EXPECT_EQ(v->see, ev2->twin);
  EXPECT_EQ(w->see, ew->twin);

  SFace_handle fw = S.new_sface(w);
  SFace_handle fv = S.new_sface(v);
  SFace_handle fw2 = S.new_sface(w);
  EXPECT_EQ(list_of(S.sfaces()), (std::vector<SFace*>{fw, fw2, fv}));
  EXPECT_EQ(fv->center_vertex, v);
  EXPECT_EQ(w->sfs, fw);
  EXPECT_EQ(w->sfe, fw2);
}

// Deleting an svertex from a run of three between the runs of two other vertices: the run's
// ends move off the deleted item, the neighbours' runs are untouched.
TEST(SNCStructure, DeletionRepairsTheRunOfItsVertex) {
  struct Case {
    const char* name;
    int victim;  // index in v's run; -1: v has a single svertex
  };
  const Case cases[] = {{"only", -1}, {"first", 0}, {"middle", 1}, {"last", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SNC_structure S;
    Vertex_handle u = S.new_vertex(pt(0, 0, 0), false);
    Vertex_handle v = S.new_vertex(pt(1, 0, 0), false);
    Vertex_handle w = S.new_vertex(pt(2, 0, 0), false);
    SVertex_handle su = S.new_svertex(u);
    std::vector<SVertex*> run;
    for (int i = 0; i < (c.victim < 0 ? 1 : 3); ++i) run.push_back(S.new_svertex(v));
    SVertex_handle sw = S.new_svertex(w);
    SVertex_handle victim = run[c.victim < 0 ? 0 : c.victim];
    S.delete_svertex(victim);
    run.erase(std::find(run.begin(), run.end(), victim));

    if (run.empty()) {
      EXPECT_EQ(v->svs, S.svertices_end());
      EXPECT_EQ(v->sve, S.svertices_end());
    } else {
      EXPECT_EQ(v->svs, run.front());
      EXPECT_EQ(v->sve, run.back());
    }
    EXPECT_EQ(u->svs, su);
    EXPECT_EQ(u->sve, su);
    EXPECT_EQ(w->svs, sw);
    EXPECT_EQ(w->sve, sw);
    std::vector<SVertex*> expect{su};
    expect.insert(expect.end(), run.begin(), run.end());
    expect.push_back(sw);
    EXPECT_EQ(list_of(S.svertices()), expect);
    EXPECT_EQ(S.number_of_halfedges(), expect.size());
  }
}

TEST(SNCStructure, DeletionOfOtherLocalKindsRepairsTheirRuns) {
  SNC_structure S;
  Vertex_handle v = S.new_vertex(pt(0, 0, 0), false);
  SHalfedge_handle e1 = S.new_shalfedge_pair(v), t1 = e1->twin;
  SHalfedge_handle e2 = S.new_shalfedge_pair(v), t2 = e2->twin;
  // The decorator-style deletion with the vertex given explicitly: the pair's sources are unset.
  S.delete_shalfedge(v, e1);
  S.delete_shalfedge(v, t2);
  EXPECT_EQ(v->ses, t1);
  EXPECT_EQ(v->see, e2);
  S.delete_shalfedge(v, t1);
  S.delete_shalfedge(v, e2);
  EXPECT_EQ(v->ses, S.shalfedges_end());
  EXPECT_EQ(v->see, S.shalfedges_end());

  SFace_handle f1 = S.new_sface(v);
  SFace_handle f2 = S.new_sface(v);
  S.delete_sface(f2);
  EXPECT_EQ(v->sfs, f1);
  EXPECT_EQ(v->sfe, f1);
  S.delete_sface(f1);
  EXPECT_EQ(v->sfs, S.sfaces_end());

  S.new_shalfloop_pair(v);
  S.delete_shalfloop_pair(v);
  EXPECT_EQ(v->sl, S.shalfloops_end());
  EXPECT_EQ(S.number_of_shalfloops(), 0u);
  EXPECT_EQ(S.number_of_shalfedges(), 0u);
  EXPECT_EQ(S.number_of_sfaces(), 0u);
}

// Every local item lies in exactly the run of its own vertex: walking all runs visits each
// svertex, shalfedge and sface once, and only items that name that vertex.
void expect_runs_partition_lists(const SNC_structure& S) {
  std::size_t sv = 0, se = 0, sf = 0;
  for (const Vertex* v : S.vertices()) {
    for (SVertex* s : SNC_const_decorator::svertices_of(v)) {
      EXPECT_EQ(s->source, v);
      ++sv;
    }
    for (SHalfedge* e : SNC_const_decorator::shalfedges_of(v)) {
      EXPECT_EQ(SNC_navigation::vertex(e), v);
      ++se;
    }
    for (SFace* f : SNC_const_decorator::sfaces_of(v)) {
      EXPECT_EQ(f->center_vertex, v);
      ++sf;
    }
  }
  EXPECT_EQ(sv, S.number_of_halfedges());
  EXPECT_EQ(se, S.number_of_shalfedges());
  EXPECT_EQ(sf, S.number_of_sfaces());
}

TEST(SNCStructure, DeleteVertexRemovesItsWholeSphereMapOnly) {
  SNC_structure S;
  test::Mixed m = test::build_mixed(S);
  expect_runs_partition_lists(S);
  const std::size_t sv = S.number_of_halfedges(), se = S.number_of_shalfedges(),
                    sf = S.number_of_sfaces(), sl = S.number_of_shalfloops();
  const void* ea = m.tri.ea;
  const void* up_loop = m.loop.l;
  ASSERT_NE(S.sm_boundary_entry_position(ea), nullptr);

  S.delete_vertex(m.tri.a);   // 2 svertices, 2 shalfedges, 1 sface
  S.delete_vertex(m.loop.v);  // loop pair, 2 sfaces
  EXPECT_EQ(S.number_of_vertices(), 5u);
  EXPECT_EQ(S.number_of_halfedges(), sv - 2);
  EXPECT_EQ(S.number_of_shalfedges(), se - 2);
  EXPECT_EQ(S.number_of_sfaces(), sf - 3);
  EXPECT_EQ(S.number_of_shalfloops(), sl - 2);
  expect_runs_partition_lists(S);
  // The deleted sfaces' entry lists are gone, and so are the records pointing into them.
  EXPECT_EQ(S.sm_boundary_entry_position(ea), nullptr);
  EXPECT_EQ(S.sm_boundary_entry_position(up_loop), nullptr);

  SNC_structure T;
  Vertex_handle v = T.new_vertex(pt(0, 0, 0), true);
  T.clear_sphere_map(v);  // nothing to delete
  EXPECT_EQ(v->svs, T.svertices_end());
  EXPECT_EQ(v->sl, T.shalfloops_end());
}

// Eager records, and records deferred until the first look (made from the lists then): the
// same answers either way.
TEST(SNCStructure, EntriesAreRecordedLookedUpAndUndone) {
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred);
    SNC_structure S;
    Vertex_handle v = S.new_vertex(pt(0, 0, 0), false);
    SHalfedge_handle e = S.new_shalfedge_pair(v);
    SFace_handle sf = S.new_sface(v);
    Volume_handle c = S.new_volume();
    Halffacet_handle f = S.new_halffacet_pair(test::pl(0, 0, 1, 0), false);
    if (deferred) S.defer_entry_records();

    EXPECT_EQ(S.boundary_entry_position(e), nullptr);  // never recorded: no position
    S.store_boundary_entry(e, f);
    S.store_boundary_entry(e->twin, f->twin);
    S.store_boundary_entry(sf, c);
    S.store_sm_boundary_entry(e, sf);

    const SNC_structure::Entry_position* p = S.boundary_entry_position(e);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->list, &f->cycle_entries);
    EXPECT_EQ(p->position->raw(), e);
    SHalfedge_handle back = nullptr;
    EXPECT_TRUE(try_extract(back, *p->position));
    EXPECT_EQ(back, e);
    EXPECT_EQ(S.boundary_entry_position(sf)->list, &c->shell_entries);
    // The two maps are separate: e is recorded in both, for different lists.
    EXPECT_EQ(S.sm_boundary_entry_position(e)->list, &sf->cycle_entries);
    EXPECT_EQ(S.sm_boundary_entry_position(sf), nullptr);

    EXPECT_TRUE(S.undo_sm_boundary_entry(e));
    EXPECT_TRUE(sf->cycle_entries.empty());
    EXPECT_FALSE(S.undo_sm_boundary_entry(e));
    EXPECT_NE(S.boundary_entry_position(e), nullptr);

    // Deleting the facet pair takes the records of both sides with it.
    S.delete_halffacet_pair(f);
    EXPECT_EQ(S.number_of_halffacets(), 0u);
    EXPECT_EQ(S.boundary_entry_position(e), nullptr);
    EXPECT_EQ(S.boundary_entry_position(e->twin), nullptr);
    EXPECT_FALSE(S.undo_boundary_entry(e));
    S.delete_volume(c);
    EXPECT_EQ(S.boundary_entry_position(sf), nullptr);
    EXPECT_TRUE(S.facet_entry_map().empty());
  }
}

// While records wait, deletions simply drop the entries with their lists; appending a structure
// to one that defers takes its entries along unrecorded, and the first look records them all.
TEST(SNCStructure, DeferredRecordsFollowDeletionsAndAppends) {
  SNC_structure S, T;
  S.defer_entry_records();
  Vertex_handle v = S.new_vertex(pt(0, 0, 0), false);
  SHalfedge_handle e = S.new_shalfedge_pair(v);
  SFace_handle sf = S.new_sface(v);
  Halffacet_handle f = S.new_halffacet_pair(test::pl(0, 0, 1, 0), false);
  S.store_boundary_entry(e, f);
  S.store_sm_boundary_entry(e, sf);
  S.delete_halffacet_pair(f);
  Vertex_handle w = T.new_vertex(pt(1, 0, 0), false);
  SHalfedge_handle g = T.new_shalfedge_pair(w);
  SFace_handle tf = T.new_sface(w);
  T.store_sm_boundary_entry(g, tf);
  S.append(T);
  EXPECT_TRUE(S.entry_records_deferred());
  EXPECT_EQ(S.boundary_entry_position(e), nullptr);
  EXPECT_FALSE(S.entry_records_deferred());
  ASSERT_NE(S.sm_boundary_entry_position(e), nullptr);
  EXPECT_EQ(S.sm_boundary_entry_position(e)->list, &sf->cycle_entries);
  ASSERT_NE(S.sm_boundary_entry_position(g), nullptr);
  EXPECT_EQ(S.sm_boundary_entry_position(g)->list, &tf->cycle_entries);
  EXPECT_EQ(S.sm_entry_map().size(), 2u);
  // A copy of a structure whose records wait has them all.
  SNC_structure U;
  U.defer_entry_records();
  U.append(S);
  const SNC_structure copy(U);
  EXPECT_FALSE(copy.entry_records_deferred());
  EXPECT_EQ(copy.sm_entry_map().size(), 2u);
}

// Waiting records may be looked at first from several threads at once (as the parallel passes of
// an operation do on a loaded solid): every thread sees every record, made once.
TEST(SNCStructure, DeferredRecordsSurviveConcurrentFirstLooks) {
  SNC_structure S;
  S.defer_entry_records();
  std::vector<std::pair<SHalfedge_handle, SFace_handle>> stored;
  for (int i = 0; i < 200; ++i) {
    Vertex_handle v = S.new_vertex(pt(i, 0, 0), false);
    SHalfedge_handle e = S.new_shalfedge_pair(v);
    SFace_handle f = S.new_sface(v);
    S.store_sm_boundary_entry(e, f);
    stored.emplace_back(e, f);
  }
  std::vector<int> found(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (const auto& [e, f] : stored) {
        const SNC_structure::Entry_position* p = S.sm_boundary_entry_position(e);
        if (p != nullptr && p->list == &f->cycle_entries && p->position->raw() == e) ++found[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(found, std::vector<int>(4, 200));
  EXPECT_FALSE(S.entry_records_deferred());
  EXPECT_EQ(S.sm_entry_map().size(), 200u);
}

// Entry lists against the standard list as a model: a pseudo-random run of inserts, erases,
// splices (within a list and between two), swaps, stable sorts, copies and moves. After every step both lists
// hold the model's items in order with the model's sizes, and every position taken earlier still
// names its entry (positions follow their entries through splices and swaps).
TEST(EntryList, BehavesAsTheStandardListAndKeepsPositions) {
  std::vector<SHalfedge> items(64);
  Entry_list lists[2];
  std::list<const void*> models[2];
  std::vector<std::pair<Entry_iterator, const void*>> positions;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto nth = [](auto& l, std::size_t i) { return std::next(l.begin(), std::ptrdiff_t(i)); };
  auto forget = [&positions](const void* item) {
    std::erase_if(positions, [item](const auto& p) { return p.second == item; });
  };
  for (int step = 0; step < 600; ++step) {
    const int a = static_cast<int>(next(2)), b = 1 - a;
    Entry_list& L = lists[a];
    std::list<const void*>& M = models[a];
    switch (next(8)) {
      case 0:
      case 1: {  // insert at a random position
        SHalfedge* x = &items[next(64)];
        forget(x);
        const std::size_t i = next(static_cast<std::uint32_t>(M.size() + 1));
        positions.emplace_back(L.insert(nth(L, i), wrap_value(x)), x);
        M.insert(nth(M, i), x);
        break;
      }
      case 2:  // erase a random entry
        if (!M.empty()) {
          const std::size_t i = next(static_cast<std::uint32_t>(M.size()));
          forget(*nth(M, i));
          Entry_iterator after = L.erase(nth(L, i));
          M.erase(nth(M, i));
          EXPECT_EQ(after == L.end(), i == M.size());
        }
        break;
      case 3:  // move one entry, within the list or into the other
        if (!M.empty()) {
          const std::size_t i = next(static_cast<std::uint32_t>(M.size()));
          const int to = static_cast<int>(next(2));
          const std::size_t j = next(static_cast<std::uint32_t>(models[to].size() + 1));
          lists[to].splice(nth(lists[to], j), L, nth(L, i));
          models[to].splice(nth(models[to], j), M, nth(M, i));
        }
        break;
      case 4: {  // move a run into the other list
        const std::size_t i = next(static_cast<std::uint32_t>(M.size() + 1));
        const std::size_t k = i + next(static_cast<std::uint32_t>(M.size() - i + 1));
        const std::size_t j = next(static_cast<std::uint32_t>(models[b].size() + 1));
        lists[b].splice(nth(lists[b], j), L, nth(L, i), nth(L, k));
        models[b].splice(nth(models[b], j), M, nth(M, i), nth(M, k));
        break;
      }
      case 5:
        lists[0].swap(lists[1]);
        models[0].swap(models[1]);
        break;
      case 6: {  // a stable sort by a key that many items share
        auto key = [&items](const void* x) {
          return (static_cast<const SHalfedge*>(x) - items.data()) % 5;
        };
        L.sort([&key](const Object_handle& x, const Object_handle& y) {
          return key(x.raw()) < key(y.raw());
        });
        M.sort([&key](const void* x, const void* y) { return key(x) < key(y); });
        break;
      }
      default: {  // a copy is equal and independent; a move takes the entries and positions
        Entry_list copy = L;
        EXPECT_TRUE(copy == L);
        copy.push_back(wrap_value(&items[0]));
        EXPECT_FALSE(copy == L);
        Entry_list moved = std::move(L);
        EXPECT_TRUE(L.empty());
        L = std::move(moved);
        break;
      }
    }
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(lists[k].size(), models[k].size());
      auto m = models[k].begin();
      for (const Object_handle& e : lists[k]) EXPECT_EQ(e.raw(), *m++);
      ASSERT_EQ(lists[k].empty() || lists[k].back().raw() == models[k].back(), true);
    }
    for (const auto& [it, item] : positions) ASSERT_EQ(it->raw(), item);
  }
}

TEST(SNCStructure, ClearEmptiesEverythingAndLeavesAUsableStructure) {
  SNC_structure S;
  test::build_mixed(S);
  S.clear();
  EXPECT_EQ(S.number_of_vertices() + S.number_of_halfedges() + S.number_of_halffacets() +
                S.number_of_volumes() + S.number_of_shalfedges() + S.number_of_shalfloops() +
                S.number_of_sfaces(),
            0u);
  EXPECT_TRUE(S.facet_entry_map().empty());
  EXPECT_TRUE(S.sm_entry_map().empty());
  EXPECT_EQ(S.vertices_begin(), S.vertices_end());
  EXPECT_EQ(S.sfaces_begin(), S.sfaces_end());
  test::Mixed m = test::build_mixed(S);
  EXPECT_EQ(S.number_of_vertices(), 7u);
  EXPECT_NE(S.boundary_entry_position(m.tri.ea), nullptr);
  expect_runs_partition_lists(S);
}

// ---- copying -------------------------------------------------------------------------------

// Every entry of the copy is recorded in the right map, at its own position.
void expect_entry_maps_match_lists(SNC_structure& S) {
  std::size_t facet_entries = 0, sm_entries = 0;
  auto check = [](const SNC_structure::Entry_map& map, Entry_list& L, std::size_t& n) {
    for (Entry_iterator it = L.begin(); it != L.end(); ++it, ++n) {
      const SNC_structure::Entry_position* p = map.find(it->raw());
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->list, &L);
      EXPECT_TRUE(p->position == it);
    }
  };
  for (Halffacet* f : S.halffacets()) check(S.facet_entry_map(), f->cycle_entries, facet_entries);
  for (Volume* c : S.volumes()) check(S.facet_entry_map(), c->shell_entries, facet_entries);
  for (SFace* f : S.sfaces()) check(S.sm_entry_map(), f->cycle_entries, sm_entries);
  EXPECT_EQ(S.facet_entry_map().size(), facet_entries);
  EXPECT_EQ(S.sm_entry_map().size(), sm_entries);
}

// No handle of `copy` may refer to an item (or end handle) of `source`, and every handle of it
// must be an item or end handle of `copy` itself.
void expect_self_contained(const SNC_structure& copy, const SNC_structure& source) {
  test::Numbering own(copy), other(source);
  for (const void* h : test::all_handles(copy)) {
    if (h == &copy) continue;  // a vertex's structure
    EXPECT_TRUE(own.contains(h)) << "foreign handle " << h;
    EXPECT_FALSE(other.contains(h)) << "handle into the source: " << other(h);
  }
}

TEST(SNCStructure, CopyRewritesEveryHandleAndSurvivesTheSource) {
  auto source = std::make_unique<SNC_structure>();
  test::Mixed m = test::build_mixed(*source);
  const std::string before = test::picture(*source);

  SNC_structure copy(*source);
  EXPECT_EQ(test::picture(copy), before);
  EXPECT_EQ(test::picture(*source), before);  // the source is untouched
  expect_self_contained(copy, *source);
  expect_entry_maps_match_lists(copy);

  // The bare vertex keeps the copy's own end handles.
  Vertex_handle bare = copy.vertices_end()->prev_link;
  EXPECT_EQ(bare->point, m.bare->point);
  EXPECT_EQ(bare->svs, copy.svertices_end());
  EXPECT_EQ(bare->sve, copy.svertices_end());
  EXPECT_EQ(bare->ses, copy.shalfedges_end());
  EXPECT_EQ(bare->see, copy.shalfedges_end());
  EXPECT_EQ(bare->sfs, copy.sfaces_end());
  EXPECT_EQ(bare->sfe, copy.sfaces_end());
  EXPECT_EQ(bare->sl, copy.shalfloops_end());
  for (Vertex* v : copy.vertices()) EXPECT_EQ(v->structure, &copy);

  // Without the source, the copy is still whole and can be walked and changed.
  source.reset();
  EXPECT_EQ(test::picture(copy), before);
  expect_runs_partition_lists(copy);
  std::size_t walked = 0;
  for (Halffacet* f : copy.halffacets())
    SNC_navigation::visit_facet_boundary(f, [&walked](auto) { ++walked; });
  EXPECT_EQ(walked, 3u + 3u + 1u + 1u);  // two triangle sides, two loop sides
  copy.delete_vertex(copy.vertices_begin());
  expect_runs_partition_lists(copy);
}

TEST(SNCStructure, CopyAssignmentReplacesContentAndSelfAssignmentDoesNothing) {
  SNC_structure source;
  test::build_mixed(source);
  SNC_structure target;
  test::Segment old = test::add_segment(target, target.new_volume(), pt(1, 1, 1), pt(2, 2, 2));
  (void)old;
  target = source;
  EXPECT_EQ(test::picture(target), test::picture(source));
  expect_self_contained(target, source);
  expect_entry_maps_match_lists(target);

  const std::string before = test::picture(target);
  Vertex_handle first = target.vertices_begin();
  SNC_structure& alias = target;
  target = alias;
  EXPECT_EQ(target.vertices_begin(), first);  // nothing was rebuilt
  EXPECT_EQ(test::picture(target), before);

  SNC_structure empty;
  target = empty;
  EXPECT_EQ(target.number_of_vertices(), 0u);
  EXPECT_TRUE(target.facet_entry_map().empty());
}

}  // namespace
}  // namespace VORM
