#include "surface/STL_reader.h"

#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kernel/Point_3.h"
#include "surface/Modifier_base.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

constexpr long max_exponent = 400;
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
  // Adds the corner (x, y, z) given as three fractions and returns its vertex index.
  std::size_t corner(const Gmpz num[3], const Gmpz den[3]) {
    // Over the common denominator: X_i = num_i · (W / den_i) with W the product of the
    // denominators, then reduced by the gcd of all four.
    Gmpz w = den[0] * den[1] * den[2];
    Corner_key key{num[0] * den[1] * den[2], num[1] * den[0] * den[2], num[2] * den[0] * den[1], w};
    Gmpz g = gcd(gcd(key[0], key[1]), gcd(key[2], key[3]));
    if (g != 1)
      for (Gmpz& c : key) c /= g;
    const auto [it, inserted] = index_.try_emplace(key, points.size());
    if (inserted) points.push_back(Point_3(key[0], key[1], key[2], key[3]));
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

// base^exponent.
Gmpz power(unsigned long base, unsigned long exponent) {
  mpz_t z;
  mpz_init(z);
  mpz_ui_pow_ui(z, base, exponent);
  Gmpz result(z);
  mpz_clear(z);
  return result;
}

// The exact value of a finite float as numerator / denominator (a power of two).
bool exact_float(float f, Gmpz& num, Gmpz& den) {
  if (!std::isfinite(f)) return false;
  int e = 0;
  const double mantissa = std::frexp(static_cast<double>(f), &e);  // f = mantissa · 2^e
  // 24 bits of mantissa make an integer m with f = m · 2^(e - 24).
  num = Gmpz(static_cast<long>(std::ldexp(mantissa, 24)));
  e -= 24;
  const Gmpz scale = power(2, static_cast<unsigned long>(e < 0 ? -e : e));
  if (e >= 0) {
    num *= scale;
    den = Gmpz(1);
  } else {
    den = scale;
  }
  return true;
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
      Gmpz num[3], den[3];
      for (int k = 0; k < 3; ++k) {
        const float f = std::bit_cast<float>(little_endian_uint32(record + 12 + 12 * c + 4 * k));
        if (!exact_float(f, num[k], den[k])) return false;
      }
      facet.push_back(mesh.corner(num, den));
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
      Gmpz num[3], den[3];
      for (int k = 0; k < 3; ++k)
        if (!read_stl_number(tokens.next(), num[k], den[k])) return false;
      facet.push_back(mesh.corner(num, den));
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

bool read_stl_number(std::string_view s, Gmpz& numerator, Gmpz& denominator) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;
  long scale = 0;  // value = digits · 10^scale
  std::size_t mantissa_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++], ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits += s[i++], ++mantissa_digits, --scale;
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative_exponent = s[i++] == '-';
    long exponent = 0;
    std::size_t exponent_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      exponent = exponent * 10 + (s[i++] - '0');
      ++exponent_digits;
      if (exponent > max_exponent) return false;
    }
    if (exponent_digits == 0) return false;
    scale += negative_exponent ? -exponent : exponent;
  }
  if (i != s.size()) return false;
  Gmpz value;
  if (!Gmpz::from_string(digits, value)) return false;
  const Gmpz factor = power(10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  if (scale >= 0) {
    numerator = value * factor;
    denominator = Gmpz(1);
  } else {
    numerator = value;
    denominator = factor;
  }
  if (negative) numerator = -numerator;
  return true;
}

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
  if (!read || mesh.facets.empty()) return false;
  Build_mesh build(mesh);
  P.delegate(build);
  return build.ok;
}

}  // namespace VORM
