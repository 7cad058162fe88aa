#pragma once

// Helpers shared by the surface tests: building surfaces from index lists, reading fixtures, and
// capturing what the readers and builders write to the error stream.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_incremental_builder_3.h"

namespace VORM {
namespace surface_test {

using Facets = std::vector<std::vector<std::size_t>>;

// Redirects std::cerr into a string for the lifetime of the object.
class Error_capture {
 public:
  Error_capture() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~Error_capture() { std::cerr.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

// Feeds n vertices (at distinct points) and the facets to a builder on P; stops at the first error.
// Returns the builder's error flag; the builder's additions are discarded on error when asked.
inline bool build(Polyhedron_3& P, std::size_t n, const Facets& facets, bool verbose,
                  bool discard_on_error = true) {
  Polyhedron_incremental_builder_3 B(P.hds(), verbose);
  B.start_surface(n, facets.size());
  for (std::size_t i = 0; i < n; ++i)
    B.add_vertex(Point_3(Gmpz(long(i)), Gmpz(long(i * i)), Gmpz(long(i % 3))));
  for (const std::vector<std::size_t>& f : facets) {
    B.begin_facet();
    for (std::size_t i : f) B.add_vertex_to_facet(i);
    B.close_facet();
    if (B.error()) break;
  }
  bool error = B.error();
  if (error && discard_on_error) B.discard_additions();
  return error;
}

inline std::string fixture_path(const std::string& name) {
  std::string path(POLYSTACK_FIXTURE_DIR);
  path += "/";
  path += name;
  return path;
}

inline std::string read_fixture(const std::string& name) {
  std::ifstream in(fixture_path(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Counts {
  std::size_t vertices, halfedges, facets;
  friend bool operator==(const Counts&, const Counts&) = default;
};

inline Counts counts(const Polyhedron_3& P) {
  return {P.size_of_vertices(), P.size_of_halfedges(), P.size_of_facets()};
}

inline std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.vertices << "/" << c.halfedges << "/" << c.facets;
}

// The one triangle some tests put into a surface before reading or building, so that failures must
// leave it in place rather than clear everything.
inline void add_triangle(Polyhedron_3& P) {
  ASSERT_FALSE(build(P, 3, {{0, 1, 2}}, false));
}

}  // namespace surface_test
}  // namespace VORM
