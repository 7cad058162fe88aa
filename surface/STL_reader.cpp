#include "surface/STL_reader.h"

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kernel/Exact_decimal.h"
#include "kernel/Point_3.h"
#include "surface/Modifier_base.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

constexpr std::size_t binary_header = 84;
constexpr std::size_t binary_record = 50;

// A corner in lowest homogeneous terms (weight positive), the key under which equal corners meet.
using Corner_key = std::array<Gmpz, 4>;

struct Corner_less {
  bool operator()(const Corner_key& a, const Corner_key& b) const {
    for (int i = 0; i < 4; ++i) {
      const int c = compare(a[i], b[i]);
      if (c != 0) return c < 0;
    }
    return false;
  }
};

// The vertices and facets of the mesh as read, corners merged.
class Mesh {
 public:
  // Adds the corner with the exact coordinates c and returns its vertex index.
  std::size_t corner(const Exact_rational c[3]) {
    const Point_3 p = exact_point(c[0], c[1], c[2]);  // lowest terms: equal corners, equal keys
    const auto [it, inserted] = index_.try_emplace(Corner_key{p.hx(), p.hy(), p.hz(), p.hw()}, points.size());
    if (inserted) points.push_back(p);
    return it->second;
  }

  std::vector<Point_3> points;
  std::vector<std::vector<std::size_t>> facets;

 private:
  std::map<Corner_key, std::size_t, Corner_less> index_;
};

// ---- binary ----------------------------------------------------------------------------------

std::uint32_t little_endian_uint32(const unsigned char* b) {
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}

bool read_binary(const std::string& bytes, Mesh& mesh) {
  const std::size_t n = little_endian_uint32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80);
  mesh.facets.reserve(n);
  progress::stage("reading triangles", n);
  for (std::size_t t = 0; t < n; ++t) {
    progress::advance(t);
    const unsigned char* record =
        reinterpret_cast<const unsigned char*>(bytes.data()) + binary_header + t * binary_record;
    std::vector<std::size_t> facet;
    for (int c = 0; c < 3; ++c) {
      Exact_rational x[3];
      for (int k = 0; k < 3; ++k) {
        const float f = std::bit_cast<float>(little_endian_uint32(record + 12 + 12 * c + 4 * k));
        if (!exact_rational_of_double(static_cast<double>(f), x[k])) return false;
      }
      facet.push_back(mesh.corner(x));
    }
    mesh.facets.push_back(std::move(facet));
  }
  return true;
}

// ---- ASCII -----------------------------------------------------------------------------------

class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {}
  // The next whitespace-separated word, empty at the end.
  std::string_view next() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    return std::string_view(text_).substr(start, pos_ - start);
  }
  void skip_line() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  }
  // True when the next word is `keyword` in any case (and then consumes it).
  bool keyword(const char* keyword) {
    const std::size_t saved = pos_;
    const std::string_view w = next();
    if (equal_ignoring_case(w, keyword)) return true;
    pos_ = saved;
    return false;
  }
  static bool equal_ignoring_case(std::string_view w, const char* keyword) {
    const std::size_t n = std::strlen(keyword);
    if (w.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(w[i])) != keyword[i]) return false;
    return true;
  }

 private:
  static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
  const std::string& text_;
  std::size_t pos_ = 0;
};

bool read_ascii(const std::string& text, Mesh& mesh) {
  Tokens tokens(text);
  if (!tokens.keyword("solid")) return false;
  tokens.skip_line();  // the name
  progress::stage("reading facets");
  while (!tokens.keyword("endsolid")) {
    if (!tokens.keyword("facet") || !tokens.keyword("normal")) return false;
    for (int k = 0; k < 3; ++k)
      if (tokens.next().empty()) return false;
    if (!tokens.keyword("outer") || !tokens.keyword("loop")) return false;
    std::vector<std::size_t> facet;
    while (tokens.keyword("vertex")) {
      Exact_rational x[3];
      for (int k = 0; k < 3; ++k)
        if (read_exact_decimal(tokens.next(), x[k]) != Decimal_status::exact) return false;
      facet.push_back(mesh.corner(x));
    }
    if (facet.size() < 3 || !tokens.keyword("endloop") || !tokens.keyword("endfacet")) return false;
    mesh.facets.push_back(std::move(facet));
    progress::advance(mesh.facets.size());
  }
  return true;
}

// ---- the surface -----------------------------------------------------------------------------

class Build_mesh : public Modifier_base {
 public:
  explicit Build_mesh(const Mesh& mesh) : mesh_(mesh) {}
  void operator()(HalfedgeDS_default& hds) override {
    Polyhedron_incremental_builder_3 B(hds, false);
    B.start_surface(mesh_.points.size(), mesh_.facets.size(), 6 * mesh_.facets.size(),
                    Polyhedron_incremental_builder_3::RELATIVE_INDEXING);
    for (const Point_3& p : mesh_.points) B.add_vertex(p);
    for (const std::vector<std::size_t>& facet : mesh_.facets) {
      if (B.error()) break;
      B.begin_facet();
      for (std::size_t i : facet) B.add_vertex_to_facet(i);
      B.close_facet();
    }
    if (B.error()) {
      B.discard_additions();
      ok = false;
    }
  }
  bool ok = true;

 private:
  const Mesh& mesh_;
};

}  // namespace

bool read_stl(std::istream& in, Polyhedron_3& P) {
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  Mesh mesh;
  bool read = false;
  if (bytes.size() >= binary_header &&
      (bytes.size() - binary_header) % binary_record == 0 &&
      little_endian_uint32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80) ==
          (bytes.size() - binary_header) / binary_record)
    read = read_binary(bytes, mesh);
  else
    read = read_ascii(bytes, mesh);
  if (!read) return false;
  if (mesh.facets.empty()) return true;  // no triangle: the empty surface, around the empty set
  Build_mesh build(mesh);
  P.delegate(build);
  return build.ok;
}

}  // namespace VORM
