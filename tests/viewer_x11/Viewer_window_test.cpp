// The viewer as a user meets it: the real polystack opens its window on a private Xvfb server,
// the test looks at the window's pixels, drags with the mouse, picks menu items with the keyboard
// and quits, and the run goes on with the next command.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstdlib>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "X_session.h"

namespace polystack_x11_test {
namespace {

using namespace std::chrono_literals;

// The drawing colours of a marked complex.
struct Rgb {
  unsigned char r, g, b;
};
constexpr Rgb facet_colour{249, 215, 44};
constexpr Rgb edge_colour{255, 236, 94};
constexpr Rgb vertex_colour{255, 246, 124};

std::size_t count(const Image& image, Rgb c) { return image.count(c.r, c.g, c.b); }

// The smallest box around the pixels of colour c (all -1 when there is none).
struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
};
Box bounding_box(const Image& image, Rgb c) {
  Box b;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x));
      if (image.rgb[i] != c.r || image.rgb[i + 1] != c.g || image.rgb[i + 2] != c.b) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (b.right < 0 || x > b.right) b.right = x;
      if (b.top < 0) b.top = y;
      b.bottom = y;
    }
  }
  return b;
}

// Polls `done` every 50 ms until it holds or `limit` has passed.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

class Viewer_window : public testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to open the viewer on";
    for (const char* tool : {"xdotool", "import"})
      ASSERT_TRUE(on_path(tool)) << tool << " is missing; scripts/install-deps.sh installs it";
    std::string why;
    ASSERT_TRUE(display_.start(why)) << why;
    char folder[] = "/tmp/polystack-viewer-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    env_ = environment_with({"DISPLAY=" + display_.name(), "XDG_RUNTIME_DIR=" + folder_, without_leak_check()});
  }

  void TearDown() override {
    if (!folder_.empty()) {
      for (const char* f : {"/out.txt", "/err.txt"}) unlink((folder_ + f).c_str());
      rmdir(folder_.c_str());
    }
  }

  Run_result tool(const std::vector<std::string>& argv) { return run(argv, env_, 10s); }

  // The visible windows of the viewer's process: the main window first, then open menus.
  std::vector<std::string> windows() {
    const Run_result r = tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(viewer_.pid())});
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start < r.out.size()) {
      const std::size_t end = r.out.find('\n', start);
      const std::string line = r.out.substr(start, end - start);
      if (!line.empty()) ids.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return ids;
  }

  bool capture(Image& image) {
    const Run_result r = tool({"import", "-window", window_, "-depth", "8", "ppm:-"});
    return r.finished && r.status == 0 && image.read_ppm(r.out);
  }

  // Waits for a picture of the window that satisfies `ok`; the last one taken is left in `image`.
  bool picture(Image& image, const std::function<bool(const Image&)>& ok) {
    return eventually([&] { return capture(image) && ok(image); });
  }

  // Right button in the window, then waits for the menu to show.
  void open_main_menu() {
    ASSERT_TRUE(eventually([&] { return windows().size() == 1; })) << "a menu is still open";
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", window_, "300", "300", "click", "3"}).finished);
    ASSERT_TRUE(eventually([&] { return windows().size() >= 2; })) << "the main menu did not pop up";
  }

  void key(const std::string& name) { ASSERT_EQ(tool({"xdotool", "key", name}).status, 0) << name; }

  // A submenu item: the main menu's mnemonic `letter` opens the submenu on its first item, `downs`
  // presses of Down move to the item, Return chooses it; then waits for the menus to close.
  void choose(const std::string& letter, int downs) {
    ASSERT_NO_FATAL_FAILURE(open_main_menu());
    key(letter);
    ASSERT_TRUE(eventually([&] { return windows().size() >= 3; })) << "submenu " << letter << " did not open";
    for (int i = 0; i < downs; ++i) key("Down");
    key("Return");
    ASSERT_TRUE(eventually([&] { return windows().size() == 1; })) << "the menus did not close";
  }

  // Starts `polystack loadoff|loadnef3 <fixture> vis size` (or with vis twice), the loader chosen
  // by the fixture's suffix, and waits for its window. A fixture with a folder is taken as it is.
  void open_viewer_on(const std::string& fixture, bool twice = false) {
    const std::string file =
        fixture.find('/') != std::string::npos ? fixture : std::string(POLYSTACK_FIXTURE_DIR) + "/" + fixture;
    const bool off = fixture.size() > 4 && fixture.compare(fixture.size() - 4, 4, ".off") == 0;
    std::vector<std::string> argv = {POLYSTACK_EXE, off ? "loadoff" : "loadnef3", file, "vis", "size"};
    if (twice) argv.insert(argv.begin() + 3, "vis");
    ASSERT_TRUE(viewer_.start(argv, env_, folder_ + "/out.txt", folder_ + "/err.txt"));
    ASSERT_NO_FATAL_FAILURE(wait_for_window());
  }

  void wait_for_window() {
    ASSERT_TRUE(eventually([&] { return !windows().empty() || !viewer_.running(); }, 30s))
        << "no viewer window appeared; error stream: " << errors();
    ASSERT_TRUE(viewer_.running()) << errors();
    window_ = windows().front();
  }

  // Quit from the main menu (the window closes).
  void close_window() {
    ASSERT_NO_FATAL_FAILURE(open_main_menu());
    key("q");
  }

  // Quit from the main menu; the run's status.
  int quit() {
    close_window();
    int status = -1;
    EXPECT_TRUE(viewer_.wait(20s, status)) << "the viewer did not end after Quit";
    return status;
  }

  std::string output() { return file_text(folder_ + "/out.txt"); }
  std::string errors() { return file_text(folder_ + "/err.txt"); }

  Virtual_display display_;
  std::string folder_;
  std::vector<std::string> env_;
  Background_process viewer_;
  std::string window_;
};

