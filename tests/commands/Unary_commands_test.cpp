// compl, int, clos, bnd and reg through the executable, on complexes loaded from nef3 files:
// solids, a solid with a cavity, solids with dangling or separate lower-dimensional parts, and an
// open set. Results are compared as canonical dump text (equal complexes dump identically) and
// checked for validity after every operation.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Dump_text.h"
#include "Process_run.h"

namespace {

using namespace polystack_test;
using Words = std::vector<std::string>;

std::string fixture(const std::string& name) { return std::string(POLYSTACK_FIXTURE_DIR) + "/" + name + ".nef3"; }

using polystack_test::Process_result;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

const std::string valid_line = "Top of stack is valid.\n";
const std::string no_plane_constructor = "Constructor not available for this Kernel\n";





// The dump with every record's mark negated.
std::string with_marks_negated(const std::string& dump) {
  std::vector<std::string> lines = lines_of(dump);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= first_record && i + 1 < lines.size()) lines[i].back() = lines[i].back() == '1' ? '0' : '1';
    text += lines[i] + "\n";
  }
  return text;
}

std::string all(char mark, std::size_t n) { return std::string(n, mark); }

// A start (the words that push one polyhedron) and the unary commands applied to it.
struct Pipeline {
  Words start;
  Words ops;
};

Words load(const std::string& name) { return {"loadnef3", fixture(name)}; }
const Words empty_set = {"plane", "0", "0", "1", "0"};

// Runs the start, every operation followed by `valid 0 0`, then `dump`; checks that the run
// succeeds and every result is valid, and returns the dump.
std::string result_of(const Pipeline& r) {
  Words words = r.start;
  for (const std::string& op : r.ops) words.insert(words.end(), {op, "valid", "0", "0"});
  words.push_back("dump");
  const polystack_test::Process_result p = run(words);
  EXPECT_EQ(p.exit_status, 0);
  EXPECT_EQ(p.err, r.start.front() == "plane" ? no_plane_constructor : "");
  std::string valid_lines;
  for (std::size_t i = 0; i < r.ops.size(); ++i) valid_lines += valid_line;
  EXPECT_EQ(p.out.substr(0, valid_lines.size()), valid_lines);
  return p.out.substr(std::min(valid_lines.size(), p.out.size()));
}

std::string describe(const Pipeline& r) {
  std::string s;
  for (const std::string& w : r.start) s += (s.empty() ? "" : " ") + w.substr(w.find_last_of('/') + 1);
  for (const std::string& w : r.ops) s += " " + w;
  return s;
}

const std::vector<std::string> fixture_names = {"unit_cube",
                                                "cube_with_cavity",
                                                "cube_with_dangling_edge",
                                                "cube_with_dangling_facet",
                                                "cube_isolated_vertex_and_edge",
                                                "open_unit_cube"};

