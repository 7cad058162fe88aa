#pragma once

// Shared helpers of the surface tests: surfaces from OFF text or files, solids from them, and the
// canonical nef3 text that compares two solids exactly.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Nef_from_surface.h"
#include "io/Nef3_writer.h"
#include "snc/Nef_polyhedron_3.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "surface/Polyhedron_scan_OFF.h"

namespace VORM {
namespace offio_test {

inline std::string example_path(const std::string& name) {
  std::string path(POLYSTACK_SOURCE_DIR);  // appended in place: GCC warns about the temporaries of +
  return path.append("/examples/").append(name);
}
inline std::string fixture_path(const std::string& name) {
  return std::string(POLYSTACK_FIXTURE_DIR) + "/" + name;
}

// Reads OFF text into the empty surface P; false when the reader refuses it.
inline bool read_surface_text(const std::string& text, Polyhedron_3& P) {
  std::istringstream in(text);
  in >> P;
  return !in.fail();
}

inline bool read_surface_file(const std::string& path, Polyhedron_3& P) {
  std::ifstream in(path);
  if (!in) return false;
  in >> P;
  return !in.fail();
}

// Builds the empty surface P straight from points and corner lists: no facet is split, as the
// OFF reader would split one whose corners do not lie in one plane.
inline void build_surface(Polyhedron_3& P, const std::vector<Point_3>& points,
                          const std::vector<std::vector<std::size_t>>& facets) {
  Polyhedron_incremental_builder_3 B(P.hds());
  B.start_surface(points.size(), facets.size());
  for (const Point_3& p : points) B.add_vertex(p);
  for (const auto& f : facets) {
    B.begin_facet();
    for (std::size_t i : f) B.add_vertex_to_facet(i);
    B.close_facet();
  }
  ASSERT_FALSE(B.error());
}

// The solid of an OFF file that must load; diagnostics are collected in `err`.
inline Nef_polyhedron_3 load_solid(const std::string& path, std::ostream& err) {
  Polyhedron_3 P;
  Nef_polyhedron_3 N;
  EXPECT_TRUE(read_surface_file(path, P)) << path;
  Surface_check check;
  EXPECT_TRUE(make_nef_from_surface(P, N, check, err)) << path << ": " << check.describe();
  return N;
}

inline Nef_polyhedron_3 load_solid(const std::string& path) {
  std::ostringstream err;
  Nef_polyhedron_3 N = load_solid(path, err);
  EXPECT_EQ(err.str(), "") << path;
  return N;
}

// The canonical nef3 text of a private copy of N (N itself is not reordered).
inline std::string canonical_text(const Nef_polyhedron_3& N) {
  SNC_structure copy(N.snc());
  std::ostringstream out;
  write_nef3(out, copy, true);
  return out.str();
}

}  // namespace offio_test
}  // namespace VORM
