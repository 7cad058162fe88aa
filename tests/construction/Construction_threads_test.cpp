#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Nef_from_surface.h"
#include "construction/Synthesis.h"
#include "io/Nef3_writer.h"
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

// degenerate: facets (by index) whose plane is replaced by the zero plane after the planes are
// computed, so that the fans across them are reported.
Stage_texts stages_on(const Surface& s, std::size_t threads, const std::vector<std::size_t>& degenerate = {}) {
  Polyhedron_3 P;
  std::istringstream in(off_text(s));
  in >> P;
  Stage_texts r;
  std::ostringstream err;
  compute_facet_planes(P, err);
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
  pair_svertices(S, threads);
  r.dumps.push_back(dump_of(S));
  return r;
}

// Surfaces of a few thousand vertices: several chunks of every stage. The sphere and the torus
// have vertices of different degrees, the torus's facets lie in many planes through few lines.
TEST(Construction_threads, StagesGiveTheSameComplexOnOneAndOnFourThreads) {
  for (const Surface& s : {geodesic_sphere(4, 100000, {7, -3, 11}), torus(64, 40, 90000, 30000, {0, 0, 0})}) {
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
}

// Fans across facets with a zero normal are reported in vertex order, whichever chunk built them.
TEST(Construction_threads, WrongCycleReportsComeInVertexOrder) {
  const Surface s = geodesic_sphere(4, 100000, {0, 0, 0});
  const std::vector<std::size_t> degenerate = {0, 2600, 5119};
  const Stage_texts one = stages_on(s, 1, degenerate);
  const Stage_texts four = stages_on(s, 4, degenerate);
  std::size_t reports = 0;
  for (std::size_t at = one.err.find("wrong cycle"); at != std::string::npos; at = one.err.find("wrong cycle", at + 1))
    ++reports;
  EXPECT_GE(reports, degenerate.size());
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(four.dumps, one.dumps);
}

}  // namespace
}  // namespace VORM
