#pragma once

// Skipping parts of an OFF text stream.
//
// skip_comment_lines: skips white space; while the next character is '#', skips that line and again
// white space. The first character that is not part of a comment stays in the stream.
// skip_line_rest: consumes characters up to and including the next line feed, or to the end of the
// stream. Neither marks the stream as failed when it reaches the end.

#include <istream>

namespace VORM {

std::istream& skip_comment_lines(std::istream& in);
std::istream& skip_line_rest(std::istream& in);

}  // namespace VORM