TEST_F(Viewer_window, CubeShowsItsColoursAndFollowsDragAndMenusThenQuitsIntoTheNextCommand) {
  ASSERT_NO_FATAL_FAILURE(open_viewer_on("cube.off"));

  // The cube seen along z: a facet-coloured square framed by edges with vertices at its corners.
  Image first;
  ASSERT_TRUE(picture(first, [](const Image& i) { return count(i, facet_colour) > 10000; }))
      << "facet colour not found";
  EXPECT_EQ(first.width, 600);
  EXPECT_EQ(first.height, 600);
  EXPECT_GT(count(first, edge_colour), 100u);
  EXPECT_GT(count(first, vertex_colour), 20u);

  // A left-button drag turns the cube: the picture changes, the facets stay.
  ASSERT_EQ(tool({"xdotool", "mousemove", "--window", window_, "300", "300", "mousedown", "1", "mousemove",
                  "--window", window_, "350", "320", "mousemove", "--window", window_, "400", "340", "mouseup",
                  "1"})
                .status,
            0);
  Image turned;
  ASSERT_TRUE(picture(turned, [&](const Image& i) { return !(i == first) && count(i, facet_colour) > 10000; }))
      << "the drag did not change the picture";

  // Render > Skeleton: the facets go, edges and vertices stay.
  ASSERT_NO_FATAL_FAILURE(choose("r", 1));
  Image skeleton;
  ASSERT_TRUE(picture(skeleton, [](const Image& i) { return count(i, facet_colour) == 0; }))
      << "facets still drawn in Skeleton mode";
  EXPECT_GT(count(skeleton, edge_colour), 100u);
  EXPECT_GT(count(skeleton, vertex_colour), 20u);

  // Control > Reset: the cube is seen along z again -- a square centred in the window, 300 pixels
  // wide (the model spans -1 ... 1 of -2 ... 2) -- and stays a skeleton.
  ASSERT_NO_FATAL_FAILURE(choose("c", 0));
  Image reset;
  ASSERT_TRUE(picture(reset, [&](const Image& i) { return !(i == skeleton); })) << "Reset changed nothing";
  EXPECT_EQ(count(reset, facet_colour), 0u);
  const Box edges = bounding_box(reset, edge_colour);
  EXPECT_NEAR(edges.left + edges.right, 600, 2);
  EXPECT_NEAR(edges.top + edges.bottom, 600, 2);
  EXPECT_NEAR(edges.right - edges.left, 300, 8);
  EXPECT_NEAR(edges.bottom - edges.top, 300, 8);

  // Options > Toggle Axes shows the red, green and blue axes; a second toggle hides them again.
  constexpr Rgb red{255, 0, 0};
  ASSERT_NO_FATAL_FAILURE(choose("o", 0));
  Image axes;
  ASSERT_TRUE(picture(axes, [&](const Image& i) { return count(i, red) > 100; })) << "no axes appeared";
  ASSERT_NO_FATAL_FAILURE(choose("o", 0));
  Image again;
  EXPECT_TRUE(picture(again, [&](const Image& i) { return i == reset; })) << "the axes did not go away";

  // Quit closes the window; the run continues with `size`.
  EXPECT_EQ(quit(), 0) << errors();
  EXPECT_EQ(output(),
            "Size of stack = 1\n"
            "Top: Number of vertices = 8\n"
            "Top: Number of edges    = 12\n"
            "Top: Number of facets   = 6\n"
            "Top: Number of volumes  = 2\n");
}

