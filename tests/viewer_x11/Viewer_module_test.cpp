// Where the real polystack looks for its viewer module, and what vis says when it finds none or
// cannot load it. Needs no X server: under the offscreen platform a loaded module answers with its
// own refusal (status 9), so a run tells whether the module was loaded.

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "X_session.h"

namespace polystack_x11_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A copy of a built file at `to` (a hard link where the file system allows it).
void place(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (ec) fs::copy_file(from, to);
}

TEST(Viewer_module, IsLoadedOnlyFromBesideTheProgramOrItsInstallFolder) {
  char name[] = "polystack-module-XXXXXX";  // in the test's build folder, beside the built files
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path root = fs::absolute(name);
  const fs::path module(POLYSTACK_VIEWER_MODULE);
  const fs::path exe = root / "bin" / "polystack";
  const std::string beside = (root / "bin" / module.filename()).string();
  const std::string installed = (root / "lib" / "polystack" / module.filename()).string();
  const std::string cube = std::string(POLYSTACK_FIXTURE_DIR) + "/cube.off";
  const std::string not_available = "Error: command 'vis' is not available: ";
  const std::string loaded = "Error: vis cannot open a window: the toolkit's platform 'offscreen' shows none.\n";

  struct Case {
    const char* name;
    std::function<void()> lay_out;  // puts files under root (the program is always in root/bin)
    int status;
    std::string err;  // the whole error text, or its start when it ends in "..."
  };
  const Case cases[] = {
      {"installed layout", [&] { place(module, installed); }, 9, loaded},
      {"build layout", [&] { place(module, beside); }, 9, loaded},
      // Copies in the current folder and in a folder of the library search path are never run.
      {"planted modules only",
       [&] {
         place(module, root / module.filename());
         place(module, root / "libs" / module.filename());
       },
       7, not_available + "no viewer module at '" + beside + "' or '" + installed + "'.\n"},
      {"a file that is no library", [&] { std::ofstream(beside) << "not a library\n"; }, 7,
       not_available + "the viewer module '" + beside + "' cannot be loaded: ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    place(POLYSTACK_EXE, exe);
    c.lay_out();
    const std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$1\" loadoff \"$2\" vis size",
                                           root.string(), exe.string(), cube};
    const Run_result r = run(argv,
                             environment_with({"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + root.string(),
                                               "LD_LIBRARY_PATH=" + (root / "libs").string(),
                                               without_leak_check()}),
                             30s);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
      EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << r.err;
    else
      EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << "the run went on after vis failed";
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace polystack_x11_test
