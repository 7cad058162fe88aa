// volume: the exact volume of the top as a reduced fraction with its decimal value; the stack is
// left as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Process_run.h"

namespace {

std::string example(const std::string& name) { return std::string(POLYSTACK_SOURCE_DIR) + "/examples/" + name; }

TEST(Volume_command, PrintsTheExactVolumeOfTheTop) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"ring with a hole through it", {"loadoff", example("square_ring.off"), "volume"},
       "Volume of top = 8/1 (\u2248 8)\n"},
      {"scaled tetrahedron", {"loadoff", example("tetrahedron.off"), "scale", "1", "3", "volume"},
       "Volume of top = 1/162 (\u2248 0.00617284)\n"},
      {"complement", {"loadoff", example("cube_with_cavity.off"), "compl", "volume"},
       "Volume of top = infinite\n"},
      {"boundary", {"loadoff", example("cube.off"), "bnd", "volume"}, "Volume of top = 0/1 (\u2248 0)\n"},
      // The top is only read: the element below is untouched, the top still the same solid.
      {"stack unchanged",
       {"loadoff", example("cube.off"), "loadoff", example("l_prism.off"), "volume", "pop", "volume", "size"},
       "Volume of top = 3/1 (\u2248 3)\nVolume of top = 1/1 (\u2248 1)\n"
       "Size of stack = 1\nTop: Number of vertices = 8\nTop: Number of edges    = 12\n"
       "Top: Number of facets   = 6\nTop: Number of volumes  = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const polystack_test::Process_result r = polystack_test::run_polystack(c.args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  const polystack_test::Process_result empty = polystack_test::run_polystack({"volume"});
  EXPECT_EQ(empty.exit_status, 2);
  EXPECT_EQ(empty.err, "Error: 'volume' on empty stack.\n");
}

}  // namespace
