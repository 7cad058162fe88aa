/*
 * Reads the body of an OFF file piece by piece, as the caller asks for it. The constructor reads
 * the header and compares its counts with the bytes left. Then each vertex takes read_vertex,
 * optionally read_normal, and skip_to_next_vertex; each facet takes read_facet_size, one
 * scan_facet_vertex_index per corner, and skip_to_next_facet. Text passes through `token_`, binary
 * through four-byte reads, and `normals_read_` tells the skipping step whether a normal is still
 * in the way. Once the stream has failed, later reads fail as well.
 */
#include "surface/File_scanner_OFF.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "surface/Big_endian_io.h"
#include "surface/Off_stream_skipping.h"
#include "tool/Failure_report.h"

namespace VORM {

namespace {

bool is_space(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Tokens quoted in messages are cut to this many characters.
constexpr std::size_t shown_length = 40;

}  // namespace

File_scanner_OFF::File_scanner_OFF(std::istream& in, bool verbose) : File_header_OFF(verbose), in_(in) {
  in_ >> static_cast<File_header_OFF&>(*this);
  if (!in_.fail()) check_counts_against_input();
}

void File_scanner_OFF::message_head() const {
  std::cerr << " " << std::endl;
  std::cerr << "File_scanner_OFF::" << std::endl;
}

// The first failure is kept: a bad coordinate stays the reason even when skip_to_next_vertex later
// reports that the input ended. Callers pass false for `bad` when the input merely ran out, which
// sets the fail bit alone.
void File_scanner_OFF::record(const Off_read_failure& why, bool bad) {
  in_.setstate(bad ? std::ios::badbit | std::ios::failbit : std::ios::failbit);
  if (failure.ok()) failure = why;
}

// The least number of bytes a body with these counts occupies. ASCII: every number takes at least
// one character and a separator. Binary: four bytes a number, and every facet has its corner count,
// at least three indices and its colour count.
void File_scanner_OFF::check_counts_against_input() {
  std::uint64_t rest = 0;
  if (!in_.eof()) {  // at the end (a header without line end) nothing is left, and tellg would fail
    const std::streampos here = in_.tellg();
    // A stream that cannot tell its position goes unchecked, with `counts_checked_` left as it
    // was.
    if (here == std::streampos(-1)) return;
    in_.seekg(0, std::ios::end);
    const std::streampos end = in_.tellg();
    // A failed seek to the end sets the fail bit, and with it set the seek back to `here` would do
    // nothing.
    in_.clear(in_.rdstate() & ~std::ios::failbit);
    in_.seekg(here);
    if (in_.fail() || end == std::streampos(-1)) {
      in_.clear(in_.rdstate() & ~std::ios::failbit);
      return;
    }
    rest = static_cast<std::uint64_t>(static_cast<std::streamoff>(end - here));
  }
  // Set once the remaining length is known, even if the counts then turn out not to fit.
  counts_checked_ = true;
  const std::uint64_t coordinates = homogeneous ? 4 : 3;
  const std::uint64_t normal_values = normals ? coordinates : 0;
  // The header reader has rejected negative counts, so the conversion keeps the values.
  const std::uint64_t v = static_cast<std::uint64_t>(vertex_count);
  const std::uint64_t f = static_cast<std::uint64_t>(facet_count);
  std::uint64_t least;
  if (binary) {
    least = v * 4 * (coordinates + normal_values + (colors ? 1 : 0)) + f * 4 * 5;
  } else {
    // A facet has at least a corner count and three indices; the last number needs no separator.
    // Four vertices and four facets without normals make 12 + 16 = 28 numbers, so at least 55
    // bytes. The same counts in binary, without colours, need 48 + 80 = 128.
    std::uint64_t numbers = v * (coordinates + normal_values) + f * 4;
    least = numbers == 0 ? 0 : 2 * numbers - 1;
  }
  if (least > rest) {
    record({.kind = Off_read_failure::counts_exceed_input, .value = facet_count, .count = vertex_count});
    off = false;
    if (verbose) {
      message_head();
      std::cerr << "File_scanner_OFF(): input error: " << vertex_count << " vertices and " << facet_count
                << " facets do not fit in the rest of the file." << std::endl;
    }
  }
}

// Leaves the next blank-separated token in `token_`, stopping before a '#', which stays in the
// stream. On false the token tells callers why: empty means the input ended or the stream had
// already failed, "#" means a comment stands where a value was expected. Working on the buffer
// directly bypasses the stream's own bookkeeping, so the end and fail bits are set by hand.
bool File_scanner_OFF::read_token() {
  token_.clear();
  if (!in_.good()) {
    in_.setstate(std::ios::failbit);
    return false;
  }
  std::streambuf* buffer = in_.rdbuf();
  using traits = std::char_traits<char>;
  int c = buffer->sgetc();
  while (c != traits::eof() && is_space(c)) c = buffer->snextc();
  while (c != traits::eof() && !is_space(c) && c != '#') {
    token_.push_back(traits::to_char_type(c));
    c = buffer->snextc();
  }
  if (c == traits::eof()) in_.setstate(std::ios::eofbit);
  if (!token_.empty()) return true;
  in_.setstate(std::ios::failbit);
  if (c == '#') token_.assign(1, '#');
  return false;
}

std::string File_scanner_OFF::shown_token() const {
  std::string shown;
  // Characters outside printable ASCII become '?', so a message cannot carry control bytes from
  // the file.
  for (char c : token_.substr(0, shown_length)) shown.push_back(c >= ' ' && c <= '~' ? c : '?');
  if (token_.size() > shown_length) shown.append(3, '.');
  return shown;
}

// Text goes from the token to a rational without passing through a double, so decimals are not
// rounded on the way. Input that ended and a value that cannot be used are recorded as different
// failures.
bool File_scanner_OFF::read_coordinate(Exact_rational& value, std::int32_t current_vertex) {
  bool ended = false;
  if (binary) {
    float f;
    ended = !read_big_endian_float(in_, f);
    if (!ended && exact_rational_of_double(f, value)) return true;
  } else if (read_token()) {
    if (read_exact_decimal(token_, value) == Decimal_status::exact) return true;
  } else {
    ended = token_.empty();
  }
  if (ended)
    record({.kind = Off_read_failure::ends_in_vertices, .vertex = current_vertex, .count = vertex_count}, false);
  else
    record({.kind = Off_read_failure::unusable_coordinate, .vertex = current_vertex, .token = shown_token()});
  return false;
}

// Used for normals, which are kept as doubles. It marks only the stream as failed;
// skip_to_next_vertex finds that and does the recording.
bool File_scanner_OFF::read_real(double& value) {
  Exact_rational exact;
  if (binary) {
    float f;
    if (!read_big_endian_float(in_, f)) return false;
    value = f;
  } else if (!read_token() || read_exact_decimal(token_, exact) != Decimal_status::exact) {
    in_.setstate(std::ios::failbit);
    return false;
  } else {
    value = nearest_double(exact.numerator, exact.denominator);
  }
  // A binary float can hold an infinity or a NaN.
  if (!std::isfinite(value)) {
    in_.setstate(std::ios::badbit);
    return false;
  }
  return true;
}

bool File_scanner_OFF::read_vertex(Point_3& p, std::int32_t current_vertex) {
  // Binary bytes may happen to equal '#', so comments are skipped in text only, and only ahead of
  // a vertex: a '#' between two coordinates is recorded as an unusable coordinate.
  if (!binary) skip_comment_lines(in_);
  const int n = homogeneous ? 4 : 3;
  for (int k = 0; k < n; ++k)
    if (!read_coordinate(coordinates_[k], current_vertex)) return false;
  const Exact_rational* c = coordinates_;
  if (!homogeneous) {
    p = exact_point(c[0], c[1], c[2]);
    return true;
  }
  if (c[3].numerator.is_zero()) {
    // Weight zero: no point at all.
    record({.kind = Off_read_failure::zero_weight, .vertex = current_vertex});
    return false;
  }
  // The fourth coordinate is the weight. `p` is assigned only after every coordinate has been
  // read, so a failed read leaves it alone.
  p = exact_point(c[0], c[1], c[2], c[3]);
  return true;
}

// Without normals in the file `w` still becomes 1, while `x`, `y` and `z` are not touched.
// `normals_read_` is set only after a complete normal.
void File_scanner_OFF::read_normal(double& x, double& y, double& z, double& w) {
  w = 1;
  if (!normals) return;
  if (!read_real(x) || !read_real(y) || !read_real(z)) return;
  if (homogeneous && !read_real(w)) return;
  normals_read_ = true;
}

void File_scanner_OFF::skip_to_next_vertex(std::int32_t current_vertex) {
  if (!(current_vertex < vertex_count))
    report_assertion_failure("current_vertex < size_of_vertices()", "File_scanner_OFF", 47, nullptr);
  if (normals && !normals_read_) {
    // The skipped normal is not used, so its values need not be numbers.
    int n = homogeneous ? 4 : 3;
    for (int i = 0; i < n && !in_.fail(); ++i) {
      if (binary) {
        float dummy;
        read_big_endian_float(in_, dummy);
      } else {
        read_token();
      }
    }
  }
  // Binary colours are a count from 0 to 4 followed by that many floats, read only to move
  // forward. Text colours are whatever remains on the vertex's line.
  if (colors) {
    if (binary) {
      std::int32_t k = 0;
      if (read_big_endian_int32(in_, k)) {
        if (k < 0 || k > 4) {
          record({.kind = Off_read_failure::vertex_colors, .vertex = current_vertex, .value = k});
          if (verbose) {
            message_head();
            std::cerr << "skip_to_next_vertex(): input error: bad  number of color indices at vertex "
                      << current_vertex << "." << std::endl;
          }
        } else {
          float dummy;
          for (std::int32_t i = 0; i < k && read_big_endian_float(in_, dummy); ++i) {
          }
        }
      }
    } else {
      skip_line_rest(in_);
    }
  }
  // One check for everything since the vertex began, including a failed read_vertex or
  // read_normal. It comes before the reset of `normals_read_`, which is therefore reached only on
  // success.
  if (in_.fail()) {
    if (verbose) {
      message_head();
      std::cerr << "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex "
                << current_vertex << "." << std::endl;
    }
    record({.kind = Off_read_failure::ends_in_vertices, .vertex = current_vertex, .count = vertex_count}, false);
    off = false;
    return;
  }
  normals_read_ = false;
}

// Does not judge the size: 0, 1 or 2 reach the caller as they are. In text any negative number
// arrives as -1.
bool File_scanner_OFF::read_facet_size(std::int32_t& size, std::int32_t current_facet) {
  bool ended = false;
  if (binary) {
    if (read_big_endian_int32(in_, size)) return true;
    ended = true;
  } else {
    skip_comment_lines(in_);
    long long k = 0;
    if (read_token() && read_plain_integer(token_, k)) {
      // Beyond 32 bits a count cannot be backed by the file; the indices run out first.
      size = static_cast<std::int32_t>(std::clamp<long long>(k, -1, std::numeric_limits<std::int32_t>::max()));
      return true;
    }
    ended = token_.empty();
  }
  if (ended)
    record({.kind = Off_read_failure::ends_in_facets, .facet = current_facet, .count = facet_count}, false);
  else
    record({.kind = Off_read_failure::not_a_corner_count, .facet = current_facet, .token = shown_token()});
  in_.setstate(std::ios::failbit);
  return false;
}

void File_scanner_OFF::scan_facet_vertex_index(std::int32_t& index, std::int32_t current_facet) {
  std::int64_t raw = 0;
  bool read = false;
  bool ended = false;
  if (binary) {
    std::int32_t value = 0;
    read = read_big_endian_int32(in_, value);
    raw = value;
    ended = !read;
  } else {
    long long value = 0;
    read = read_token() && read_plain_integer(token_, value);
    raw = value;
    ended = !read && token_.empty();
  }
  if (!read) {
    if (ended)
      record({.kind = Off_read_failure::ends_in_facets, .facet = current_facet, .count = facet_count}, false);
    else
      record({.kind = Off_read_failure::not_an_index, .facet = current_facet, .token = shown_token()});
    in_.setstate(std::ios::failbit);
    if (verbose) {
      message_head();
      std::cerr << "scan_facet_vertex_index(): input error:  cannot read OFF file beyond facet "
                << current_facet << "." << std::endl;
    }
    off = false;
    return;
  }
  // With base 1 and 8 vertices the accepted numbers are 1 to 8, stored as 0 to 7; the failure
  // record quotes the range as the file numbers it. `index` is written only when the number is in
  // range.
  const std::int64_t shifted = raw - index_base;
  if (shifted < 0 || shifted >= vertex_count) {
    record({.kind = Off_read_failure::index_out_of_range,
            .facet = current_facet,
            .value = raw,
            .low = index_base,
            .high = std::int64_t(vertex_count) - 1 + index_base});
    if (verbose) {
      message_head();
      std::cerr << "scan_facet_vertex_index(): input error: facet " << current_facet << ": vertex index "
                << raw << ": is out of range." << std::endl;
    }
    off = false;
    return;
  }
  index = static_cast<std::int32_t>(shifted);
}

void File_scanner_OFF::skip_to_next_facet(std::int32_t current_facet) {
  // In text the rest of the line is dropped whatever it holds, so colours need no parsing and the
  // next facet must start on a new line.
  if (!binary) {
    skip_line_rest(in_);
    return;
  }
  std::int32_t k = 0;
  if (!read_big_endian_int32(in_, k)) return;
  if (k < 0 || k > 4) {
    record({.kind = Off_read_failure::facet_colors, .facet = current_facet, .value = k});
    if (verbose) {
      message_head();
      std::cerr << "skip_to_next_facet(): input error: bad number of color indices at vertex "
                << current_facet << "." << std::endl;
    }
    off = false;
    return;
  }
  float dummy;
  for (std::int32_t i = 0; i < k && read_big_endian_float(in_, dummy); ++i) {
  }
}

}  // namespace VORM