// Every fixture is a valid complex in canonical form: loading and dumping gives its text back.
TEST(Unary_commands, FixturesLoadAsValidCanonicalComplexes) {
  struct Case {
    std::string name;
    int vertices, edges, facets, volumes;
  };
  const std::vector<Case> cases = {
      {"unit_cube", 8, 12, 6, 2},
      {"cube_with_cavity", 16, 24, 12, 3},
      {"cube_with_dangling_edge", 9, 13, 6, 2},
      {"cube_with_dangling_facet", 9, 14, 7, 2},
      {"cube_isolated_vertex_and_edge", 11, 13, 6, 2},
      {"open_unit_cube", 8, 12, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const polystack_test::Process_result r = run({"loadnef3", fixture(c.name), "valid", "0", "0", "size", "dump"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, valid_line + size_report(1, c.vertices, c.edges, c.facets, c.volumes) + file_text(fixture(c.name)));
  }
}

// Complement negates every mark and keeps every item, so its dump is the input's with every
// mark negated; twice it gives the input back.
TEST(Unary_commands, ComplementNegatesEveryMarkAndKeepsEveryItem) {
  for (const std::string& name : fixture_names) {
    SCOPED_TRACE(name);
    const std::string original = file_text(fixture(name));
    EXPECT_EQ(result_of({load(name), {"compl"}}), with_marks_negated(original));
    EXPECT_EQ(result_of({load(name), {"compl", "compl"}}), original);
  }
  // The complement of the empty polyhedron is all space: no items but its one volume, marked.
  const polystack_test::Process_result r = run({"plane", "0", "0", "1", "0", "compl", "valid", "0", "0", "size", "dump"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, no_plane_constructor);
  EXPECT_EQ(r.out, valid_line + size_report(1, 0, 0, 0, 1) + empty_dump(true));
  EXPECT_EQ(result_of({empty_set, {"compl", "compl"}}), empty_dump(false));
}

// Interior unmarks vertices, edges and facets and keeps the volumes' and sfaces' marks; boundary
// marks vertices, edges and facets and unmarks sfaces and volumes. Here nothing becomes
// redundant, so every item stays.
TEST(Unary_commands, InteriorAndBoundaryRewriteTheMarks) {
  const std::array<std::string, 7> cube = marks_of(file_text(fixture("unit_cube")));
  ASSERT_EQ(cube[volumes], "01");

  const std::array<std::string, 7> inside = marks_of(result_of({load("unit_cube"), {"int"}}));
  EXPECT_EQ(inside[vertices], all('0', 8));
  EXPECT_EQ(inside[svertices], all('0', 24));
  EXPECT_EQ(inside[halffacets], all('0', 12));
  EXPECT_EQ(inside[shalfedges], all('0', 48));
  EXPECT_EQ(inside[volumes], "01");
  EXPECT_EQ(inside[sfaces], cube[sfaces]);

  for (const std::string& name : {std::string("unit_cube"), std::string("cube_with_dangling_facet")}) {
    SCOPED_TRACE(name);
    const std::array<std::string, 7> original = marks_of(file_text(fixture(name)));
    const std::array<std::string, 7> surface = marks_of(result_of({load(name), {"bnd"}}));
    for (Kind k : {vertices, svertices, halffacets, shalfedges})
      EXPECT_EQ(surface[k], all('1', original[k].size())) << "kind " << k;
    EXPECT_EQ(surface[volumes], "00");
    EXPECT_EQ(surface[sfaces], all('0', original[sfaces].size()));
  }
}

// Pairs of runs whose results must be the same complex, compared as dump text.
TEST(Unary_commands, ResultsAreTheExpectedComplexes) {
  struct Case {
    Pipeline actual, expected;
  };
  const Pipeline cube{load("unit_cube"), {}};
  const Pipeline open{load("open_unit_cube"), {}};
  const Pipeline cavity{load("cube_with_cavity"), {}};
  const Pipeline empty{empty_set, {}};
  const Pipeline all_space{empty_set, {"compl"}};
  const std::vector<Case> cases = {
      // Regularization drops every part without interior: dangling, separate, or everything.
      {{load("cube_with_dangling_edge"), {"reg"}}, cube},
      {{load("cube_with_dangling_facet"), {"reg"}}, cube},
      {{load("cube_isolated_vertex_and_edge"), {"reg"}}, cube},
      {{load("cube_with_dangling_edge"), {"int", "clos"}}, cube},
      {{load("cube_with_cavity"), {"bnd", "reg"}}, empty},
      // The interior drops them too and opens the solid.
      {{load("cube_with_dangling_facet"), {"int"}}, open},
      {{load("cube_isolated_vertex_and_edge"), {"int"}}, open},
      {{load("unit_cube"), {"int"}}, open},
      // The closure of an open set adds its boundary; so does its regularization.
      {{load("open_unit_cube"), {"clos"}}, cube},
      {{load("open_unit_cube"), {"reg"}}, cube},
      {{load("cube_with_cavity"), {"int", "clos"}}, cavity},
      // Closed sets are their own closure, regular sets their own regularization, open sets
      // their own interior.
      {{load("cube_with_dangling_edge"), {"clos"}}, {load("cube_with_dangling_edge"), {}}},
      {{load("cube_with_dangling_facet"), {"clos"}}, {load("cube_with_dangling_facet"), {}}},
      {{load("cube_isolated_vertex_and_edge"), {"clos"}}, {load("cube_isolated_vertex_and_edge"), {}}},
      {{load("unit_cube"), {"reg"}}, cube},
      {{load("cube_with_cavity"), {"reg"}}, cavity},
      {{load("open_unit_cube"), {"int"}}, open},
      // In the complement the dangling and separate parts are slits and punctures of the outer
      // volume: the closure fills them (and adds the cube's surface), the interior keeps them.
      {{load("cube_with_dangling_facet"), {"compl", "reg"}}, {load("open_unit_cube"), {"compl"}}},
      {{load("cube_with_dangling_edge"), {"compl", "clos"}}, {load("open_unit_cube"), {"compl"}}},
      {{load("cube_isolated_vertex_and_edge"), {"compl", "clos"}}, {load("open_unit_cube"), {"compl"}}},
      {{load("cube_isolated_vertex_and_edge"), {"compl", "int"}}, {load("cube_isolated_vertex_and_edge"), {"compl"}}},
      {{load("cube_with_dangling_facet"), {"compl", "int"}}, {load("cube_with_dangling_facet"), {"compl"}}},
      // An open set, a closed set and their complements share one boundary.
      {{load("open_unit_cube"), {"bnd"}}, {load("unit_cube"), {"bnd"}}},
      {{load("unit_cube"), {"compl", "bnd"}}, {load("unit_cube"), {"bnd"}}},
      // A boundary has no interior: every facet then lies between unmarked volumes.
      {{load("unit_cube"), {"bnd", "int"}}, empty},
      {{load("cube_with_cavity"), {"bnd", "int"}}, empty},
      {{load("cube_with_dangling_facet"), {"bnd", "int"}}, empty},
      // All space is open and closed and has no boundary.
      {{empty_set, {"compl", "int"}}, all_space},
      {{empty_set, {"compl", "clos"}}, all_space},
      {{empty_set, {"compl", "reg"}}, all_space},
      {{empty_set, {"compl", "bnd"}}, empty},
      {{empty_set, {"bnd"}}, empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.actual) + " = " + describe(c.expected));
    EXPECT_EQ(result_of(c.actual), result_of(c.expected));
  }
  // The emptied boundary of a cube is a complex without items.
  const polystack_test::Process_result r = run({"loadnef3", fixture("unit_cube"), "bnd", "int", "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, size_report(1, 0, 0, 0, 1));
}

// A unary command replaces only the top: the entry it was duplicated from keeps its complex,
// also when the operation removes items from its own copy.
TEST(Unary_commands, EntrySharingTheTopIsLeftUnchanged) {
  for (const std::string& name : {std::string("cube_with_dangling_facet"), std::string("open_unit_cube")}) {
    const std::string original = file_text(fixture(name));
    for (const char* op : {"compl", "int", "clos", "bnd", "reg"}) {
      SCOPED_TRACE(name + " " + op);
      const std::string alone = result_of({load(name), {op}});
      const polystack_test::Process_result r =
          run({"loadnef3", fixture(name), "dup", op, "swap", "valid", "0", "0", "size", "dump", "swap", "dump"});
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_EQ(r.err, "");
      const std::vector<std::string> lines = lines_of(r.out);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0] + "\n", valid_line);
      EXPECT_EQ(lines[1], "Size of stack = 2");
      const std::size_t dumps = r.out.find("Selective Nef Complex");
      ASSERT_NE(dumps, std::string::npos);
      EXPECT_EQ(r.out.substr(dumps), original + alone);
    }
  }
}

// The same command line gives byte-identical output on every run.
TEST(Unary_commands, SameCommandLineGivesTheSameOutput) {
  const Words words = {"loadnef3", fixture("cube_with_dangling_facet"), "bnd", "dump", "compl", "dump", "reg", "dump",
                       "loadnef3", fixture("cube_isolated_vertex_and_edge"), "int", "dump", "clos", "dump",
                       "loadnef3", fixture("cube_with_cavity"), "reg", "compl", "dump", "size"};
  const polystack_test::Process_result first = run(words);
  const polystack_test::Process_result second = run(words);
  EXPECT_EQ(first.exit_status, 0);
  EXPECT_EQ(first.err, "");
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

}  // namespace
