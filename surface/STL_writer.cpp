/*
 * Serialises the surface between marked and unmarked volumes by walking the halffacets, picking
 * one side of each boundary facet, triangulating it and appending fixed-size records. Triangles
 * and their source halffacets are kept in parallel vectors so that each record can take its normal
 * from the facet's plane. The output string is replaced only after all records are complete.
 */
#include "surface/STL_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/Quotient.h"
#include "snc/SNC_navigation.h"
#include "surface/Facet_triangulation.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

using N = SNC_navigation;

// The halffacet to write of a facet between a marked and an unmarked volume, or null.
Halffacet_const_handle outer_side(Halffacet_const_handle f) {
  // Of a halffacet and its twin at most one passes, so a boundary facet is not written twice.
  if (f->volume == nullptr || f->twin == nullptr || f->twin->volume == nullptr) return nullptr;
  return (!f->volume->mark && f->twin->volume->mark) ? f : nullptr;
}

void put_uint32(std::string& out, std::uint32_t u) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}
void put_float(std::string& out, double d) { put_uint32(out, std::bit_cast<std::uint32_t>(static_cast<float>(d))); }

}  // namespace

// To be asked before stl_bytes, which does not test this itself: a facet with equal marks on both
// sides is simply skipped there.
bool has_lower_dimensional_parts(const SNC_structure& S) {
  for (Halffacet_const_handle f : S.halffacets())
    if (f->volume == nullptr || f->twin == nullptr || f->twin->volume == nullptr ||
        f->volume->mark == f->twin->volume->mark)
      return true;
  for (SVertex_const_handle e : S.svertices())
    if (N::is_isolated(e)) return true;
  for (Vertex_const_handle v : S.vertices())
    if (v->svs == S.svertices_end() && !N::has_shalfloop(v)) return true;
  return false;
}

bool stl_bytes(const SNC_structure& S, std::string& result) {
  std::vector<Triangle_3> triangles;
  std::vector<Halffacet_const_handle> owner;  // the halffacet of each triangle, for its normal
  progress::stage("triangulating facets", S.number_of_halffacets());
  std::size_t done = 0;
  for (Halffacet_const_handle f : S.halffacets()) {
    progress::advance(done++);
    if (outer_side(f) == nullptr) continue;
    const std::size_t before = triangles.size();
    if (!triangulate_facet(f, triangles)) return false;
    // Adds one entry per new triangle, keeping owner[t] matched to triangles[t].
    owner.insert(owner.end(), triangles.size() - before, f);
  }
  std::string bytes;
  bytes.reserve(84 + 50 * triangles.size());
  std::string header = "binary STL written by polystack";
  header.resize(80, ' ');
  bytes += header;
  put_uint32(bytes, static_cast<std::uint32_t>(triangles.size()));
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    const Plane_3& h = owner[t]->plane;
    const double a = h.a().to_double(), b = h.b().to_double(), c = h.c().to_double();
    // The plane (0, 0, 5, d) has length 5 and gives the normal (0, 0, 1). Coefficients too large
    // or too small for a double make the length infinite or zero, and a zero normal is written.
    const double length = std::sqrt(a * a + b * b + c * c);
    const bool usable = std::isfinite(length) && length > 0;  // else readers take the corners' order
    put_float(bytes, usable ? a / length : 0.0);
    put_float(bytes, usable ? b / length : 0.0);
    put_float(bytes, usable ? c / length : 0.0);
    for (const Point_3& p : triangles[t])
      for (int k = 0; k < 3; ++k) put_float(bytes, p.cartesian(k).to_double());
    // The attribute word, which completes the record: 12 + 36 + 2 = 50 bytes.
    bytes.push_back(0);
    bytes.push_back(0);
  }
  result = std::move(bytes);
  return true;
}

}  // namespace VORM
