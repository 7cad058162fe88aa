/*
 * Checks that the text written for a complex depends on the point set alone and not on how the
 * complex was built. Complexes are synthesised from small surfaces, dumped to strings, and
 * compared with fixture files, with the dump after reading back, or with the dump of the same set
 * built in another order or scale. Dumping takes the complex by non-const reference, so the last
 * test inspects the structure after a dump: its volumes, facet cycles, entry maps and point
 * location must still agree with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Nef3_fixtures.h"
#include "io/Canonical_form.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_validity.h"

namespace VORM {
namespace {

using namespace nef3_test;

// A file that cannot be opened yields an empty string from file_text, so a missing fixture shows
// up as a text mismatch and not as a file error.
std::string fixture(const std::string& name) {
  return file_text(std::string(POLYSTACK_FIXTURE_DIR) + "/" + name + ".nef3");
}

// Each sample is written as its fixture text; that text reads back into a valid complex with the
// same counts, which is written identically again.
TEST(Canonical_form, SampleComplexesAreWrittenAsTheirFixturesAndReadBack) {
  // The sample's name is also its fixture's file name, so a new sample needs a matching .nef3
  // file.
  for (const Named_complex& c : sample_complexes()) {
    SCOPED_TRACE(c.name);
    Nef_polyhedron_3 p = synthesised(c.add);
    const std::string text = dump(p.snc());
    EXPECT_EQ(text, fixture(c.name));

    Nef_polyhedron_3 q(0);
    std::istringstream in(text);
    // ASSERT leaves the whole test, so a sample that fails to read also keeps the later samples
    // from running.
    ASSERT_TRUE(read_nef3(in, q));
    EXPECT_TRUE(q.is_valid());
    EXPECT_EQ(q.number_of_vertices(), p.number_of_vertices());
    EXPECT_EQ(q.number_of_halfedges(), p.number_of_halfedges());
    EXPECT_EQ(q.number_of_halffacets(), p.number_of_halffacets());
    EXPECT_EQ(q.number_of_volumes(), p.number_of_volumes());
    EXPECT_EQ(q.number_of_shalfedges(), p.number_of_shalfedges());
    EXPECT_EQ(q.number_of_shalfloops(), p.number_of_shalfloops());
    EXPECT_EQ(q.number_of_sfaces(), p.number_of_sfaces());
    EXPECT_EQ(dump(q.snc()), text);
  }
}

// ---- the same point set from another history ----------------------------------------------------

// The surface with its points listed in reverse and every facet starting at another corner, the
// facets in reverse order.
Surface shuffled(Surface s) {
  // Reversing the points sends index i to n - 1 - i, so both steps must go together. With 8
  // points, a facet {0, 1, 2, 3} becomes {7, 6, 5, 4} and, after the rotation, {6, 5, 4, 7}: the
  // same corners in the same cyclic order, so the facet keeps its orientation.
  const int n = static_cast<int>(s.points.size());
  std::reverse(s.points.begin(), s.points.end());
  for (auto& f : s.facets) {
    for (int& i : f) i = n - 1 - i;
    std::rotate(f.begin(), f.begin() + 1, f.end());
  }
  std::reverse(s.facets.begin(), s.facets.end());
  return s;
}

Flat_complex shuffled(Flat_complex fc) {
  const int n = static_cast<int>(fc.points.size());
  std::reverse(fc.points.begin(), fc.points.end());
  auto renumber = [n](std::vector<int>& c) {
    for (int& i : c) i = n - 1 - i;
    // Starts the cycle two corners on, which needs at least two entries. In holed_square(true),
    // with 9 points, the outer cycle {0, 1, 2, 3} becomes {8, 7, 6, 5} and then {6, 5, 8, 7}.
    std::rotate(c.begin(), c.begin() + 2, c.end());
  };
  for (auto& f : fc.facets) {
    renumber(f.outer);
    for (auto& h : f.holes) renumber(h);
  }
  for (int& i : fc.loops) i = n - 1 - i;
  return fc;
}

// Every coordinate scaled without changing a point, a direction or a plane.
void scale_coordinates(SNC_structure& S) {
  // The factors must be positive: a negative one would reverse directions and flip the circles'
  // planes. For points the weight is scaled too, so (2, 0, 0, 1) becomes (6, 0, 0, 3), still x =
  // 2.
  const Gmpz k(3);
  for (Vertex_handle v : S.vertices()) {
    const Point_3& p = v->point;
    v->point = Point_3(p.hx() * k, p.hy() * k, p.hz() * k, p.hw() * k);
  }
  for (SVertex_handle s : S.svertices())
    s->point = Point_3(s->point.hx() * Gmpz(5), s->point.hy() * Gmpz(5), s->point.hz() * Gmpz(5));
  for (SHalfedge_handle e : S.shalfedges())
    e->circle = Great_circle(e->circle.a() * k, e->circle.b() * k, e->circle.c() * k);
  for (SHalfloop_handle l : S.shalfloops())
    l->circle = Great_circle(l->circle.a() * k, l->circle.b() * k, l->circle.c() * k);
}

TEST(Canonical_form, TheSamePointSetBuiltAnotherWayIsWrittenIdentically) {
  const Surface cube = box_surface({0, 0, 0}, {2, 2, 2});
  const Surface hollow = joined(box_surface({0, 0, 0}, {6, 6, 6}), box_surface({2, 2, 2}, {4, 4, 4}, true));
  struct Case {
    std::string name;
    std::function<void(SNC_structure&)> one, other;
  };
  const std::vector<Case> cases = {
      {"cube, points and facets in another order", [&](SNC_structure& S) { add_closed_surface(S, cube); },
       [&](SNC_structure& S) { add_closed_surface(S, shuffled(cube)); }},
      {"cube with cavity, cavity listed first", [&](SNC_structure& S) { add_closed_surface(S, hollow); },
       [&](SNC_structure& S) {
         add_closed_surface(S, shuffled(joined(box_surface({2, 2, 2}, {4, 4, 4}, true), box_surface({0, 0, 0}, {6, 6, 6}))));
       }},
      {"holed facet with an isolated vertex, cycles started elsewhere",
       [](SNC_structure& S) { add_flat_complex(S, holed_square(true)); },
       [](SNC_structure& S) { add_flat_complex(S, shuffled(holed_square(true))); }},
      {"components added in another order",
       [](SNC_structure& S) {
         add_closed_surface(S, box_surface({0, 0, 0}, {1, 1, 1}));
         add_isolated_edge(S, {-2, 5, 5}, {-1, 5, 7});
         add_isolated_vertex(S, {9, 9, 9});
       },
       [](SNC_structure& S) {
         add_isolated_vertex(S, {9, 9, 9});
         // The edge's endpoints are swapped as well, so neither the order of components nor the
         // direction of an edge may show in the text.
         add_isolated_edge(S, {-1, 5, 7}, {-2, 5, 5});
         add_closed_surface(S, shuffled(box_surface({0, 0, 0}, {1, 1, 1})));
       }},
      {"coordinates scaled homogeneously", [&](SNC_structure& S) { add_closed_surface(S, hollow); },
       [&](SNC_structure& S) {
         add_closed_surface(S, hollow);
         // Runs inside the build callback, before synthesised() calls run_synthesis, so synthesis
         // itself already works on the scaled coordinates.
         scale_coordinates(S);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nef_polyhedron_3 a = synthesised(c.one);
    Nef_polyhedron_3 b = synthesised(c.other);
    EXPECT_EQ(dump(a.snc()), dump(b.snc()));
  }
}

// ---- what the form keeps ---------------------------------------------------------------------------

Volume_handle located_volume(const Nef_polyhedron_3& p, long x, long y, long z) {
  // Starts as null so that callers can test the result before they dereference it.
  Volume_handle c = nullptr;
  try_extract(c, p.point_locator()->locate(Point_3(Gmpz(x), Gmpz(y), Gmpz(z))));
  return c;
}

// The dumped complex stays a complete complex: valid, outer volume first, a holed facet's outer
// cycle first, entry maps matching the entry lists, no scratch words left, and the locator that a
// shared handle still uses answers as before.
TEST(Canonical_form, DumpedComplexKeepsItsConventionsAndItsLocator) {
  // A cube with a cavity, plus a separate holed facet in the plane y = 0. The facet encloses no
  // space, so it adds no volume.
  Nef_polyhedron_3 p = synthesised([](SNC_structure& S) {
    add_closed_surface(S, joined(box_surface({0, 0, 0}, {6, 6, 6}), box_surface({2, 2, 2}, {4, 4, 4}, true)));
    Flat_complex fc;
    fc.points = {{10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}, {11, 0, 1}, {11, 0, 3}, {13, 0, 3}, {13, 0, 1}};
    fc.facets = {{{0, 3, 2, 1}, {{4, 7, 6, 5}}}};
    add_flat_complex(S, fc);
  });
  // Copied before the dump. The handle comparisons below hold only if this copy's locator and
  // p.snc() still refer to the same volumes afterwards.
  const Nef_polyhedron_3 shared = p;
  // The text is dropped; only the effect of writing on the complex matters here.
  dump(p.snc());
  SNC_structure& S = p.snc();
  EXPECT_TRUE(is_valid_structure(S, false, 0, std::cerr));

  // Volumes: outer, solid, cavity; the locator finds them at their points.
  ASSERT_EQ(S.number_of_volumes(), 3u);
  Volume_handle outer = S.volumes_begin();
  EXPECT_FALSE(outer->mark);
  // (-5, 3, 3) lies outside the cube, (1, 1, 1) in the wall between 0 and 2, and (3, 3, 3) in the
  // cavity from 2 to 4.
  EXPECT_EQ(located_volume(shared, -5, 3, 3), outer);
  Volume_handle solid = located_volume(shared, 1, 1, 1);
  ASSERT_NE(solid, nullptr);
  EXPECT_TRUE(solid->mark);
  Volume_handle cavity = located_volume(shared, 3, 3, 3);
  ASSERT_NE(cavity, nullptr);
  EXPECT_FALSE(cavity->mark);
  EXPECT_NE(cavity, outer);

  for (Halffacet_handle f : S.halffacets()) {
    if (f->cycle_entries.size() < 2) continue;
    // The holed facet: its first cycle reaches x = 20, the hole does not.
    SHalfedge_handle e = SNC_navigation::as_shalfedge(f->cycle_entries.front());
    ASSERT_NE(e, nullptr);
    bool reaches_far_side = false;
    // The outer cycle has corners at x = 20, while the hole ends at x = 13, so one such corner
    // tells them apart.
    for (SHalfedge_handle x : SNC_navigation::facet_cycle(e))
      if (SNC_navigation::vertex(x)->point.hx() == Gmpz(20)) reaches_far_side = true;
    EXPECT_TRUE(reaches_far_side);
  }

  // Compares the list's address and the iterator, not just the key, so an entry moved to another
  // list without updating the map is caught.
  auto expect_recorded = [](const SNC_structure::Entry_map& map, const Entry_list& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      const SNC_structure::Entry_position* pos = map.find(it->raw());
      ASSERT_NE(pos, nullptr);
      EXPECT_EQ(pos->list, &list);
      EXPECT_TRUE(pos->position == it);
    }
  };
  std::size_t facet_entries = 0, sm_entries = 0;
  for (Halffacet_handle f : S.halffacets()) {
    expect_recorded(S.facet_entry_map(), f->cycle_entries);
    facet_entries += f->cycle_entries.size();
  }
  for (Volume_handle c : S.volumes()) {
    expect_recorded(S.facet_entry_map(), c->shell_entries);
    facet_entries += c->shell_entries.size();
  }
  for (SFace_handle f : S.sfaces()) {
    expect_recorded(S.sm_entry_map(), f->cycle_entries);
    sm_entries += f->cycle_entries.size();
  }
  // The lookups above only show that listed entries are in the maps. Equal sizes also rule out
  // leftover map entries; facet cycles and shells share one map, so their counts are added.
  EXPECT_EQ(S.facet_entry_map().size(), facet_entries);
  EXPECT_EQ(S.sm_entry_map().size(), sm_entries);

  for (Vertex_handle v : S.vertices()) EXPECT_EQ(v->info, 0u);
  for (SHalfedge_handle e : S.shalfedges()) EXPECT_EQ(e->info, 0u);
  for (SFace_handle f : S.sfaces()) EXPECT_EQ(f->info, 0u);
}

}  // namespace
}  // namespace VORM
