#include "surface/Off_stream_skipping.h"

#include <limits>

namespace VORM {

std::istream& skip_comment_lines(std::istream& in) {
  if (!in.good()) return in;
  in >> std::ws;
  while (in.good() && in.peek() == '#') {
    skip_line_rest(in);
    if (in.good()) in >> std::ws;
  }
  return in;
}

std::istream& skip_line_rest(std::istream& in) {
  if (!in.good()) return in;
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return in;
}

}  // namespace VORM