// The number of colours that cover at least `pixels` pixels each, black (the background) aside.
std::size_t colours_covering(const Image& image, std::size_t pixels) {
  std::map<std::uint32_t, std::size_t> area;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    ++area[(std::uint32_t{image.rgb[i]} << 16) | (std::uint32_t{image.rgb[i + 1]} << 8) | image.rgb[i + 2]];
  std::size_t n = 0;
  for (const auto& [colour, count] : area) n += colour != 0 && count >= pixels;
  return n;
}

TEST_F(Viewer_window, ShadedLightsTheFacetsOfASphereAndFlatRestoresTheDrawingColours) {
  ASSERT_NO_FATAL_FAILURE(open_viewer_on(std::string(POLYSTACK_SOURCE_DIR) + "/examples/sphere.off"));
  // Flat (the default): every facet in the one facet colour. The window's very first frame may
  // still be drawn for another size, so the reference is taken after Render > Flat has redrawn it,
  // once the closed menus have left no white pixels behind.
  Image flat;
  ASSERT_TRUE(picture(flat, [](const Image& i) { return count(i, facet_colour) > 10000; })) << "facet colour not found";
  ASSERT_NO_FATAL_FAILURE(choose("r", 3));
  Image previous;
  ASSERT_TRUE(picture(flat, [&](const Image& i) {
    const bool settled = count(i, facet_colour) > 10000 && i.count(255, 255, 255) == 0 && i == previous;
    previous = i;
    return settled;
  })) << "no steady flat picture";

  // Render > Shaded: the facets turn away from the light by different angles, so the sphere shows
  // many shades instead of one colour; edges and vertices keep their colours.
  ASSERT_NO_FATAL_FAILURE(choose("r", 2));
  Image shaded;
  ASSERT_TRUE(picture(shaded, [](const Image& i) { return count(i, facet_colour) < 1000; }))
      << "the facets are still drawn flat";
  EXPECT_GE(colours_covering(shaded, 50), 12u) << "too few facet shades";
  EXPECT_GT(count(shaded, edge_colour), 1000u);

  // Render > Flat: exactly the first picture again.
  ASSERT_NO_FATAL_FAILURE(choose("r", 3));
  Image again;
  EXPECT_TRUE(picture(again, [&](const Image& i) { return i == flat; })) << "Flat did not restore the drawing";
  EXPECT_EQ(colours_covering(flat, 50), colours_covering(again, 50));
  EXPECT_EQ(quit(), 0) << errors();
}

TEST_F(Viewer_window, FacetsTheTessellatorRejectsAreLeftOutAndFailTheRunAfterTheWindowCloses) {
  // The unit cube scaled by 10^200: exact and valid, but its doubles are beyond what the
  // tessellator accepts.
  ASSERT_NO_FATAL_FAILURE(open_viewer_on("huge_cube.nef3"));
  Image image;
  ASSERT_TRUE(capture(image));
  EXPECT_EQ(count(image, facet_colour), 0u);
  EXPECT_EQ(quit(), 8);
  std::string expected_errors;
  for (int i = 0; i < 6; ++i) expected_errors += "Tessellation Error: a coordinate is too large\n";
  expected_errors += "Error: vis left out 6 facet(s) that could not be tessellated.\n";
  EXPECT_EQ(errors(), expected_errors);
  EXPECT_EQ(output(), "") << "the run went on after vis failed";
}

TEST_F(Viewer_window, SecondVisOpensANewWindowAfterTheServerResetForTheFirstOnesLeaving) {
  ASSERT_NO_FATAL_FAILURE(open_viewer_on("cube.nef3", true));
  // The first window shows a skeleton, so that the second, which shows facets, is told apart.
  ASSERT_NO_FATAL_FAILURE(choose("r", 1));
  ASSERT_NO_FATAL_FAILURE(close_window());
  // The first application object is gone with its connection; the server resets, and the second
  // vis connects once it is back.
  Image image;
  ASSERT_TRUE(eventually(
      [&] {
        const std::vector<std::string> w = windows();
        if (w.empty()) return !viewer_.running();
        window_ = w.front();
        return capture(image) && count(image, facet_colour) > 10000;
      },
      30s))
      << "no second window; error stream: " << errors();
  ASSERT_TRUE(viewer_.running()) << errors();
  EXPECT_EQ(quit(), 0) << errors();
  EXPECT_EQ(output().rfind("Size of stack = 1\n", 0), 0u) << output();
}

