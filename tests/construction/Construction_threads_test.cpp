#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Nef_from_surface.h"
#include "construction/Synthesis.h"
#include "io/Nef3_writer.h"
#include "kernel/Gmpz.h"
#include "kernel/Vector_3.h"
#include "snc/SNC_structure.h"
#include "surface/Polyhedron_3.h"
#include "tests/support/Mesh_solids.h"

namespace VORM {
namespace {

using namespace test_support;

// The complex after each construction stage that runs in chunks (sphere maps, edges, facet
// cycles), written item by item in list order, and the diagnostics of the sphere maps.
struct Stage_texts {
  std::vector<std::string> dumps;
  std::string err;
};

std::string dump_of(SNC_structure& S) {
  std::ostringstream out;
  write_nef3(out, S, false);
  return out.str();
}

// The cube [0, n]^3 with every side cut into n x n squares, each split into two triangles: every
// grid line carries n edges in a row, every side is one plane of 2n^2 triangles.
Surface grid_cube(long n) {
  Surface s;
  std::map<Coordinates, int> index;
  auto at = [&](const Coordinates& c) {
    auto [it, added] = index.emplace(c, static_cast<int>(s.points.size()));
    if (added) s.points.push_back(c);
    return it->second;
  };
  // Per side: a corner and two axes u, v with u x v pointing out.
  const long sides[6][3][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, n}, {1, 0, 0}, {0, 1, 0}},
                               {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, n, 0}, {0, 0, 1}, {1, 0, 0}},
                               {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{n, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (const auto& side : sides)
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < n; ++j) {
        auto corner = [&](long di, long dj) {
          Coordinates c;
          for (int k = 0; k < 3; ++k) c[k] = side[0][k] + (i + di) * side[1][k] + (j + dj) * side[2][k];
          return at(c);
        };
        const int a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
        s.facets.push_back({a, b, c});
        s.facets.push_back({a, c, d});
      }
  return s;
}

// degenerate: facets (by index) whose plane is replaced by the zero plane after the planes are
// computed, so that the fans across them are reported.
// With `sphere_maps_only` the later stages are left out.
Stage_texts stages_on(const Surface& s, std::size_t threads, const std::vector<std::size_t>& degenerate = {},
                      bool sphere_maps_only = false) {
  Polyhedron_3 P;
  std::istringstream in(off_text(s));
  in >> P;
  Stage_texts r;
  std::ostringstream err;
  compute_facet_planes(P, err);
  if (degenerate.empty()) {
    EXPECT_TRUE(check_surface(P).ok());
  }
  std::size_t index = 0;
  for (Polyhedron_3::Facet* f : P.facets()) {
    for (std::size_t d : degenerate)
      if (d == index) f->plane = Plane_3(Gmpz(0), Gmpz(0), Gmpz(0), Gmpz(0));
    ++index;
  }
  SNC_structure S;
  build_surface_sphere_maps(S, P, err, threads);
  r.err = err.str();
  r.dumps.push_back(dump_of(S));
  if (sphere_maps_only) return r;
  pair_svertices(S, threads);
  r.dumps.push_back(dump_of(S));
  link_facet_cycles(S, threads);
  r.dumps.push_back(dump_of(S));
  return r;
}

// A surface of 1,538 vertices and some 9,200 svertices fills two chunks of every stage; the grid
// cube's lines carry many svertices each, which pair along the line, and its vertices have four to
// six neighbours.
TEST(Construction_threads, StagesGiveTheSameComplexOnOneAndOnFourThreads) {
  const Surface s = grid_cube(16);
  const Stage_texts one = stages_on(s, 1);
  const Stage_texts four = stages_on(s, 4);
  ASSERT_EQ(one.dumps.size(), four.dumps.size());
  for (std::size_t i = 0; i < one.dumps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(one.dumps[i].size(), 100000u);
    EXPECT_EQ(four.dumps[i], one.dumps[i]);
  }
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(four.err, "");
}

// Fans across facets with a zero normal are reported in vertex order, whichever chunk built them.
TEST(Construction_threads, WrongCycleReportsComeInVertexOrder) {
  const Surface s = grid_cube(16);
  const std::vector<std::size_t> degenerate = {0, 1500, 3071};
  const Stage_texts one = stages_on(s, 1, degenerate, true);
  const Stage_texts four = stages_on(s, 4, degenerate, true);
  std::size_t reports = 0;
  for (std::size_t at = one.err.find("wrong cycle"); at != std::string::npos; at = one.err.find("wrong cycle", at + 1))
    ++reports;
  EXPECT_GE(reports, degenerate.size());
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(four.dumps, one.dumps);
}

// The surface checks run over chunks of facets: the first flagged facet and the count come out as
// one pass in facet order gives them, whichever chunks hold the flagged facets.
TEST(Construction_threads, SurfaceChecksFindTheFirstFlaggedFacetOfAnyChunk) {
  const Surface s = grid_cube(16);  // 3,072 facets: three chunks
  struct Case {
    std::vector<std::size_t> zero, flipped;  // facets whose plane becomes zero, or opposite
    Surface_check::Defect defect;
    std::size_t count, first;
  };
  const Case cases[] = {
      {{}, {}, Surface_check::none, 0, 0},
      {{3071, 1500}, {}, Surface_check::degenerate_facet, 2, 1500},
      {{2048}, {5}, Surface_check::degenerate_facet, 1, 2048},
      {{}, {2900}, Surface_check::self_intersecting, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.defect));
    Polyhedron_3 P;
    std::istringstream in(off_text(s));
    in >> P;
    std::ostringstream err;
    EXPECT_EQ(compute_facet_planes(P, err), 0u);
    std::size_t index = 0;
    for (Polyhedron_3::Facet* f : P.facets()) {
      for (std::size_t z : k.zero)
        if (z == index) f->plane = Plane_3(Gmpz(0), Gmpz(0), Gmpz(0), Gmpz(0));
      for (std::size_t o : k.flipped)
        if (o == index) f->plane = f->plane.opposite();
      ++index;
    }
    const Surface_check c = check_surface(P);
    EXPECT_EQ(c.defect, k.defect);
    EXPECT_EQ(c.count, k.count);
    if (k.count > 0) {
      EXPECT_EQ(c.first, k.first);
    }
    EXPECT_EQ(err.str(), "");
  }
}


