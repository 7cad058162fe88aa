#include "surface/Off_stream_skipping.h"

#include <streambuf>

namespace VORM {

namespace {

using traits = std::char_traits<char>;

// The C locale's white space, which the streams here use.
bool is_space(int c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Consumes characters up to and including the next line feed from c, the buffer's current
// character on; marks the end of the stream. Returns the character after the line feed.
int skip_past_line_feed(std::istream& in, std::streambuf* buffer, int c) {
  while (c != traits::eof() && c != '\n') c = buffer->snextc();
  if (c == traits::eof()) {
    in.setstate(std::ios::eofbit);
    return c;
  }
  return buffer->snextc();
}

}  // namespace

// Both work on the stream buffer directly, character by character, as `std::ws` and `ignore` would
// (the stream is marked at its end, never failed), without their per-call guards and locale look-ups:
// a text OFF file skips this way once per vertex and per facet.
std::istream& skip_comment_lines(std::istream& in) {
  if (!in.good()) return in;
  std::streambuf* buffer = in.rdbuf();
  int c = buffer->sgetc();
  for (;;) {
    while (c != traits::eof() && is_space(c)) c = buffer->snextc();
    if (c == traits::eof()) {
      in.setstate(std::ios::eofbit);
      return in;
    }
    if (c != '#') return in;
    c = skip_past_line_feed(in, buffer, c);
    if (!in.good()) return in;
  }
}

std::istream& skip_line_rest(std::istream& in) {
  if (!in.good()) return in;
  std::streambuf* buffer = in.rdbuf();
  skip_past_line_feed(in, buffer, buffer->sgetc());
  return in;
}

}  // namespace VORM
