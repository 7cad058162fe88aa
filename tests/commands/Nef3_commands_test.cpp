// loadnef3 and dump through the executable, and through the interpreter where the stack must be
// seen after a failure.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Process_run.h"
#include "tool/Command_interpreter.h"

namespace {

const std::string nef3_fixtures = std::string(POLYSTACK_SOURCE_DIR) + "/tests/io/fixtures/";

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `text` to a scratch file of that name and returns its path.
std::string scratch_file(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + "polystack_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using polystack_test::Process_result;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

std::string cannot_read(const std::string& path) {
  return "Error: loadnef3 cannot read nef3 file '" + path + "' correctly.\n";
}

TEST(Nef3_commands, LoadedComplexIsCountedAndDumpedAsItsCanonicalText) {
  const std::string cube = nef3_fixtures + "cube_with_cavity.nef3";
  const polystack_test::Process_result r = run({"loadnef3", cube, "size", "dump"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Size of stack = 1\n"
            "Top: Number of vertices = 16\n"
            "Top: Number of edges    = 24\n"
            "Top: Number of facets   = 12\n"
            "Top: Number of volumes  = 3\n" +
                file_text(cube));
}

TEST(Nef3_commands, DumpOfTheEmptyPolyhedron) {
  const polystack_test::Process_result r = run({"plane", "0", "0", "1", "0", "dump"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "Constructor not available for this Kernel\n");
  EXPECT_EQ(r.out,
            "Selective Nef Complex\nstandard\nvertices   0\nhalfedges  0\nfacets     0\nvolumes    1\n"
            "shalfedges 0\nshalfloops 0\nsfaces     0\n0 { } 0\n/* end Selective Nef complex */\n");
}

TEST(Nef3_commands, RefusedFilesStopTheRunWithStatusFive) {
  const std::string good = file_text(nef3_fixtures + "isolated_edge.nef3");
  struct Case {
    std::string name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"mark_2.nef3", replaced(good, "0 { 0 } 0", "0 { 0 } 2")},
      {"letter.nef3", replaced(good, "0 { 1, 0, 1 0 |", "0 { 1, o, 1 0 |")},
      {"truncated.nef3", good.substr(0, good.size() - 60)},
      {"index_out_of_range.nef3", replaced(good, "0 { 1, 0, 1 0 |", "0 { 1, 0, 1 5 |")},
      {"huge_count.nef3", replaced(good, "sfaces     2", "sfaces     1000000000000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_file(c.name, c.text);
    const polystack_test::Process_result r = run({"loadnef3", path, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, cannot_read(path));
  }
  // Not a file of text at all: a device that never ends cannot be read; a directory opens as a
  // stream but is no file, so neither loader can open it.
  {
    const polystack_test::Process_result r = run({"loadnef3", "/dev/zero", "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, cannot_read("/dev/zero"));
  }
  for (const std::string loader : {"loadnef3", "loadoff"}) {
    const polystack_test::Process_result r = run({loader, testing::TempDir(), "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: " + loader + " cannot open file '" + testing::TempDir() + "'.\n");
  }
  const std::string path = scratch_file("good.nef3", good);
  const polystack_test::Process_result r = run({"loadnef3", path, "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
}

// A failed load pushes nothing and leaves the elements below as they were.
TEST(Nef3_commands, FailedLoadPushesNothing) {
  const std::string good = nef3_fixtures + "cube.nef3";
  const std::string bad = scratch_file("bad.nef3", replaced(file_text(good), "1 { 1 } 1", "1 { 1 } 2"));
  std::ostringstream out, err;
  VORM::Command_interpreter interpreter(out, err);
  std::vector<std::string> words = {"loadnef3", good, "loadnef3", bad};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  EXPECT_EQ(interpreter.run(int(argv.size()), argv.data()), 5);
  EXPECT_EQ(err.str(), cannot_read(bad));
  ASSERT_EQ(interpreter.stack().size(), 1u);
  EXPECT_EQ(interpreter.stack().top().number_of_vertices(), 8u);
  EXPECT_TRUE(interpreter.stack().top().is_valid());
}

// A few damaged files through the executable: each is refused or loads as a valid complex.
TEST(Nef3_commands, DamagedFilesNeverCrashTheProgram) {
  const std::string good = file_text(nef3_fixtures + "cube.nef3");
  std::mt19937 rng(7);
  for (int i = 0; i < 12; ++i) {
    std::string text = good;
    // Overwrite a few characters of the records with digits, signs or blanks.
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(120, text.size() - 1)(rng);
      text[at] = "0123456789- "[std::uniform_int_distribution<int>(0, 11)(rng)];
    }
    const std::string path = scratch_file("damaged_" + std::to_string(i) + ".nef3", text);
    const polystack_test::Process_result r = run({"loadnef3", path, "valid", "0", "0"});
    if (r.exit_status == 0) {
      EXPECT_EQ(r.out, "Top of stack is valid.\n");
    } else {
      EXPECT_EQ(r.exit_status, 5);
      EXPECT_EQ(r.err, cannot_read(path));
    }
  }
}

}  // namespace
