/*
 * Pins the layout of the usage text: its line count, its first line, the block of added commands,
 * and the one extra newline that printing appends.
 */
#include "tool/Usage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

TEST(Usage, BlankIndentedLinesAndOneMoreEndOfLine) {
  const std::string text(VORM::usage_text());
  // Adding a command line to the text changes this count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  // Searching backwards from position 0 can match only at the start.
  EXPECT_EQ(text.rfind("Usage: polystack [<Options>] <Command> [<Command> ...]\n", 0), 0u);
  // The commands added to the original list follow it, in its format.
  EXPECT_NE(text.find("    reg                    regularization of top polyhedron.\n"
                      "    volume                 prints the exact volume of top.\n"
                      "    loadstl <filename>     loads file in STL format and pushes it on stack.\n"
                      "    savestl <filename>     saves boundary of top in binary STL format.\n"),
            std::string::npos);

  std::ostringstream out;
  VORM::print_usage(out);
  EXPECT_EQ(out.str(), text + "\n");
}

}  // namespace
