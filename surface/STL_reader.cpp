/*
 * Loads the whole input into memory, decides between binary and ASCII from its length, and
 * collects the triangles in a Mesh before touching the surface. Both readers pass exact
 * coordinates to Mesh::corner, which returns one index for equal points, so facets are plain index
 * lists from there on. Build_mesh then replays points and facets into the incremental builder,
 * points first because the facets refer to them by index. Each stage reports failure as a sentence
 * in a why string, and an empty one after building means success.
 */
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

// The 80-byte header is followed by the 4-byte count. A record is 12 bytes of normal, 36 of
// corners and 2 of attribute.
constexpr std::size_t binary_header = 84;
constexpr std::size_t binary_record = 50;

// A corner in lowest homogeneous terms (weight positive), the key under which equal corners meet.
using Corner_key = std::array<Gmpz, 4>;

// Lexicographic order over the four homogeneous entries. It treats two keys as equal only when all
// four entries agree, which is enough because the keys are in lowest terms.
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
    // The candidate index is the size of points before the insertion, so an index is always the
    // position of its point. Triangles A B C and C B D get the indices 0 1 2 and 2 1 3; a corner
    // seen before adds nothing.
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
  // Each byte is widened to unsigned before shifting, since a promoted int could overflow at 24
  // bits. The bytes 2C 01 00 00 give 44 + 256 = 300, whatever the byte order of the machine.
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}

// "(x, y, z)" with the exact coordinates of p.
std::string point_text(const Point_3& p) {
  std::string text = "(";
  for (int k = 0; k < 3; ++k) {
    if (k > 0) text += ", ";
    Gmpz num = p.homogeneous(k), den = p.hw();
    // The point is in lowest terms only as a whole, so a single coordinate may still share a
    // factor with the weight: in (2, 3, 1, 4) the first one is 2/4 and is reduced to 1/2.
    const Gmpz g = gcd(num, den);
    if (g != 1) {
      num /= g;
      den /= g;
    }
    append_exact_decimal(text, num, den);
  }
  return text + ")";
}

std::string quoted(std::string_view token) {
  constexpr std::size_t longest = 40;
  if (token.size() > longest) return "'" + std::string(token.substr(0, longest)) + "...'";
  return "'" + std::string(token) + "'";
}

// Requires that the caller has matched the count against the length, as read_stl does; the
// reservation and the record addresses below rely on it without further checks.
bool read_binary(const std::string& bytes, Mesh& mesh, std::string& why) {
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
        // Skips the 12 bytes of the normal, then takes 12 bytes per corner and 4 per coordinate:
        // corner 2, coordinate 1 starts at 12 + 24 + 4 = 40. The last two bytes of the record are
        // not read.
        const float f = std::bit_cast<float>(little_endian_uint32(record + 12 + 12 * c + 4 * k));
        // Widening a float to double loses nothing, so the rational is the exact value stored in
        // the file.
        if (!exact_rational_of_double(static_cast<double>(f), x[k])) {
          why = "facet " + std::to_string(t) + ": a coordinate is not a finite number.";
          return false;
        }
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
  // Keeps a reference, and the words it hands out are views into the same text, so the string must
  // outlive both.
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
    // A word that does not match is given back by restoring the position, so callers can try one
    // keyword after another.
    const std::size_t saved = pos_;
    const std::string_view w = next();
    if (equal_ignoring_case(w, keyword)) return true;
    pos_ = saved;
    return false;
  }
  // Only the word is lowered, so the keyword has to be passed in lower case.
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

