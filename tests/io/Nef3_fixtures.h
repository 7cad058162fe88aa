#pragma once

// Complexes for the nef3 tests, synthesised from local pictures, and text helpers.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Synthesis.h"
#include "io/Nef3_reader.h"
#include "io/Nef3_writer.h"
#include "snc/Nef_polyhedron_3.h"
#include "support/Closed_surface.h"

namespace VORM {
namespace nef3_test {

using namespace test_support;

// A polyhedron value whose complex is built by `add` and then synthesised.
inline Nef_polyhedron_3 synthesised(const std::function<void(SNC_structure&)>& add) {
  Nef_polyhedron_3 p(0);
  p.reset_to_empty();
  add(p.snc());
  run_synthesis(p.snc(), p.point_locator());
  return p;
}

// A square facet in the plane z = 1 with a square hole, and an isolated vertex inside it.
inline Flat_complex holed_square(bool with_loop) {
  Flat_complex fc;
  fc.points = {{0, 0, 1}, {6, 0, 1}, {6, 6, 1}, {0, 6, 1}, {2, 2, 1}, {2, 4, 1}, {4, 4, 1}, {4, 2, 1}, {5, 1, 1}};
  fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}}}};
  if (with_loop) fc.loops = {8};
  return fc;
}

struct Named_complex {
  std::string name;
  std::function<void(SNC_structure&)> add;
};

// The complexes whose text must survive writing and reading unchanged.
inline const std::vector<Named_complex>& sample_complexes() {
  static const std::vector<Named_complex> samples = {
      {"cube", [](SNC_structure& S) { add_closed_surface(S, box_surface({0, 0, 0}, {2, 2, 2})); }},
      {"cube_with_cavity",
       [](SNC_structure& S) {
         add_closed_surface(S, joined(box_surface({0, 0, 0}, {6, 6, 6}),
                                      box_surface({2, 2, 2}, {4, 4, 4}, true)));
       }},
      {"facet_with_hole", [](SNC_structure& S) { add_flat_complex(S, holed_square(false)); }},
      {"vertex_in_facet", [](SNC_structure& S) { add_flat_complex(S, holed_square(true)); }},
      {"isolated_vertex", [](SNC_structure& S) { add_isolated_vertex(S, {1, 2, 3}); }},
      {"isolated_edge", [](SNC_structure& S) { add_isolated_edge(S, {0, 0, 0}, {3, 1, 2}); }},
      {"two_cubes_and_an_edge",
       [](SNC_structure& S) {
         add_closed_surface(S, joined(box_surface({0, 0, 0}, {1, 1, 1}),
                                      box_surface({3, 0, 0}, {4, 2, 1})));
         add_isolated_edge(S, {-2, 5, 5}, {-1, 5, 7});
       }},
  };
  return samples;
}

inline std::string dump(SNC_structure& S) {
  std::ostringstream out;
  write_nef3(out, S, true);
  return out.str();
}

inline std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace nef3_test
}  // namespace VORM
