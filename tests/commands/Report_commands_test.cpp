// The inspection commands (size, stats, bytes, bytes_reduced, valid) and the stack commands on
// real polyhedra, pushed by plane (which yields the empty polyhedron after its message).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Process_run.h"

namespace {

const std::string no_halfspace = "Constructor not available for this Kernel\n";

// The size report of a stack of n empty polyhedra.
std::string size_of_empty(int n) {
  return "Size of stack = " + std::to_string(n) +
         "\n"
         "Top: Number of vertices = 0\n"
         "Top: Number of edges    = 0\n"
         "Top: Number of facets   = 0\n"
         "Top: Number of volumes  = 1\n";
}

// The narration of the validity check of the empty polyhedron at the given level.
std::string empty_narration(const std::string& level) {
  std::string text = "begin VORM::Nef_polyhedron_3<...>::is_valid( verb=true, level = " + level +
                     "):\n"
                     "begin VORM::SNC_decorator<...>::is_valid( verb=true, level = " +
                     level + "):\n";
  for (int i = 0; i < 7; ++i) text += "VORM::SNC_decorator<...>::is_valid(): structure is valid.\n";
  text += "end of VORM::SNC_decorator<...>::is_valid(): structure is valid.\n";
  text += "end of VORM::Nef_polyhedron_3<...>::is_valid(): structure is valid.\n";
  return text;
}

struct Inspection_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

TEST(Inspection_commands, ReportsOnPushedPolyhedra) {
  const Inspection_case cases[] = {
      {"plane then size", {"plane", "1", "0", "0", "0", "size"}, 0, size_of_empty(1), no_halfspace},
      {"zero plane",
       {"plane", "0", "0", "0", "0", "stats"},
       0,
       "Number of Vertices 0\nNumber of Facets 0\n",
       no_halfspace},
      {"bytes", {"plane", "1", "0", "0", "0", "bytes"}, 0, "Top uses 32 bytes\n", no_halfspace},
      {"bytes_reduced",
       {"plane", "1", "0", "0", "0", "bytes_reduced"},
       0,
       "32\nReduced Version of top uses 32 bytes\n",
       no_halfspace},
      {"valid quiet",
       {"plane", "1", "0", "0", "0", "valid", "0", "5"},
       0,
       "Top of stack is valid.\n",
       no_halfspace},
      {"valid verbose",
       {"plane", "1", "0", "0", "0", "valid", "1", "0"},
       0,
       "Top of stack is valid.\n",
       no_halfspace + empty_narration("0")},
      {"valid verbose echoes the level",
       {"plane", "1", "0", "0", "0", "valid", "-1", "12"},
       0,
       "Top of stack is valid.\n",
       no_halfspace + empty_narration("12")},
      {"valid needs two arguments",
       {"plane", "1", "0", "0", "0", "valid", "1"},
       4,
       "",
       no_halfspace + "Error: command 'valid' needs 2 arguments.\n"},
      // Stack commands on real elements.
      {"swapn 3 of three",
       {"plane", "0", "0", "1", "0", "plane", "1", "0", "0", "0", "plane", "0", "1", "0", "0",
        "swapn", "3", "size"},
       0,
       size_of_empty(3),
       no_halfspace + no_halfspace + no_halfspace},
      {"dupn 3 of three",
       {"plane", "0", "0", "1", "0", "plane", "1", "0", "0", "0", "plane", "0", "1", "0", "0",
        "dupn", "3", "size"},
       0,
       size_of_empty(4),
       no_halfspace + no_halfspace + no_halfspace},
      {"swapn 4 of three",
       {"plane", "0", "0", "1", "0", "plane", "1", "0", "0", "0", "plane", "0", "1", "0", "0",
        "swapn", "4", "size"},
       2,
       "",
       no_halfspace + no_halfspace + no_halfspace + "Error: 'swapn' argument out of range.\n"},
      {"dup swap pop",
       {"plane", "1", "0", "0", "0", "dup", "swap", "pop", "size"},
       0,
       size_of_empty(1),
       no_halfspace},
  };
  for (const Inspection_case& c : cases) {
    const polystack_test::Process_result r = polystack_test::run_process(POLYSTACK_EXE, c.args);
    ASSERT_TRUE(r.started) << "cannot start " << POLYSTACK_EXE;
    EXPECT_TRUE(r.exited && !r.timed_out) << c.name;
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

}  // namespace

// Every command that writes to standard output finds out when the output does not go through (a
// full device, a closed stream): the run stops there with status 5 instead of claiming success
// with a cut-off output.
TEST(Standard_output, AFailedWriteStopsTheRunWithStatusFive) {
  const std::string cube = std::string(POLYSTACK_SOURCE_DIR) + "/examples/cube.off";
  const std::string error = "Error: cannot write to standard output.\n";
  const std::vector<std::string> commands[] = {{"dump"}, {"size"}, {"stats"}, {"valid", "0", "0"}};
  for (const char* redirection : {">/dev/full", ">&-"}) {
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(std::string(redirection) + " " + command.front());
      // The shell sets up standard output and becomes polystack; the later loadnef3 would fail
      // with a message of its own if the run went on.
      std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" " + std::string(redirection), POLYSTACK_EXE,
                                       "loadoff", cube};
      args.insert(args.end(), command.begin(), command.end());
      args.insert(args.end(), {"loadnef3", "missing.nef3"});
      const polystack_test::Process_result r = polystack_test::run_process("sh", args);
      ASSERT_TRUE(r.exited);
      EXPECT_EQ(r.exit_status, 5);
      EXPECT_EQ(r.err, error);
    }
  }
  // Commands that write nothing there are not affected by a closed standard output.
  const polystack_test::Process_result quiet =
      polystack_test::run_process("sh", {"-c", "exec \"$0\" \"$@\" >&-", POLYSTACK_EXE, "loadoff", cube, "dup", "pop"});
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.err, "");
}