// The command words stay the interpreter's: a file named like a toolkit option is loaded and the
// words after vis run, a toolkit option after vis is an unknown command, the window is titled
// "polystack" whatever the first word, and the toolkit's note that XDG_RUNTIME_DIR is not set
// (which every run as root gets) stays off the error stream.
TEST_F(Viewer_window, CommandWordsAreNeverTakenAsToolkitOptions) {
  const std::string solid = folder_ + "/-reverse";
  {
    std::ofstream copy(solid);
    copy << file_text(std::string(POLYSTACK_FIXTURE_DIR) + "/cube.off");
  }
  env_ = environment_with({"DISPLAY=" + display_.name(), "XDG_RUNTIME_DIR=", without_leak_check()});
  // Runs polystack in the scratch folder, where the words name its files as they stand.
  auto start_in_folder = [&](const std::string& words) {
    const std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$1\" " + words, folder_, POLYSTACK_EXE};
    ASSERT_TRUE(viewer_.start(argv, env_, folder_ + "/out.txt", folder_ + "/err.txt"));
    ASSERT_NO_FATAL_FAILURE(wait_for_window());
  };
  auto title = [&](const std::string& window) { return tool({"xdotool", "getwindowname", window}).out; };

  ASSERT_NO_FATAL_FAILURE(start_in_folder("loadoff -reverse vis saveoff out.off size stats"));
  EXPECT_EQ(title(window_), "polystack\n");
  ASSERT_NO_FATAL_FAILURE(open_main_menu());
  for (const std::string& w : windows()) EXPECT_EQ(title(w), "polystack\n") << "window " << w;
  key("Escape");
  EXPECT_EQ(quit(), 0) << errors();
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(output(),
            "Size of stack = 1\n"
            "Top: Number of vertices = 8\n"
            "Top: Number of edges    = 12\n"
            "Top: Number of facets   = 6\n"
            "Top: Number of volumes  = 2\n"
            "Number of Vertices 8\n"
            "Number of Facets 6\n");
  EXPECT_EQ(file_text(folder_ + "/out.off").rfind("OFF\n", 0), 0u) << "saveoff after vis wrote no OFF file";

  ASSERT_NO_FATAL_FAILURE(start_in_folder("loadoff -reverse vis -qwindowtitle X size"));
  EXPECT_EQ(title(window_), "polystack\n");
  EXPECT_EQ(quit(), 3);
  EXPECT_EQ(errors(), "Error: unkown command '-qwindowtitle'. Try 'help' for help.\n");
  EXPECT_EQ(output(), "");
  unlink(solid.c_str());
  unlink((folder_ + "/out.off").c_str());
}

// A platform that draws into memory or nowhere has no window to close: vis refuses at once
// instead of waiting for ever, even with a display at hand.
TEST_F(Viewer_window, PlatformsThatShowNoWindowAreRefused) {
  const std::string cube = std::string(POLYSTACK_FIXTURE_DIR) + "/cube.off";
  for (const char* platform : {"offscreen", "minimal"}) {
    SCOPED_TRACE(platform);
    const Run_result r = run({POLYSTACK_EXE, "loadoff", cube, "vis", "size"},
                             environment_with({"DISPLAY=" + display_.name(), "XDG_RUNTIME_DIR=" + folder_,
                                               without_leak_check(), std::string("QT_QPA_PLATFORM=") + platform}),
                             30s);
    ASSERT_TRUE(r.finished) << "vis waited for a window that cannot be closed";
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_EQ(r.err, std::string("Error: vis cannot open a window: the toolkit's platform '") + platform +
                         "' shows none.\n");
    EXPECT_EQ(r.out, "");
  }
}

// Needs no X server: the viewer must find out that there is none.
TEST(Viewer_without_display, VisFailsCleanlyAndStopsTheRun) {
  const std::string cube = std::string(POLYSTACK_FIXTURE_DIR) + "/cube.nef3";
  struct Case {
    const char* name;
    std::string display;
  };
  // A display number no server uses, and an empty DISPLAY.
  const Case cases[] = {{"no server on the display", "DISPLAY=:4711"}, {"no DISPLAY", "DISPLAY="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run_result r = run({POLYSTACK_EXE, "loadnef3", cube, "vis", "size"},
                             environment_with({c.display}), 30s);
    ASSERT_TRUE(r.finished) << "vis hung without a display";
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_NE(r.err.find("Error: vis cannot open a window: no usable display"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "the run went on after the failed vis";
  }
}

}  // namespace
}  // namespace polystack_x11_test
