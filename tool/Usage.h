#pragma once
// The usage text of polystack, shown for -h/-help, for no arguments and by the help commands.

#include <ostream>
#include <string_view>

namespace VORM {

// The 38 lines of the usage text, each ended by '\n'.
std::string_view usage_text();

// Writes the usage text followed by one more end of line (an empty line), flushed.
void print_usage(std::ostream& out);

}  // namespace VORM
