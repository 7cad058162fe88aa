// The local views of the binary operations. A view is the picture of an operand at a point where
// the operand has no vertex; putting such a view back into a copy of the operand's vertices must
// give a complex that synthesises into a valid structure and simplifies back to the operand. That
// checks every link, circle and mark of the view against what the synthesis derives from them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Boolean_fixtures.h"
#include "boolean/Crossings.h"
#include "boolean/Local_views.h"
#include "boolean/Simplify.h"
#include "io/Nef3_writer.h"
#include "snc/SNC_const_decorator.h"

namespace VORM {
namespace {

using namespace boolean_test;

std::string dump_of(SNC_structure& S) {
  std::ostringstream out;
  write_nef3(out, S, true);
  return out.str();
}

Point_3 midpoint(const Point_3& p, const Point_3& q) {
  return reduce_by_gcd(Point_3(p.hx() * q.hw() + q.hx() * p.hw(), p.hy() * q.hw() + q.hy() * p.hw(),
                               p.hz() * q.hw() + q.hz() * p.hw(), Gmpz(2) * p.hw() * q.hw()));
}

// The average of the vertex points on f's outer cycle: inside f when f is convex.
Point_3 centre(Halffacet_const_handle f) {
  Gmpz x, y, z, n;
  SHalfedge_handle e = SNC_navigation::as_shalfedge(f->cycle_entries.front());
  for (SHalfedge_handle s : SNC_navigation::facet_cycle(e)) {
    const Point_3& p = s->source->source->point;  // weight 1 in these fixtures
    x += p.hx();
    y += p.hy();
    z += p.hz();
    n += Gmpz(1);
  }
  return reduce_by_gcd(Point_3(x, y, z, n));
}

// The operand's vertices copied, plus one view made by `view`, synthesised.
Nef_polyhedron_3 with_view(const Nef_polyhedron_3& operand,
                           const std::function<void(SNC_structure&)>& view) {
  return synthesised([&](SNC_structure& S) {
    for (Vertex_const_handle v : operand.snc().vertices()) copy_vertex_view(S, v);
    view(S);
  });
}

void expect_view_simplifies_to(const Nef_polyhedron_3& operand, Nef_polyhedron_3 r, const std::string& what) {
  SCOPED_TRACE(what);
  expect_valid(r.snc());
  EXPECT_EQ(r.number_of_vertices(), operand.number_of_vertices() + 1);
  EXPECT_TRUE(simplify(r.snc()));
  Nef_polyhedron_3 copy = operand;
  copy.clone_representation();
  EXPECT_EQ(dump_of(r.snc()), dump_of(copy.snc()));
}

// A solid, a solid with a facet hanging from a corner and an edge from another, and a lone edge
// (whose svertices have no shalfedges).
std::vector<std::pair<std::string, Nef_polyhedron_3>> operands() {
  return {{"cube", solid(cube())},
          {"cube with attached parts", cube_with_attached_parts()},
          {"isolated edge", synthesised([](SNC_structure& S) { test_support::add_isolated_edge(S, {0, 0, 0}, {2, 4, 6}); })}};
}

TEST(LocalViews, ViewInsideAnEdgeIsThePictureOfTheEdge) {
  for (const auto& [name, operand] : operands()) {
    for (SVertex_handle e : edge_representatives(operand.snc())) {
      const Point_3 p = midpoint(e->source->point, e->twin->source->point);
      expect_view_simplifies_to(operand, with_view(operand, [&](SNC_structure& S) { make_view_on_edge(S, e, p); }),
                                name + ", edge at " + std::to_string(p.hx().to_double()));
    }
  }
}

TEST(LocalViews, ViewInsideAFacetIsThePictureOfTheFacet) {
  for (const auto& [name, operand] : operands()) {
    for (Halffacet_handle f : facet_representatives(operand.snc())) {
      for (Halffacet_handle side : {f, f->twin.get()}) {
        const Point_3 p = centre(side);
        expect_view_simplifies_to(operand,
                                  with_view(operand, [&](SNC_structure& S) { make_view_on_facet(S, p, side); }),
                                  name + ", facet");
      }
    }
  }
}

TEST(LocalViews, CopiedViewIsTheVertexAndCombiningWithAMarkedVolumeOfTheSecondOperandNegatesForDifference) {
  const Nef_polyhedron_3 operand = cube_with_attached_parts();
  auto marks_of = [](Vertex_handle w) {
    std::vector<Mark> m{w->mark};
    for (SVertex_handle s : SNC_const_decorator::svertices_of(w)) m.push_back(s->mark);
    for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(w)) m.push_back(e->mark);
    if (SNC_navigation::has_shalfloop(w)) m.push_back(w->sl->mark);
    for (SFace_handle f : SNC_const_decorator::sfaces_of(w)) m.push_back(f->mark);
    return m;
  };
  SNC_structure S;
  for (Vertex_const_handle v : operand.snc().vertices()) {
    Vertex_handle w = copy_vertex_view(S, v);
    const std::vector<Mark> before = marks_of(w);
    // The vertex came from the second operand and lies in a marked volume of the first: first
    // minus second is there "not" of every mark.
    combine_marks_with_volume(w, true, false, Mark_selection(DIFF()));
    const std::vector<Mark> after = marks_of(w);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NE(before[i], after[i]);
    // From the first operand, first minus a marked second is empty there.
    combine_marks_with_volume(w, true, true, Mark_selection(DIFF()));
    for (Mark m : marks_of(w)) EXPECT_FALSE(m);
  }
  // The copies synthesise into the operand again.
  Nef_polyhedron_3 r = synthesised([&](SNC_structure& T) {
    for (Vertex_const_handle v : operand.snc().vertices()) copy_vertex_view(T, v);
  });
  expect_valid(r.snc());
  Nef_polyhedron_3 copy = operand;
  copy.clone_representation();
  EXPECT_EQ(dump_of(r.snc()), dump_of(copy.snc()));
}

// Views built each in a structure of its own (one with a temporary vertex made and deleted, so it
// hands over free slots too) and appended in order give the items, order and links of building them
// all in one structure: the unsorted files agree, and the result synthesises into the operand.
// Vertices without loops or with empty runs must name the receiving structure's end handles.
TEST(LocalViews, ViewsBuiltApartAndAppendedInOrderEqualViewsBuiltInOneStructure) {
  Nef_polyhedron_3 operand = solid(cube());
  const Halffacet_const_handle f = operand.snc().halffacets_begin();
  auto build = [&](SNC_structure& S, Vertex_const_handle v) {
    if (v == operand.snc().vertices_begin()) {
      Vertex_handle t = make_view_on_facet(S, centre(f), f);
      S.delete_vertex(t);
    }
    copy_vertex_view(S, v);
  };
  SNC_structure one;
  for (Vertex_const_handle v : operand.snc().vertices()) build(one, v);
  SNC_structure apart;
  for (Vertex_const_handle v : operand.snc().vertices()) {
    SNC_structure W;
    build(W, v);
    apart.append(W);
    EXPECT_EQ(W.number_of_vertices() + W.number_of_svertices() + W.number_of_sfaces(), 0u);
  }
  std::ostringstream a, b;
  write_nef3(a, one, false);
  write_nef3(b, apart, false);
  EXPECT_EQ(a.str(), b.str());
  for (Vertex_const_handle v : apart.vertices()) {
    EXPECT_EQ(v->structure, &apart);
    EXPECT_EQ(v->sl, apart.shalfloops_end());
  }
  EXPECT_EQ(apart.sm_entry_map().size(), one.sm_entry_map().size());
  Nef_polyhedron_3 r = synthesised([&](SNC_structure& S) {
    for (Vertex_const_handle v : operand.snc().vertices()) {
      SNC_structure W;
      copy_vertex_view(W, v);
      S.append(W);
    }
  });
  expect_valid(r.snc());
  EXPECT_EQ(dump_of(r.snc()), dump_of(operand.snc()));
}

}  // namespace
}  // namespace VORM
