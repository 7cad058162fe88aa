// The `vis` command's hand-over to the viewer entry, with a stand-in entry in place of the window.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tool/Command_interpreter.h"

namespace VORM {
namespace {

struct Entry_call {
  int calls = 0;
  std::size_t vertices_of_top = 0;
};
// The fake viewer is a plain function with no object to record into, so its calls land here; a
// test clears it before a run it counts.
Entry_call last_call;

int fake_viewer(const Nef_polyhedron_3& top, std::ostream&) {
  ++last_call.calls;
  last_call.vertices_of_top = top.number_of_vertices();
  return 0;
}

// Its status 9 differs from the 2 and 3 of the interpreter's own errors below, so a 9 must come
// from the viewer.
int failing_viewer(const Nef_polyhedron_3&, std::ostream& err) {
  err << "viewer failed\n";
  return 9;
}

struct Outcome {
  int status;
  std::string out, err;
};
// Runs the words as a command line without a program name: the first word is already a command.
// The argv pointers point into the by-value strings, which therefore have to outlive the run.
Outcome run_words(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::ostringstream out, err;
  Command_interpreter interpreter(out, err);
  const int status = interpreter.run(static_cast<int>(argv.size()), argv.data());
  return {status, out.str(), err.str()};
}

TEST(Vis_command, HandsTheTopToTheViewerAndGoesOnOverEveryLaterWord) {
  set_viewer_entry(&fake_viewer);
  last_call = Entry_call{};
  const Outcome empty = run_words({"vis"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "Error: 'vis' on empty stack.\n");
  EXPECT_EQ(last_call.calls, 0);

  last_call = Entry_call{};
  const Outcome shown = run_words({"plane", "1", "0", "0", "0", "vis", "size"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(last_call.calls, 1);
  // A plane has no vertices, and 0 is also the cleared value, so the call count above is what
  // proves the hand-over.
  EXPECT_EQ(last_call.vertices_of_top, 0u);
  EXPECT_EQ(shown.out.rfind("Size of stack = 1\n", 0), 0u) << shown.out;

  // A word that a toolkit would take for its own option is a command word like any other.
  const Outcome option = run_words({"plane", "1", "0", "0", "0", "vis", "-display", ":3", "size"});
  EXPECT_EQ(option.status, 3);
  EXPECT_NE(option.err.find("Error: unkown command '-display'. Try 'help' for help.\n"), std::string::npos)
      << option.err;
  // The final size prints nothing: the unknown word ends the run.
  EXPECT_EQ(option.out, "");

  set_viewer_entry(&failing_viewer);
  const Outcome failed = run_words({"plane", "1", "0", "0", "0", "vis", "size"});
  EXPECT_EQ(failed.status, 9);
  EXPECT_EQ(failed.out, "") << "the run stops at a failing vis";
  // The entry outlasts an interpreter, so it is cleared for later tests.
  set_viewer_entry(nullptr);
}

TEST(Vis_command, WithoutAViewerSaysItIsNotAvailable) {
  set_viewer_entry(nullptr);
  const Outcome r = run_words({"plane", "1", "0", "0", "0", "vis", "size"});
  EXPECT_EQ(r.status, Command_interpreter::not_available_status);
  EXPECT_EQ(r.err, "Error: command 'vis' is not available yet.\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace VORM
