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
  std::string first_word;
};
Entry_call last_call;

// Stands in for the toolkit: takes its own option "-display X" (two words) out of the words, as
// Qt does, and lowers the count.
int fake_viewer(int& count, char** words, const Nef_polyhedron_3& top, std::ostream&) {
  ++last_call.calls;
  last_call.vertices_of_top = top.number_of_vertices();
  last_call.first_word = words[0];
  int kept = 1;
  for (int i = 1; i < count; ++i) {
    if (std::string(words[i]) == "-display" && i + 1 < count) {
      ++i;
      continue;
    }
    words[kept++] = words[i];
  }
  count = kept;
  return 0;
}

int failing_viewer(int&, char**, const Nef_polyhedron_3&, std::ostream& err) {
  err << "viewer failed\n";
  return 9;
}

struct Outcome {
  int status;
  std::string out, err;
};
Outcome run_words(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::ostringstream out, err;
  Command_interpreter interpreter(out, err);
  const int status = interpreter.run(static_cast<int>(argv.size()), argv.data());
  return {status, out.str(), err.str()};
}

TEST(Vis_command, HandsTheTopAndTheWordsToTheViewerAndGoesOnOverTheShortenedWords) {
  set_viewer_entry(&fake_viewer);
  last_call = Entry_call{};
  const Outcome empty = run_words({"vis"});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "Error: 'vis' on empty stack.\n");
  EXPECT_EQ(last_call.calls, 0);

  last_call = Entry_call{};
  const Outcome shown = run_words({"plane", "1", "0", "0", "0", "vis", "-display", ":3", "size"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(last_call.calls, 1);
  EXPECT_EQ(last_call.first_word, "plane") << "the first word stands where the program name would";
  EXPECT_EQ(last_call.vertices_of_top, 0u);
  // The toolkit took "-display :3"; the loop went on with `size`.
  EXPECT_EQ(shown.out.rfind("Size of stack = 1\n", 0), 0u) << shown.out;

  set_viewer_entry(&failing_viewer);
  const Outcome failed = run_words({"plane", "1", "0", "0", "0", "vis", "size"});
  EXPECT_EQ(failed.status, 9);
  EXPECT_EQ(failed.out, "") << "the run stops at a failing vis";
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