// Every svertex is paired with the one at the next vertex along its line, pointing back: along the
// grid lines of the cube (several edges on one line), with small coordinates, and moved far off
// so that the lines' reduced keys need 64 bits or more than 64 bits, on one thread and on four.
TEST(Construction_threads, SvertexPairsJoinNeighboursAlongTheirLines) {
  const Surface s = grid_cube(4);  // coordinates 0 to 4: one digit each
  // Every coordinate (one digit) written after `prefix`: the cube moved by 10^16 or by 10^20.
  for (const std::string prefix : {"", "1000000000000000", "10000000000000000000"}) {
    std::string text;
    const std::string plain = off_text(s);
    std::istringstream lines(plain);
    std::string line;
    for (int k = 0; std::getline(lines, line); ++k) {
      if (k >= 2 && k < 2 + static_cast<int>(s.points.size())) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) text += prefix + word + " ";
        text += "\n";
      } else {
        text += line + "\n";
      }
    }
    for (std::size_t threads : {1u, 4u}) {
      SCOPED_TRACE(prefix);
      SCOPED_TRACE(threads);
      Polyhedron_3 P;
      std::istringstream in(text);
      in >> P;
      std::ostringstream err;
      compute_facet_planes(P, err);
      ASSERT_TRUE(check_surface(P).ok());
      SNC_structure S;
      build_surface_sphere_maps(S, P, err, threads);
      pair_svertices(S, threads);
      std::size_t checked = 0;
      for (SVertex_handle e : S.svertices()) {
        ASSERT_NE(e->twin, nullptr);
        ASSERT_EQ(e->twin->twin, e);
        const Vector_3 v = e->twin->source->point - e->source->point;
        EXPECT_TRUE(same_direction(v, e->point.to_vector()));
        EXPECT_TRUE(same_direction(-v, e->twin->point.to_vector()));
        // One grid step in every coordinate that changes: the next vertex, none skipped.
        for (const Gmpz& c : {v.hx(), v.hy(), v.hz()})
          EXPECT_TRUE(c.is_zero() || abs(c) == v.hw());
        ++checked;
      }
      EXPECT_EQ(checked, P.size_of_halfedges());
    }
  }
}

}  // namespace
}  // namespace VORM
