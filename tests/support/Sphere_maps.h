#pragma once

// Sphere maps built directly at a new vertex of a structure, for tests and benchmarks.

#include <array>
#include <vector>

#include "Closed_surface.h"
#include "snc/SNC_structure.h"

namespace VORM {
namespace test_support {

// A convex cone over the directions `corners` (counterclockwise seen from outside, so that each
// arc has the cone on its left), its inside marked and its outside not.
inline Vertex_handle cone_map(SNC_structure& S, const std::vector<std::array<long, 3>>& corners) {
  Vertex_handle v = S.new_vertex(Point_3(), false);
  std::vector<SVertex_handle> s;
  for (const auto& c : corners)
    s.push_back(S.new_svertex(v, Point_3(Gmpz(c[0]), Gmpz(c[1]), Gmpz(c[2])), true));
  SFace_handle inside = S.new_sface(v), outside = S.new_sface(v);
  inside->mark = true;
  const std::size_t n = corners.size();
  std::vector<SHalfedge_handle> e;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = corners[i];
    const auto& q = corners[(i + 1) % n];
    SHalfedge_handle x = S.new_shalfedge_pair(v);
    detail::set_pair(x, s[i], s[(i + 1) % n],
                     Great_circle(Gmpz(p[1]) * Gmpz(q[2]) - Gmpz(p[2]) * Gmpz(q[1]),
                                  Gmpz(p[2]) * Gmpz(q[0]) - Gmpz(p[0]) * Gmpz(q[2]),
                                  Gmpz(p[0]) * Gmpz(q[1]) - Gmpz(p[1]) * Gmpz(q[0])),
                     true);
    x->sface = inside;
    x->twin->sface = outside;
    e.push_back(x);
  }
  for (std::size_t i = 0; i < n; ++i) {
    detail::link(e[i], e[(i + 1) % n]);
    detail::link(e[(i + 1) % n]->twin, e[i]->twin);
  }
  S.store_sm_boundary_entry(e[0], inside);
  S.store_sm_boundary_entry(e[0]->twin, outside);
  return v;
}

}  // namespace test_support
}  // namespace VORM
