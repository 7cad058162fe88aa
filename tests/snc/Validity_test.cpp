/*
 * Exercises the structure validity check from both sides: complexes known to be sound must pass,
 * and a single damaged link, plane or mark must be reported in a particular phase. Complexes come
 * from a builder that wires every link by hand, from small fixtures, or from synthesis over box
 * surfaces. A fault is then written straight through the handles, and the verbose narration is
 * parsed to learn which phase failed first. Because that parsing and several tests compare whole
 * lines, the exact wording and order of the narration is part of what is tested. The quiet check
 * is held to the same verdict as the narrated one and must print nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_decorator.h"
#include "snc/SNC_validity.h"
#include "snc_fixtures.h"
#include "support/Closed_surface.h"

namespace VORM {
namespace {

using test::gc;
using test::pt;

// ---- a closed solid built by hand
// ----------------------------------------------------------------
//
// The complete complex of a convex polyhedron given by integer corners and faces listed
// counter-clockwise seen from outside, with the conventions of synthesised complexes: at each
// corner of face F (outward normal n) one shalfedge pair; the shalfedge on circle -n runs from the
// svertex towards the previous corner to the one towards the next corner and bounds the marked
// inner sface; the outward halffacet (plane n, outer volume) has the cycle of those shalfedges,
// its twin (plane -n, inner volume) the cycle of their twins.
struct Solid {
  // Indexed like the corner list given to the builder, as are inside and outside, so v[i],
  // inside[i] and outside[i] belong to the same corner.
  std::vector<Vertex_handle> v;
  Volume_handle outer = nullptr;
  Volume_handle inner = nullptr;
  std::vector<Halffacet_handle> facet;                // per face: the outward halffacet
  std::vector<std::vector<SHalfedge_handle>> corner;  // per face and corner: its inner shalfedge
  std::vector<SFace_handle> inside, outside;          // per vertex
};

// Works in three passes: halffacet pairs first, then one sphere map per corner, then the links
// that join different corners. The order matters because a shalfedge needs its facet when it is
// made, while svertex twins and facet cycles need items at both ends of an edge. The faces must
// form a closed surface in which each directed edge occurs in exactly one face; otherwise the
// neighbour lookups below find no partner and a null handle is dereferenced.
Solid build_solid(SNC_structure& S, const std::vector<std::array<int, 3>>& p,
                  const std::vector<std::vector<int>>& faces) {
  Solid r;
  r.outer = S.new_volume();
  r.inner = S.new_volume();
  r.inner->mark = true;
  std::vector<std::array<long, 3>> normal;
  for (const std::vector<int>& F : faces) {
    // Only the first three corners of a face determine its normal, so they must not be collinear.
    // For the tetrahedron's face {1, 2, 3} the differences are (-1, 1, 0) and (-1, 0, 1), whose
    // cross product is (1, 1, 1), pointing away from the origin and so outward.
    const auto &a = p[F[0]], &b = p[F[1]], &c = p[F[2]];
    long u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    long w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<long, 3> n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
    normal.push_back(n);
    Halffacet_handle f = S.new_halffacet_pair(
        Plane_3(pt(a[0], a[1], a[2]), Vector_3(Gmpz(n[0]), Gmpz(n[1]), Gmpz(n[2]))), true);
    f->volume = r.outer;
    f->twin->volume = r.inner;
    r.facet.push_back(f);
    // Sized now and filled corner by corner later, because the vertex loop reaches the corners of
    // a face in vertex order, not in face order.
    r.corner.emplace_back(F.size(), nullptr);
  }
  std::map<std::pair<int, int>, SVertex_handle> sv;  // (i, j): at vertex i, towards j
  // Everything at one vertex is created before the next vertex starts, so the svertices,
  // shalfedges and sfaces of different vertices are never interleaved.
  for (int i = 0; i < int(p.size()); ++i) {
    Vertex_handle v = S.new_vertex(pt(p[i][0], p[i][1], p[i][2]), true);
    r.v.push_back(v);
    SFace_handle in = S.new_sface(v), out = S.new_sface(v);
    in->mark = true;
    in->volume = r.inner;
    out->volume = r.outer;
    r.inside.push_back(in);
    r.outside.push_back(out);
    // Both maps are local to one vertex. Within its sphere map a neighbour is the previous corner
    // of one face and the next corner of one other, so the neighbour's index identifies the
    // shalfedge uniquely.
    std::map<int, SHalfedge_handle> from_prev, twin_from_next;  // keyed by the neighbour
    std::vector<std::array<int, 3>> arcs;                       // face, prev, next
    for (int k = 0; k < int(faces.size()); ++k) {
      const std::vector<int>& F = faces[k];
      for (int c = 0; c < int(F.size()); ++c) {
        if (F[c] != i) continue;
        // Adding F.size() before subtracting 1 keeps the unsigned index from wrapping at corner 0:
        // with three corners, (0 + 3 - 1) % 3 = 2.
        int prev = F[(c + F.size() - 1) % F.size()], next = F[(c + 1) % F.size()];
        // Two faces share each edge, so the svertex towards j is looked up first and created only
        // for the face that comes first. Its point is the direction from corner i to corner j, not
        // a position in space.
        for (int j : {prev, next})
          if (!sv.count({i, j}))
            sv[{i, j}] =
                S.new_svertex(v, pt(p[j][0] - p[i][0], p[j][1] - p[i][1], p[j][2] - p[i][2]), true);
        SHalfedge_handle e = S.new_shalfedge_pair(v);
        SHalfedge_handle t = e->twin;
        const std::array<long, 3>& n = normal[k];
        // The inner shalfedge lies on the circle opposite to the outward plane, so its twin's
        // circle has the outward normal itself. The phase 4 check depends on this orientation.
        e->circle = Great_circle(Gmpz(-n[0]), Gmpz(-n[1]), Gmpz(-n[2]));
        t->circle = e->circle.reversed();
        e->source = sv[{i, prev}];
        t->source = sv[{i, next}];
        e->sface = in;
        t->sface = out;
        e->mark = t->mark = true;
        e->facet = r.facet[k];
        t->facet = r.facet[k]->twin;
        // Several shalfedges leave the same svertex. The first one met is kept as its
        // representative, and the test for null stops later faces from replacing it.
        if (e->source->out_sedge == nullptr) e->source->out_sedge = e;
        if (t->source->out_sedge == nullptr) t->source->out_sedge = t;
        r.corner[k][c] = e;
        from_prev[prev] = e;
        twin_from_next[next] = t;
        arcs.push_back({k, prev, next});
      }
    }
    // Linking waits until all shalfedges of the vertex exist. An arc ending at neighbour next is
    // followed by the arc starting there, and the twins run the other way round. At tetrahedron
    // corner 0 the arcs are 1 to 2, 3 to 1 and 2 to 3, giving the inner cycle 1, 2, 3 and back to
    // 1.
    for (const auto& [k, prev, next] : arcs) {
      SHalfedge_handle e = from_prev[prev];
      e->snext = from_prev[next];
      e->snext->sprev = e;
      e->twin->snext = twin_from_next[prev];
      e->twin->snext->sprev = e->twin;
    }
    // One entry per sface is enough: the arcs around a convex corner form a single cycle, and its
    // twins form the other one, so any member can stand for its cycle.
    S.store_sm_boundary_entry(from_prev.begin()->second, in);
    S.store_sm_boundary_entry(from_prev.begin()->second->twin, out);
  }
  // The svertex at i towards j is paired with the one at j towards i. Both keys exist only once
  // the vertex loop is complete, since a face that joins i and j is visited at each of the two
  // corners.
  for (auto& [key, s] : sv) s->twin = sv.at({key.second, key.first});
  for (int k = 0; k < int(faces.size()); ++k) {
    const std::vector<SHalfedge_handle>& c = r.corner[k];
    for (std::size_t x = 0; x < c.size(); ++x) {
      // The outward cycle follows the corners in their listed order, and the twins are linked in
      // reverse, so each halffacet of the pair gets its own closed cycle with prev inverse to
      // next.
      SHalfedge_handle e = c[x], n = c[(x + 1) % c.size()];
      e->next = n;
      n->prev = e;
      n->twin->next = e->twin;
      e->twin->prev = n->twin;
    }
    S.store_boundary_entry(c[0], r.facet[k]);
    S.store_boundary_entry(c[0]->twin, r.facet[k]->twin);
  }
  // The surface is connected, so each volume has one shell, and the sface at corner 0 is enough to
  // name it.
  S.store_boundary_entry(r.outside[0], r.outer);
  S.store_boundary_entry(r.inside[0], r.inner);
  return r;
}

Solid build_tetrahedron(SNC_structure& S) {
  return build_solid(S, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                     {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

Solid build_cube(SNC_structure& S) {
  std::vector<std::array<int, 3>> p;
  // The bits of i select the coordinates: 5 is binary 101 and gives (2, 0, 2). The face lists
  // passed below rely on this numbering.
  for (int i = 0; i < 8; ++i) p.push_back({2 * (i & 1), 2 * ((i >> 1) & 1), 2 * ((i >> 2) & 1)});
  return build_solid(
      S, p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// ---- reading the narration
// -------------------------------------------------------------------------

std::vector<std::string> lines_of(const std::string& text) {
  // A final newline adds no empty entry, and empty text gives an empty list, so the results can be
  // compared directly with lists of expected lines.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The decorator's closing line has the same text after an "end of " prefix. Phases must therefore
// be counted by comparing whole lines, not by searching for this text within them.
const std::string phase_valid = "VORM::SNC_decorator<...>::is_valid(): structure is valid.";
const std::string phase_invalid = "VORM::SNC_decorator<...>::is_valid(): structure is NOT VALID.";

// The phase that failed first (1..8), 0 when the structure is valid; read from the narration.
int failing_phase(const SNC_structure& S) {
  std::ostringstream out;
  bool valid = is_valid_structure(S, true, 0, out);
  // Each valid phase line moves the count on, and the first invalid one stops it. After a failure
  // the remaining phase lines are all invalid, so later ones carry no news. Two valid lines
  // followed by an invalid one give 3.
  int phase = 1;
  for (const std::string& l : lines_of(out.str())) {
    if (l == phase_valid) ++phase;
    if (l == phase_invalid) break;
  }
  // Only phases 1 to 7 print a line. Seven valid lines leave the count at 8, which means either a
  // valid structure or a failure in the last phase; the returned verdict tells the two apart. A
  // valid verdict with fewer valid lines is itself a test failure.
  EXPECT_TRUE(!valid || phase == 8) << out.str();
  return valid ? 0 : phase;
}

std::size_t count_lines(const std::vector<std::string>& lines, const std::string& l) {
  std::size_t n = 0;
  for (const std::string& x : lines) n += x == l;
  return n;
}

std::string begin_line(const std::string& name, int level) {
  return "begin VORM::" + name + "::is_valid( verb=true, level = " + std::to_string(level) + "):";
}
std::string end_line(const std::string& name, bool valid) {
  return "end of VORM::" + name + "::is_valid(): structure is " + (valid ? "valid." : "NOT VALID.");
}

// ---- tests
// ---------------------------------------------------------------------------------------

TEST(Validity, EmptyPolyhedronNarratesEveryPhaseAndEchoesTheLevel) {
  Nef_polyhedron_3 N;
  N.snc().new_volume();  // the empty polyhedron: one unmarked volume without shells
  std::ostringstream out;
  EXPECT_TRUE(N.is_valid(true, 7, out));
  std::vector<std::string> expected = {begin_line("Nef_polyhedron_3<...>", 7),
                                       begin_line("SNC_decorator<...>", 7)};
  // The eighth phase has no line of its own; its result shows only in the closing lines.
  for (int i = 0; i < 7; ++i) expected.push_back(phase_valid);
  expected.push_back(end_line("SNC_decorator<...>", true));
  expected.push_back(end_line("Nef_polyhedron_3<...>", true));
  EXPECT_EQ(lines_of(out.str()), expected);

  std::ostringstream quiet;
  EXPECT_TRUE(N.is_valid(false, 7, quiet));
  EXPECT_EQ(quiet.str(), "");
}

// The empty and the complete polyhedron have exactly one volume; without vertices no other count
// describes a point set.
TEST(Validity, StructureWithoutVerticesHasExactlyOneVolume) {
  for (int volumes : {0, 1, 2}) {
    SNC_structure S;
    // With two volumes the second is marked and the first is not, so the row with two fails
    // although the marks differ.
    for (int i = 0; i < volumes; ++i) S.new_volume()->mark = i == 1;
    EXPECT_EQ(failing_phase(S), volumes == 1 ? 0 : 5) << volumes << " volumes";
  }
}

TEST(Validity, SegmentNarratesItsItemChecksInPhaseOrder) {
  SNC_structure S;
  Volume_handle c = S.new_volume();
  // A segment has two vertices with one svertex and one sface each, and no shalfedges or facets.
  // This keeps the narration short enough to spell out line by line.
  test::add_segment(S, c, pt(0, 0, 0), pt(1, 2, 3));
  std::ostringstream out;
  EXPECT_TRUE(SNC_decorator(S).is_valid(true, 2, out));
  // The svertices are absent from this block because their own checks are narrated in phase 3,
  // after both vertices are done.
  std::vector<std::string> vertex_block = {
      begin_line("SNC_items<...>::Vertex", 2), end_line("SNC_items<...>::Vertex", true),
      begin_line("SNC_SM_decorator<...>", 2),  begin_line("SNC_items<...>::SFace", 2),
      end_line("SNC_items<...>::SFace", true), end_line("SNC_SM_decorator<...>", true)};
  std::vector<std::string> expected = {begin_line("SNC_decorator<...>", 2)};
  for (int v = 0; v < 2; ++v)
    expected.insert(expected.end(), vertex_block.begin(), vertex_block.end());
  expected.push_back(phase_valid);  // 1
  expected.push_back(phase_valid);  // 2
  for (int s = 0; s < 2; ++s) {
    expected.push_back(begin_line("SNC_items<...>::SVertex", 2));
    expected.push_back(end_line("SNC_items<...>::SVertex", true));
  }
  expected.push_back(phase_valid);  // 3
  expected.push_back(phase_valid);  // 4: no halffacets
  expected.push_back(begin_line("SNC_items<...>::Volume", 2));
  expected.push_back(end_line("SNC_items<...>::Volume", true));
  for (int i = 5; i <= 7; ++i) expected.push_back(phase_valid);
  expected.push_back(end_line("SNC_decorator<...>", true));
  EXPECT_EQ(lines_of(out.str()), expected);
}

TEST(Validity, HandBuiltCompleteComplexesPass) {
  struct Case {
    const char* name;
    std::function<void(SNC_structure&)> build;
  } cases[] = {
      {"tetrahedron", [](SNC_structure& S) { build_tetrahedron(S); }},
      {"cube", [](SNC_structure& S) { build_cube(S); }},
      {"segment, triangle and loop vertex",
       [](SNC_structure& S) {
         Volume_handle outer = S.new_volume(), inner = S.new_volume();
         inner->mark = true;
         test::add_triangle(S, outer, 5);
         test::add_segment(S, outer, pt(7, 7, 7), pt(8, 9, 7));
         test::add_loop_vertex(S, outer, inner, pt(-3, -3, 0));
       }},
      {"twin plane a positive multiple of the opposite",
       [](SNC_structure& S) {
         Solid t = build_tetrahedron(S);
         const Plane_3& h = t.facet[3]->plane;
         // All four coefficients are scaled by -3, so the twin still describes the same plane with
         // the opposite side. The check must compare planes up to a positive factor, not
         // coefficient by coefficient.
         t.facet[3]->twin->plane = Plane_3(-3 * h.a(), -3 * h.b(), -3 * h.c(), -3 * h.d());
       }},
  };
  for (const Case& c : cases) {
    SNC_structure S;
    c.build(S);
    EXPECT_EQ(failing_phase(S), 0) << c.name;
    // The copy must pass as well, which requires its links to have been carried over consistently,
    // not just its items.
    SNC_structure copy(S);
    EXPECT_TRUE(SNC_decorator(copy).is_valid(false, 0)) << c.name << " (copy)";
  }
}

// The check agrees with the conventions of synthesised complexes: a hollow cube (volumes on the
// positive sides of halffacets, cycles on circles opposite to their planes, four shells) passes,
// and so does its copy; its halffacet planes flipped together with their cycles' circles do not.
TEST(Validity, SynthesisedHollowCubePasses) {
  using namespace test_support;
  SNC_structure S;
  add_closed_surface(
      S, joined(box_surface({0, 0, 0}, {6, 6, 6}), box_surface({2, 2, 2}, {4, 4, 4}, true)));
  SNC_point_locator_by_spatial_subdivision locator;
  run_synthesis(S, &locator);
  // The three volumes are the outside, the solid between the two boxes and the cavity. Asserting
  // this first keeps a synthesis problem from being mistaken for a validity one.
  ASSERT_EQ(S.number_of_volumes(), 3u);
  EXPECT_EQ(failing_phase(S), 0);
  SNC_structure copy(S);
  EXPECT_EQ(failing_phase(copy), 0);
  // Both members of a pair are flipped, so twin planes remain opposite and that comparison cannot
  // be the cause of the failure. The circles are left alone and now disagree with the planes.
  for (Halffacet_handle f : copy.halffacets()) f->plane = f->plane.opposite();
  EXPECT_EQ(failing_phase(copy), 4);
}

TEST(Validity, VerboseCheckOfASolidNarratesEveryItemOnce) {
  SNC_structure S;
  build_cube(S);
  std::ostringstream out;
  ASSERT_TRUE(SNC_decorator(S).is_valid(true, 0, out));
  std::vector<std::string> lines = lines_of(out.str());
  // The counts follow from the cube: 6 faces with 4 corners give 24 shalfedge pairs, hence 48
  // shalfedges; 12 edges give 24 svertices; 8 corners with an inner and an outer sface give 16.
  const std::pair<const char*, std::size_t> items[] = {
      {"SNC_items<...>::Vertex", 8},     {"SNC_SM_decorator<...>", 8},
      {"SNC_items<...>::SHalfedge", 48}, {"SNC_items<...>::SFace", 16},
      {"SNC_items<...>::SVertex", 24},   {"SNC_items<...>::Halffacet", 12},
      {"SNC_items<...>::Volume", 2}};
  // The items add up to 118, each with a begin and an end line, so the full narration has 9 + 236
  // = 245 lines. Comparing the total also catches lines of a kind not in the table.
  std::size_t total = 2 + 7;  // the decorator's own begin, end and phase lines
  for (const auto& [name, n] : items) {
    EXPECT_EQ(count_lines(lines, begin_line(name, 0)), n) << name;
    EXPECT_EQ(count_lines(lines, end_line(name, true)), n) << name;
    total += 2 * n;
  }
  EXPECT_EQ(lines.size(), total);
  // Inside the first sphere-map check: its three shalfedge pairs, then its two sfaces.
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[3], begin_line("SNC_SM_decorator<...>", 0));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(lines[4 + 2 * i], begin_line("SNC_items<...>::SHalfedge", 0));
  EXPECT_EQ(lines[16], begin_line("SNC_items<...>::SFace", 0));
  EXPECT_EQ(lines[20], end_line("SNC_SM_decorator<...>", true));
}

TEST(Validity, TwoVerticesAtOnePointFailFromPhaseTwoOn) {
  SNC_structure S;
  Solid t = build_tetrahedron(S);
  // The homogeneous coordinates (0, 0, 0, 5) denote the origin with another denominator. The
  // duplicate is found only if points are compared by value, not by their stored coordinates.
  t.v[3]->point = Point_3(Gmpz(0), Gmpz(0), Gmpz(0), Gmpz(5));  // the origin, as v[0]
  std::ostringstream out;
  EXPECT_FALSE(SNC_decorator(S).is_valid(true, 1, out));
  std::vector<std::string> lines = lines_of(out.str());
  std::vector<std::string> tail = {phase_valid};
  for (int i = 2; i <= 7; ++i) tail.push_back(phase_invalid);
  tail.push_back(end_line("SNC_decorator<...>", false));
  ASSERT_GE(lines.size(), tail.size());
  // No item is checked after the failure: the narration ends with the phase lines.
  EXPECT_EQ(std::vector<std::string>(lines.end() - tail.size(), lines.end()), tail);
  EXPECT_EQ(count_lines(lines, phase_valid), 1u);
}

// One fault per row, put into a complete tetrahedron, and the phase that must report it.
TEST(Validity, BrokenStructuresFailInTheirPhase) {
  // Gives the shalfedge stored as the first cycle entry of a halffacet. It would return null for
  // an entry of another kind, but the builder stores only shalfedges here.
  auto entry_of = [](Halffacet_handle f) {
    SHalfedge_handle e = nullptr;
    try_extract(e, f->cycle_entries.front());
    return e;
  };
  struct Case {
    const char* name;
    int phase;
    std::function<void(SNC_structure&, Solid&)> fault;
  } cases[] = {
      {"vertex of another structure", 1,
       [](SNC_structure&, Solid& t) {
         // Static, so that the foreign structure is still alive when the check runs after this
         // function has returned.
         static SNC_structure other;
         t.v[2]->structure = &other;
       }},
      {"sface without volume", 1, [](SNC_structure&, Solid& t) { t.outside[1]->volume = nullptr; }},
      {"vertex without sfaces", 1,
       [](SNC_structure& S, Solid&) { S.new_vertex(pt(5, 5, 5), false); }},
      {"snext cycle that never returns", 1,
       [](SNC_structure&, Solid& t) {
         // The cycle at a tetrahedron corner has three arcs. Once c leads back to b, a walk that
         // stops only on returning to a would run forever, so the check has to notice repeated
         // items.
         SHalfedge_handle a = t.corner[0][0], b = a->snext, c = b->snext;
         c->snext = b;  // a -> b -> c -> b -> c ...
       }},
      {"shalfedge on the placeholder circle", 1,
       [](SNC_structure&, Solid& t) { t.corner[1][1]->circle = Great_circle(); }},
      {"svertex naming another vertex as its source", 1,
       [](SNC_structure&, Solid& t) { t.corner[0][0]->source->source = t.v[3]; }},
      {"svertex with an sface of another sphere map", 1,
       [](SNC_structure&, Solid& t) { t.corner[0][0]->source->sface = t.inside[3]; }},
      {"shalfedge whose snext leaves another vertex", 1,
       [](SNC_structure&, Solid& t) {
         SHalfedge_handle e = t.corner[0][0], f = t.corner[3][1];
         // The first swap moves each snext to the other vertex and the second repairs the sprev
         // links to match. Links stay mutually inverse, so the change of vertex is what remains to
         // be found.
         std::swap(e->snext, f->snext);
         std::swap(e->snext->sprev, f->snext->sprev);
       }},
      {"runs of two vertices overlapping", 1,
       [](SNC_structure&, Solid& t) { t.v[0]->sve = t.v[1]->svs; }},
      {"run whose last item comes before its first", 1,
       [](SNC_structure&, Solid& t) { std::swap(t.v[3]->ses, t.v[3]->see); }},
      {"two vertices at one point", 2,
       [](SNC_structure&, Solid& t) { t.v[1]->point = t.v[0]->point; }},
      {"svertex that is its own twin", 3,
       [](SNC_structure&, Solid& t) {
         SVertex_handle s = t.corner[0][0]->source;
         s->twin = s;
       }},
      {"svertex twins not mutual", 3,
       [](SNC_structure&, Solid& t) {
         SVertex_handle s = t.corner[0][0]->source;
         // s runs from corner 0 towards 1, and its new twin runs from corner 2 towards 0. That one
         // still names the svertex at 0 towards 2 as its twin, so the relation does not lead back
         // to s.
         s->twin = t.corner[0][0]->twin->source->twin;
       }},
      {"svertex pointing away from its edge", 3,
       [](SNC_structure&, Solid& t) {
         SVertex_handle s = t.corner[1][2]->source;
         // The svertex at corner 3 towards corner 1 has direction (1, 0, -1), and negating it
         // stays on the line of the edge. Testing for collinearity alone would miss this fault.
         s->point = Point_3(-s->point.hx(), -s->point.hy(), -s->point.hz(), s->point.hw());
       }},
      {"svertex pointing beside its edge", 3,
       [](SNC_structure&, Solid& t) {
         SVertex_handle s = t.corner[1][2]->source;
         s->point = Point_3(s->point.hx() + Gmpz(1), s->point.hy(), s->point.hz(), s->point.hw());
       }},
      {"facets around an edge out of order", 3,
       [](SNC_structure&, Solid& t) {
         SHalfedge_handle e = t.corner[3][0];
         std::swap(e->facet, e->twin->facet);
       }},
      {"twin plane equal to the plane", 4,
       [](SNC_structure&, Solid& t) { t.facet[2]->twin->plane = t.facet[2]->plane; }},
      {"twin plane shifted off the opposite", 4,
       [](SNC_structure&, Solid& t) {
         const Plane_3& h = t.facet[3]->plane;
         // The normal is still exactly opposite; just the offset differs, so comparing directions
         // is not enough.
         t.facet[3]->twin->plane = Plane_3(-h.a(), -h.b(), -h.c(), -h.d() + Gmpz(1));
       }},
      {"cycle on circles with the facet's own orientation", 4,
       [](SNC_structure&, Solid& t) {
         for (SHalfedge_handle e : t.corner[1]) {
           // Twin circles are reversed together and stay opposite to each other, which leaves the
           // disagreement with the facet plane as the fault.
           e->circle = e->circle.reversed();
           e->twin->circle = e->twin->circle.reversed();
         }
       }},
      {"volumes of a halffacet pair exchanged", 4,
       [](SNC_structure&, Solid& t) { std::swap(t.facet[0]->volume, t.facet[0]->twin->volume); }},
      {"facet plane shifted off its vertices", 4,
       [](SNC_structure&, Solid& t) {
         const Plane_3& h = t.facet[3]->plane;
         t.facet[3]->plane = Plane_3(h.a(), h.b(), h.c(), h.d() + Gmpz(1));
         // The twin is recomputed from the shifted plane, so the pair remains consistent and the
         // vertices lying off the plane are what is wrong.
         t.facet[3]->twin->plane = t.facet[3]->plane.opposite();
       }},
      {"next cycle that never returns", 4,
       [entry_of](SNC_structure&, Solid& t) {
         SHalfedge_handle a = entry_of(t.facet[1]), b = a->next, c = b->next;
         c->next = b;  // a -> b -> c -> b -> c ...
       }},
      {"halffacet entry of the wrong kind", 4,
       [](SNC_structure& S, Solid& t) { S.store_boundary_entry(t.inside[0], t.facet[0]); }},
      {"volume without shells", 5, [](SNC_structure& S, Solid&) { S.new_volume(); }},
      {"prev not inverse to next", 6,
       [entry_of](SNC_structure&, Solid& t) {
         SHalfedge_handle a = entry_of(t.facet[2]);
         // A triangular facet cycle has three members, so next and prev of a shalfedge are
         // different items and this assignment really changes the link.
         a->prev = a->next;
       }},
      {"shalfedge mark differs from its facet's", 6,
       [](SNC_structure&, Solid& t) { t.corner[2][1]->mark = false; }},
      {"sface mark differs from its volume's", 8,
       [](SNC_structure&, Solid& t) { t.inside[2]->mark = false; }},
      {"sface entry bounding another sface", 8,
       [](SNC_structure&, Solid& t) {
         SHalfedge_handle e = nullptr;
         ASSERT_TRUE(try_extract(e, t.inside[1]->cycle_entries.front()));
         // The twin lies on the same arc but bounds the outer sface at this corner, so the entry
         // is of the right kind and at the right vertex, yet belongs to the other sface.
         t.inside[1]->cycle_entries.front() = wrap_value(e->twin);
       }},
  };
  for (const Case& c : cases) {
    SNC_structure S;
    Solid t = build_tetrahedron(S);
    c.fault(S, t);
    EXPECT_EQ(failing_phase(S), c.phase) << c.name;
  }
}

// Covers phase 7, which the table above cannot reach because a tetrahedron has no shalfloops.
TEST(Validity, LoopMarkDifferingFromItsFacetFailsInPhaseSeven) {
  SNC_structure S;
  Volume_handle outer = S.new_volume(), inner = S.new_volume();
  inner->mark = true;
  test::Loop_vertex l = test::add_loop_vertex(S, outer, inner, pt(1, 2, 3));
  ASSERT_EQ(failing_phase(S), 0);
  l.l->mark = false;
  EXPECT_EQ(failing_phase(S), 7);
}

TEST(Validity, VertexShapeRules) {
  // A loop vertex must have exactly two sfaces, the first bounded; one sface without loop.
  struct Case {
    const char* name;
    std::function<void(SNC_structure&, test::Loop_vertex&)> change;
    bool valid;
  } cases[] = {
      {"as built", [](SNC_structure&, test::Loop_vertex&) {}, true},
      {"loop with one sface", [](SNC_structure&, test::Loop_vertex& l) { l.v->sfe = l.v->sfs; },
       false},
      {"no sface at all",
       [](SNC_structure& S, test::Loop_vertex& l) { l.v->sfs = l.v->sfe = S.sfaces_end(); }, false},
      {"loop pair removed, two sfaces left",
       [](SNC_structure& S, test::Loop_vertex& l) { l.v->sl = S.shalfloops_end(); }, false},
      {"null run field", [](SNC_structure&, test::Loop_vertex& l) { l.v->svs = nullptr; }, false},
  };
  for (const Case& c : cases) {
    SNC_structure S;
    Volume_handle outer = S.new_volume(), inner = S.new_volume();
    test::Loop_vertex l = test::add_loop_vertex(S, outer, inner, pt(0, 0, 0));
    c.change(S, l);
    std::ostringstream out;
    // Calls the vertex's own check rather than the whole one, so the result cannot come from a
    // later phase. The begin and end lines are expected even when the check fails.
    EXPECT_EQ(is_valid(*l.v, true, 4, out), c.valid) << c.name;
    EXPECT_EQ(lines_of(out.str()),
              (std::vector<std::string>{begin_line("SNC_items<...>::Vertex", 4),
                                        end_line("SNC_items<...>::Vertex", c.valid)}))
        << c.name;
  }
}

TEST(Validity, SphereMapCheckRejectsItemsAlreadySeen) {
  SNC_structure S;
  Solid t = build_tetrahedron(S);
  SNC_SM_decorator D(t.v[1]);
  // The caller owns the record of items seen and passes it along from one sphere map to the next,
  // which is how an item shared by two vertices can be noticed. The same set must not be reused
  // for a second run.
  SM_seen_sets seen;
  std::ostringstream out;
  EXPECT_TRUE(D.is_valid(seen, false, 0, out));
  EXPECT_FALSE(D.is_valid(seen, false, 0, out));  // same items again
  SM_seen_sets fresh;
  // Passing again with an empty record shows that the rejection came from the set, not from
  // anything kept in the decorator or the complex.
  EXPECT_TRUE(D.is_valid(fresh, false, 0, out));
  EXPECT_EQ(out.str(), "");
}

// Faults put into a complex of many boxes, big enough that the quiet check goes through its
// phases in many chunks: its verdict must be that of the narrated check, which runs in order, for
// faults in late chunks, in early ones and across chunks.
TEST(Validity, QuietCheckOfAManyChunkComplexAgreesWithTheNarratedOne) {
  using namespace test_support;
  SNC_structure S;
  Surface boxes;
  for (long i = 0; i < 6; ++i)
    for (long j = 0; j < 6; ++j)
      boxes = joined(boxes, box_surface({3 * i, 3 * j, 0}, {3 * i + 2, 3 * j + 1, 2}));
  add_closed_surface(S, boxes);
  SNC_point_locator_by_spatial_subdivision locator;
  run_synthesis(S, &locator);
  ASSERT_EQ(S.number_of_vertices(), 288u);
  std::ostringstream quiet;
  EXPECT_TRUE(is_valid_structure(S, false, 0, quiet));
  EXPECT_EQ(failing_phase(S), 0);

  // Reads the first element before looping, so the range must not be empty.
  auto last = [](auto range) {
    auto x = *range.begin();
    for (auto y : range) x = y;
    return x;
  };
  // Does not look for the end of the range, so n must be below the number of items. Three facets
  // meet at each of the 288 corners, giving 1728 shalfedges, so the indices 1200 and 1500 used
  // below are in range.
  auto nth = [](auto range, std::size_t n) {
    auto it = range.begin();
    for (std::size_t i = 0; i < n; ++i) ++it;
    return *it;
  };
  struct Case {
    const char* name;
    int phase;
    // Receives the copy and must find its items there: a handle taken from the original would
    // damage the complex shared by all rows.
    std::function<void(SNC_structure&)> fault;
  } cases[] = {
      {"snext cycle that never returns, last vertex", 1,
       [&](SNC_structure& C) {
         SHalfedge_handle a = last(C.vertices())->ses, b = a->snext, c = b->snext;
         c->snext = b;
       }},
      {"sface without volume, early and late", 1,
       [&](SNC_structure& C) {
         nth(C.sfaces(), 3)->volume = nullptr;
         last(C.sfaces())->volume = nullptr;
       }},
      {"last vertex at the first one's point", 2,
       [&](SNC_structure& C) { last(C.vertices())->point = C.vertices_begin()->point; }},
      {"last svertex beside its edge", 3,
       [&](SNC_structure& C) {
         SVertex_handle s = last(C.svertices());
         s->point = Point_3(s->point.hx() + Gmpz(1), s->point.hy(), s->point.hz(), s->point.hw());
       }},
      {"facets around a late edge out of order", 3,
       [&](SNC_structure& C) {
         SHalfedge_handle e = nth(C.shalfedges(), 1500);
         std::swap(e->facet, e->twin->facet);
       }},
      {"late twin plane shifted off the opposite", 4,
       [&](SNC_structure& C) {
         Halffacet_handle f = nth(C.halffacets(), 400);
         const Plane_3& h = f->plane;
         f->twin->plane = Plane_3(-h.a(), -h.b(), -h.c(), -h.d() + Gmpz(1));
       }},
      {"prev not inverse to next, late", 6,
       [&](SNC_structure& C) {
         SHalfedge_handle a = nth(C.shalfedges(), 1200);
         a->prev = a->next;
       }},
      {"last sface's mark differs from its volume's", 8,
       [&](SNC_structure& C) { last(C.sfaces())->mark = !last(C.sfaces())->mark; }},
  };
  for (const Case& c : cases) {
    SNC_structure copy(S);
    c.fault(copy);
    std::ostringstream out;
    EXPECT_FALSE(is_valid_structure(copy, false, 0, out)) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
    EXPECT_EQ(failing_phase(copy), c.phase) << c.name;
  }
}

TEST(Validity, InternalChecksFollowTheEnvironment) {
  const char* saved = std::getenv("POLYSTACK_CHECK");
  // The text is copied before the loop because changing the environment may invalidate the pointer
  // from getenv. Afterwards that pointer is only compared with null, to tell an unset variable
  // from an empty one.
  const std::string kept = saved != nullptr ? saved : "";
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
  for (const auto& [value, on] : cases) {
    if (value == nullptr)
      unsetenv("POLYSTACK_CHECK");
    else
      setenv("POLYSTACK_CHECK", value, 1);
    // The variable changes between calls in one process, so the function has to read it afresh
    // each time. A non-fatal expectation lets the loop finish and the original value be restored.
    EXPECT_EQ(internal_checks_enabled(), on) << (value != nullptr ? value : "unset");
  }
  if (saved != nullptr)
    setenv("POLYSTACK_CHECK", kept.c_str(), 1);
  else
    unsetenv("POLYSTACK_CHECK");
}

}  // namespace
}  // namespace VORM
