/*
 * Fills the header fields from keys and values, in any order, until "ENDCBP" or a failed stream.
 * Words are taken one at a time, and the key decides how its value is read. A key that is absent
 * leaves its field as it was.
 */
#include "surface/File_header_extended_OFF.h"

#include <iostream>
#include <string>

#include "surface/Off_stream_skipping.h"

namespace VORM {

namespace {

// Longest word kept for a message; longer words are consumed whole but kept only up to here.
constexpr std::size_t max_kept_word = 255;

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one blank-separated word. Fails the stream when no word is left.
bool read_word(std::istream& in, std::string& word) {
  word.clear();
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  in >> std::ws;
  while (in.good()) {
    // The blank after a word stays in the stream, so after "ENDCBP" skip_line_rest still finds
    // that line's own newline.
    int c = in.peek();
    if (c == std::char_traits<char>::eof() || is_blank(c)) break;
    in.get();
    if (word.size() < max_kept_word) word.push_back(static_cast<char>(c));
  }
  if (word.empty()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

// Takes a single character: "10" counts as true, and its "0" is then read as the next word.
bool read_flag(std::istream& in) {
  char c = 0;
  in >> c;
  return !in.fail() && c == '1';
}

}  // namespace

std::istream& operator>>(std::istream& in, File_header_extended_OFF& h) {
  std::string word;
  bool ended = false;
  while (read_word(in, word)) {
    if (word == "ENDCBP") {
      ended = true;
      break;
    }
    // A "#" is passed over only when it stands alone; "#radius" would be an unknown word.
    if (word == "#") continue;
    if (word == "polyhedral_surface") {
      h.polyhedral_surface = read_flag(in);
    } else if (word == "halfedges") {
      in >> h.halfedges;
    } else if (word == "triangulated") {
      h.triangulated = read_flag(in);
    } else if (word == "non_empty_facets") {
      h.non_empty_facets = read_flag(in);
    } else if (word == "terrain") {
      h.terrain = read_flag(in);
    } else if (word == "normalized_to_sphere") {
      h.normalized_to_sphere = read_flag(in);
    } else if (word == "radius") {
      in >> h.radius;
    } else if (word == "rounded") {
      h.rounded = read_flag(in);
    } else if (word == "rounded_bits") {
      in >> h.rounded_bits;
    } else if (h.verbose) {
      std::cerr << "warning: File_header_extended_OFF: unknown key '" << word << "'." << std::endl;
    }
  }
  if (ended) {
    skip_line_rest(in);
    skip_comment_lines(in);
  }
  return in;
}

}  // namespace VORM
