#include "tool/Usage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

TEST(Usage, ThirtyEightBlankIndentedLinesAndOneMoreEndOfLine) {
  const std::string text(VORM::usage_text());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_EQ(text.rfind("Usage: polystack [<Options>] <Command> [<Command> ...]\n", 0), 0u);
  EXPECT_TRUE(text.ends_with("    reg                    regularization of top polyhedron.\n"));

  std::ostringstream out;
  VORM::print_usage(out);
  EXPECT_EQ(out.str(), text + "\n");
}

}  // namespace
