/*
 * Reads an OFF or SKEL header from front to back and accepts it only after checking the counts.
 * Leading comment lines come first, and a key block among them is handed to the reader of the base
 * class; then the first word decides between a keyword and bare counts. `first_value` carries the
 * first number, a vertex count or a dimension, to the common code that reads the rest. `off` stays
 * false until the last step, so every early return leaves it false.
 */
#include "surface/File_header_OFF.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "surface/Big_endian_io.h"
#include "surface/Off_stream_skipping.h"

namespace VORM {

namespace {

// Keywords are read up to this many characters.
constexpr std::size_t max_keyword = 41;

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Appends the alphanumeric characters that follow directly, while the word is shorter than the limit.
void read_alnum_rest(std::istream& in, std::string& word) {
  // Peeking leaves the character that ends the word in the stream, where the caller can still see
  // a newline.
  while (word.size() < max_keyword && in.good() && is_alnum(in.peek()))
    word.push_back(static_cast<char>(in.get()));
}

// The decimal value of a whole word: optional sign and at least one digit, within 32 bits.
bool parse_count(const std::string& word, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) return false;
  std::int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (!is_digit(word[i])) return false;
    v = v * 10 + (word[i] - '0');
    // Checking after each digit keeps `v` far from the 64-bit limit however long the word is. The
    // extra 1 lets 2147483648 through the loop, so "-2147483648" parses while the same digits
    // without a minus fail the check below.
    if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

void wrong_format(std::istream& in, File_header_OFF& h, const char* text,
                  Off_read_failure::Kind why = Off_read_failure::not_off) {
  in.setstate(std::ios::badbit);
  h.failure.kind = why;
  if (h.verbose) {
    std::cerr << " " << std::endl;
    std::cerr << text << std::endl;
  }
}

// Callers ignore the result: once one read fails the later ones fail too, and a single `in.fail()`
// test after the counts catches it.
bool read_count(std::istream& in, bool binary, std::int32_t& value) {
  if (binary) return read_big_endian_int32(in, value);
  return static_cast<bool>(in >> value);
}

}  // namespace

std::istream& operator>>(std::istream& in, File_header_OFF& h) {
  h.off = false;
  h.failure = Off_read_failure();

  // Leading comments, and the extended key block in a comment that starts with "#CBP".
  char c = 0;
  while (in >> c && c == '#') {
    int ch = in.get();
    if (ch == 'C') {
      ch = in.get();
      if (ch == 'B') {
        ch = in.get();
        if (ch == 'P') {
          in >> static_cast<File_header_extended_OFF&>(h);
          continue;
        }
      }
    }
    // An empty comment has already used up its newline; skipping again would lose the next line,
    // perhaps the keyword.
    if (ch != '\n') skip_line_rest(in);
  }
  if (in.fail()) {
    h.failure.kind = Off_read_failure::no_header;
    return in;
  }

  h.skel = false;
  h.binary = false;
  h.index_base = 1;
  h.colors = h.normals = h.homogeneous = h.has_dimension = false;
  h.dimension = 3;

  std::string keyword(1, c);
  read_alnum_rest(in, keyword);

  std::int32_t first_value = 0;
  // A leading '4' may be a prefix or a digit, so the second character decides: "4OFF" is a
  // keyword, while "42" and a lone "4" are counts.
  if (keyword.size() < 2 || (is_digit(keyword[0]) && keyword[0] != '4') || is_digit(keyword[1])) {
    // No keyword: the word is the vertex count.
    if (!parse_count(keyword, first_value)) {
      wrong_format(in, h, "error: File_header_OFF: wrong format: neither OFF nor SKEL.");
      return in;
    }
  } else {
    h.index_base = 0;
    // The prefixes in their fixed order, each at most once.
    std::size_t i = 0;
    auto prefix = [&](char p) {
      bool found = i < keyword.size() && keyword[i] == p;
      if (found) ++i;
      return found;
    };
    // Each call moves `i` past its letter: "CNOFF" leaves "OFF", but "NCOFF" leaves "COFF" and is
    // rejected below.
    h.colors = prefix('C');
    h.normals = prefix('N');
    h.homogeneous = prefix('4');
    h.has_dimension = prefix('n');
    std::string rest = keyword.substr(i);
    if (rest == "SKEL") {
      h.skel = true;
    } else if (rest != "OFF") {
      wrong_format(in, h, "error: File_header_OFF: wrong format: neither OFF nor SKEL.");
      return in;
    }
    skip_comment_lines(in);
    int ch = in.get();
    if (is_digit(ch)) {
      in.unget();
      in >> first_value;
    } else {
      std::string second(1, static_cast<char>(ch));
      int end = 0;
      if (ch != std::char_traits<char>::eof()) {
        read_alnum_rest(in, second);
        // Binary counts start right after the newline. `end` records whether this get() took it,
        // because skipping a line after that would swallow count bytes.
        if (second.size() < max_keyword) end = in.get();
      }
      if (ch == std::char_traits<char>::eof() || second != "BINARY") {
        wrong_format(in, h, "error: File_header_OFF(): wrong format: neither OFF nor SKEL.");
        return in;
      }
      h.binary = true;
      if (end != '\n') skip_line_rest(in);
    }
  }

  // The counts.
  std::int32_t edges = 0;
  // A text header has its first number by now, a binary one does not.
  if (h.binary) read_count(in, true, first_value);
  if (h.has_dimension) {
    h.dimension = first_value;
    read_count(in, h.binary, h.vertex_count);
  } else {
    h.vertex_count = first_value;
  }
  read_count(in, h.binary, h.facet_count);
  if (!h.skel) read_count(in, h.binary, edges);
  // This matters only without a keyword: "8 6 12" keeps base 1, "8 6 0" gets base 0.
  if (edges == 0) h.index_base = 0;

  if (in.fail()) {
    wrong_format(in, h, "error: File_header_OFF(): File contains <= 0 vertices or < 0 facets.",
                 Off_read_failure::unreadable_counts);
    return in;
  }
  // No vertices and no facets is the empty surface; facets need vertices.
  if (h.vertex_count < 0 || h.facet_count < 0 || (h.vertex_count == 0 && h.facet_count > 0)) {
    wrong_format(in, h, "error: File_header_OFF(): File contains <= 0 vertices or < 0 facets.",
                 Off_read_failure::unusable_counts);
    h.failure.count = h.vertex_count;
    h.failure.value = h.facet_count;
    return in;
  }
  if (h.dimension != 3) {
    // Only three-dimensional vertices can be read; other dimensions would be misread.
    wrong_format(in, h, "error: File_header_OFF(): wrong format: dimension is not 3.",
                 Off_read_failure::wrong_dimension);
    h.failure.value = h.dimension;
    return in;
  }

  // Capacity hint for the halfedges, unless the key block gave one.
  if (h.halfedges == 0) {
    // A closed surface of genus 0 has V + F - 2 edges, hence 2 * items - 4 halfedges. A hint below
    // that, above the estimate or equal to zero gives way to the estimate. A cube (8, 6, 12) gives
    // 24, which is kept; with an edge count of 0 it gets 2.1 * 24, cut to 50.
    const std::int64_t items = std::int64_t(h.vertex_count) + h.facet_count;
    const double estimate = 2.1 * static_cast<double>(items + 10);
    const double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    std::int64_t hint = 2 * std::int64_t(edges);
    if (hint == 0 || static_cast<double>(hint) > estimate || hint < 2 * items - 4)
      hint = estimate >= limit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int64_t>(estimate);
    h.halfedges = static_cast<std::int32_t>(hint);
  }
  // `off` is false after a good SKEL header too; there the stream state tells success from
  // failure.
  h.off = !h.skel;
  return in;
}

}  // namespace VORM