bool read_ascii(const std::string& text, Mesh& mesh, std::string& why) {
  Tokens tokens(text);
  if (!tokens.keyword("solid")) {
    why = "it is neither binary STL (an 80-byte header, a count n of triangles, 84 + 50 n bytes in "
          "all) nor ASCII STL (beginning with 'solid').";
    return false;
  }
  // The name may hold several words, even keywords, so the rest of the line is dropped unread.
  tokens.skip_line();  // the name
  progress::stage("reading facets");
  std::string at = "facet 0";
  // Consumes the keyword, or explains what stood in its place.
  const auto expect = [&](const char* keyword) {
    if (tokens.keyword(keyword)) return true;
    // The offending word is consumed just to be quoted; callers return at once after a false
    // result, so the lost position does not matter.
    const std::string_view found = tokens.next();
    why = at + ": " + (found.empty() ? std::string("the file ends") : quoted(found) + " stands") + " where '" +
          keyword + "' should follow.";
    return false;
  };
  // At the end of the text this test fails too, and the expectation of 'facet' then reports that
  // the file ends. Text after 'endsolid' is not looked at.
  while (!tokens.keyword("endsolid")) {
    at = "facet " + std::to_string(mesh.facets.size());
    if (!expect("facet") || !expect("normal")) return false;
    // The three words of the normal are skipped whatever they say; only their absence is an error.
    for (int k = 0; k < 3; ++k)
      if (tokens.next().empty()) {
        why = at + ": the file ends in its normal.";
        return false;
      }
    if (!expect("outer") || !expect("loop")) return false;
    std::vector<std::size_t> facet;
    // The number of corners is left open, so a loop with more than three becomes a polygonal
    // facet.
    while (tokens.keyword("vertex")) {
      Exact_rational x[3];
      for (int k = 0; k < 3; ++k) {
        const std::string_view token = tokens.next();
        const Decimal_status status = read_exact_decimal(token, x[k]);
        if (status == Decimal_status::exact) continue;
        why = at + ": " +
              (token.empty() ? std::string("the file ends in a vertex")
               : status == Decimal_status::exponent_too_large
                   ? quoted(token) + " has an exponent beyond " + std::to_string(max_decimal_exponent)
                   : quoted(token) + " is not a decimal number") +
              ".";
        return false;
      }
      facet.push_back(mesh.corner(x));
    }
    if (facet.size() < 3) {
      why = at + " has " + std::to_string(facet.size()) + (facet.size() == 1 ? " corner" : " corners") +
            "; a facet needs at least 3.";
      return false;
    }
    if (!expect("endloop") || !expect("endfacet")) return false;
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
    // Six halfedges per facet is the count for triangles that share no edge: three edges with two
    // halfedges each.
    B.start_surface(mesh_.points.size(), mesh_.facets.size(), 6 * mesh_.facets.size(),
                    Polyhedron_incremental_builder_3::RELATIVE_INDEXING);
    for (const Point_3& p : mesh_.points) B.add_vertex(p);
    for (std::size_t f = 0; f < mesh_.facets.size(); ++f) {
      B.begin_facet();
      for (std::size_t i : mesh_.facets[f]) B.add_vertex_to_facet(i);
      B.close_facet();
      // Checked after each facet, so f is the one that was refused and the message can name it by
      // its number in the file.
      if (B.error()) {
        explain(B.input_error(), f);
        B.discard_additions();
        return;
      }
    }
  }
  std::string why;  // empty unless the builder refused a facet

 private:
  // The builder's fault in the terms of the file: facets in file order, corners as points.
  void explain(const Polyhedron_incremental_builder_3::Input_error& e, std::size_t f) {
    const std::string facet = "facet " + std::to_string(f);
    // Vertex indices in the error equal positions in mesh_.points, because the points were added
    // in that order to fresh relative numbering. Corners can therefore be shown by their
    // coordinates.
    switch (e.kind) {
      case Polyhedron_incremental_builder_3::Input_error::repeated_corner:
        why = facet + " has the corner " + point_text(mesh_.points[e.v]) + " twice.";
        return;
      case Polyhedron_incremental_builder_3::Input_error::shared_halfedge:
        why = facet + " runs from " + point_text(mesh_.points[e.v]) + " to " + point_text(mesh_.points[e.w]) +
              " like a facet before it: facets oriented inconsistently, or more than two at an edge.";
        return;
      case Polyhedron_incremental_builder_3::Input_error::not_a_fan:
        why = "the facets around " + point_text(mesh_.points[e.v]) + " do not form a single fan (" + facet +
              " cannot join them).";
        return;
      default:
        why = facet + " cannot be added to the surface.";
        return;
    }
  }

 private:
  const Mesh& mesh_;
};

}  // namespace

bool read_stl(std::istream& in, Polyhedron_3& P, std::string& why) {
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "it cannot be read.";
    return false;
  }
  Mesh mesh;
  bool read = false;
  // The size test comes first because the count is read from bytes 80 to 83. A count of 2 needs
  // 184 bytes, and (184 - 84) / 50 = 2 confirms it. A binary file whose header happens to begin
  // with 'solid' is still recognised, since the text is not consulted.
  if (bytes.size() >= binary_header &&
      (bytes.size() - binary_header) % binary_record == 0 &&
      little_endian_uint32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80) ==
          (bytes.size() - binary_header) / binary_record)
    read = read_binary(bytes, mesh, why);
  else
    read = read_ascii(bytes, mesh, why);
  if (!read) return false;
  if (mesh.facets.empty()) return true;  // no triangle: the empty surface, around the empty set
  Build_mesh build(mesh);
  P.delegate(build);
  why = build.why;
  return why.empty();
}

}  // namespace VORM
