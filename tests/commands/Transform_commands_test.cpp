// The transformation commands trans, scale, rotx, roty, rotz through the executable, compared on
// canonical dumps, and through the interpreter where the stack must be seen after a failure.
//
// Inputs are nef3 files written here from complexes synthesised from integer coordinates, so
// that the expected result of an exact transformation is the complex of the mapped coordinates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Process_run.h"
#include "construction/Synthesis.h"
#include "io/Nef3_writer.h"
#include "snc/Nef_polyhedron_3.h"
#include "support/Closed_surface.h"
#include "tool/Command_interpreter.h"

namespace {

using VORM::test_support::Coordinates;
using VORM::test_support::Surface;
using Coordinate_map = std::function<Coordinates(const Coordinates&)>;

const std::string io_fixtures = std::string(POLYSTACK_SOURCE_DIR) + "/tests/io/fixtures/";

using polystack_test::Process_result;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

// Two boxes of different extents, off the origin: no rotation or reflection maps it onto itself.
Surface two_boxes() {
  return VORM::test_support::joined(VORM::test_support::box_surface({0, 1, 2}, {3, 5, 7}),
                                    VORM::test_support::box_surface({5, -2, 0}, {8, 0, 3}));
}

Surface mapped(Surface s, const Coordinate_map& m, bool reverses) {
  for (Coordinates& c : s.points) c = m(c);
  if (reverses)
    for (auto& f : s.facets) f = std::vector<int>(f.rbegin(), f.rend());
  return s;
}

// The synthesised complex of s written as nef3 to a scratch file of that name; returns its path.
std::string nef3_file(const std::string& name, const Surface& s) {
  VORM::Nef_polyhedron_3 p;
  p.reset_to_empty();
  VORM::test_support::add_closed_surface(p.snc(), s);
  VORM::run_synthesis(p.snc(), p.point_locator());
  const std::string path = testing::TempDir() + "polystack_transform_" + name + ".nef3";
  std::ofstream out(path, std::ios::binary);
  VORM::write_nef3(out, p.snc(), true);
  return path;
}

// A tetrahedron with edges of different lengths, as an OFF file of that name (each test writes
// its own, as tests may run at the same time).
std::string tetrahedron_off(const std::string& name = "tetrahedron") {
  const std::string path = testing::TempDir() + "polystack_transform_" + name + ".off";
  std::ofstream(path, std::ios::binary) << "OFF\n4 4 0\n0 0 0\n3 0 0\n0 2 0\n0 0 5\n"
                                           "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
  return path;
}

std::vector<std::string> words(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The dump of a file (OFF or nef3, by its name) after some commands (the status must be 0 and
// nothing reported).
std::string dump_after(const std::string& file, const std::vector<std::string>& commands) {
  const bool off = file.size() > 4 && file.compare(file.size() - 4, 4, ".off") == 0;
  const polystack_test::Process_result r =
      run(words({{off ? "loadoff" : "loadnef3", file}, commands, {"dump"}}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  return r.out;
}

TEST(Transform_commands, GiveTheComplexOfTheMappedCoordinates) {
  const struct {
    const char* name;
    std::vector<std::string> commands;
    Coordinate_map m;
    bool reverses;
  } cases[] = {
      {"trans", {"trans", "1", "2", "3", "1"},
       [](const Coordinates& c) { return Coordinates{c[0] + 1, c[1] + 2, c[2] + 3}; }, false},
      {"trans_weight", {"trans", "2", "-4", "6", "-2"},
       [](const Coordinates& c) { return Coordinates{c[0] - 1, c[1] + 2, c[2] - 3}; }, false},
      {"scale_up", {"scale", "2", "1"},
       [](const Coordinates& c) { return Coordinates{2 * c[0], 2 * c[1], 2 * c[2]}; }, false},
      {"scale_reflect", {"scale", "-1", "1"},
       [](const Coordinates& c) { return Coordinates{-c[0], -c[1], -c[2]}; }, true},
      {"scale_negative_denominator", {"scale", "3", "-1"},
       [](const Coordinates& c) { return Coordinates{-3 * c[0], -3 * c[1], -3 * c[2]}; }, true},
      // A positive angle turns y towards z (rotx), z towards x (roty), x towards y (rotz).
      {"rotx", {"rotx", "90"}, [](const Coordinates& c) { return Coordinates{c[0], -c[2], c[1]}; },
       false},
      {"roty", {"roty", "90"}, [](const Coordinates& c) { return Coordinates{c[2], c[1], -c[0]}; },
       false},
      {"rotz", {"rotz", "90"}, [](const Coordinates& c) { return Coordinates{-c[1], c[0], c[2]}; },
       false},
      {"rotz_180", {"rotz", "180"},
       [](const Coordinates& c) { return Coordinates{-c[0], -c[1], c[2]}; }, false},
      {"rotz_minus_90", {"rotz", "-90.0"},
       [](const Coordinates& c) { return Coordinates{c[1], -c[0], c[2]}; }, false},
      {"rotx_270_word", {"rotx", "270degrees"},
       [](const Coordinates& c) { return Coordinates{c[0], c[2], -c[1]}; }, false},
  };
  const std::string input = nef3_file("input", two_boxes());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = nef3_file(c.name, mapped(two_boxes(), c.m, c.reverses));
    EXPECT_EQ(dump_after(input, c.commands), dump_after(expected, {}));
  }
}

// Command sequences that compose to the identity give back the dump of the input, also for a
// cavity, an isolated vertex inside a facet, an isolated edge and a surface read from OFF.
TEST(Transform_commands, SequencesThatComposeToTheIdentity) {
  const std::vector<std::vector<std::string>> sequences = {
      {"trans", "3", "-1", "2", "5", "trans", "-3", "1", "-2", "5"},
      {"rotz", "90", "rotz", "90", "rotz", "90", "rotz", "90"},
      {"scale", "2", "1", "scale", "1", "2"},
      {"scale", "-1", "1", "scale", "-1", "1"},
      // The rational rotation by -a is the transpose of the one by a.
      {"rotx", "30", "rotx", "-30"},
      {"roty", "17.5", "roty", "-17.5"},
      {"rotz", "-123", "rotz", "123"},
  };
  const std::string inputs[] = {nef3_file("boxes", two_boxes()),
                                io_fixtures + "cube_with_cavity.nef3",
                                io_fixtures + "vertex_in_facet.nef3",
                                io_fixtures + "two_cubes_and_an_edge.nef3", tetrahedron_off()};
  for (const std::string& input : inputs) {
    const std::string original = dump_after(input, {});
    for (const auto& s : sequences) {
      SCOPED_TRACE(input + " " + s[0] + " " + s[1]);
      EXPECT_EQ(dump_after(input, s), original);
    }
  }
}

TEST(Transform_commands, TransformedTopIsValidAndLeavesASharedCopyUnchanged) {
  const std::string input = io_fixtures + "cube_with_cavity.nef3";
  const std::string original = dump_after(input, {});
  for (const char* command : {"rotx", "roty", "rotz"}) {
    SCOPED_TRACE(command);
    // The second element is the unrotated polyhedron.
    EXPECT_EQ(dump_after(input, {"dup", command, "90", "pop"}), original);
    EXPECT_NE(dump_after(input, {"dup", command, "90"}), original);
  }
  EXPECT_EQ(dump_after(input, {"dup", "scale", "-1", "1", "swap", "pop", "scale", "-1", "1"}),
            original);
  const polystack_test::Process_result r =
      run({"loadnef3", input, "rotz", "33", "valid", "0", "0", "scale", "-2", "3", "valid", "0",
           "0", "trans", "1", "1", "1", "7", "valid", "0", "0"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "Top of stack is valid.\nTop of stack is valid.\nTop of stack is valid.\n");
}

// An OFF file read back as numbers: the vertex coordinates and the vertex indices of each facet.
struct Off_solid {
  std::vector<std::vector<double>> points;
  std::vector<std::vector<std::size_t>> facets;
};

bool read_off(const std::string& path, Off_solid& s) {
  std::ifstream in(path);
  std::string magic;
  std::size_t nv = 0, nf = 0, ne = 0;
  if (!(in >> magic >> nv >> nf >> ne) || magic != "OFF") return false;
  s.points.assign(nv, std::vector<double>(3));
  for (auto& p : s.points)
    if (!(in >> p[0] >> p[1] >> p[2])) return false;
  s.facets.assign(nf, {});
  for (auto& f : s.facets) {
    std::size_t n = 0;
    if (!(in >> n)) return false;
    f.resize(n);
    for (std::size_t& i : f)
      if (!(in >> i) || i >= nv) return false;
  }
  return true;
}

// A mirrored solid is still a solid: after `scale -1 1` the complex is valid, `saveoff` writes
// the point-reflected vertices, every facet turns counter-clockwise seen from outside (its normal
// points away from the centre of the convex solid), and the file reads back as the same complex.
TEST(Transform_commands, PointReflectionSavesTheMirroredSolidWithOutwardFacets) {
  const struct {
    const char* name;
    std::string file;
  } inputs[] = {{"tetrahedron", tetrahedron_off("mirror_tetrahedron")},
                {"box", nef3_file("mirror_box", VORM::test_support::box_surface({1, 2, 3}, {2, 5, 9}))}};
  for (const auto& c : inputs) {
    SCOPED_TRACE(c.name);
    const bool off = c.file.size() > 4 && c.file.compare(c.file.size() - 4, 4, ".off") == 0;
    const std::string saved = testing::TempDir() + "polystack_transform_mirrored_" + c.name + ".off";
    const polystack_test::Process_result r =
        run({off ? "loadoff" : "loadnef3", c.file, "scale", "-1", "1", "valid", "0", "0", "saveoff", saved});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Top of stack is valid.\n");

    Off_solid original, mirrored;
    if (off) {
      ASSERT_TRUE(read_off(c.file, original));
    }
    ASSERT_TRUE(read_off(saved, mirrored));
    ASSERT_FALSE(mirrored.facets.empty());
    std::vector<double> centre(3, 0.0);
    for (const auto& p : mirrored.points)
      for (int k = 0; k < 3; ++k) centre[k] += p[k] / static_cast<double>(mirrored.points.size());
    if (off) {
      // The same points, each negated.
      std::vector<std::vector<double>> expected;
      for (auto p : original.points) expected.push_back({-p[0], -p[1], -p[2]});
      std::vector<std::vector<double>> actual = mirrored.points;
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      EXPECT_EQ(actual, expected);
    } else {
      for (const auto& p : mirrored.points) {
        EXPECT_TRUE(p[0] == -1 || p[0] == -2) << p[0];
        EXPECT_TRUE(p[1] == -2 || p[1] == -5) << p[1];
        EXPECT_TRUE(p[2] == -3 || p[2] == -9) << p[2];
      }
    }
    for (const auto& f : mirrored.facets) {
      // Newell's normal of the polygon and its offset from the centre.
      double n[3] = {0, 0, 0}, m[3] = {0, 0, 0};
      for (std::size_t i = 0; i < f.size(); ++i) {
        const auto& a = mirrored.points[f[i]];
        const auto& b = mirrored.points[f[(i + 1) % f.size()]];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int k = 0; k < 3; ++k) m[k] += (a[k] - centre[k]) / static_cast<double>(f.size());
      }
      EXPECT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], 0) << "a facet faces inwards";
    }
    EXPECT_EQ(dump_after(saved, {}), dump_after(c.file, {"scale", "-1", "1"}));
    std::remove(saved.c_str());
  }
}

// Refused parameters stop the run with status 4 before the stack changes; a later word is not
// looked at (missing parameters are tested at the end of the line, where no word follows).
TEST(Transform_commands, RefusedParametersStopTheRunWithoutChange) {
  const struct {
    std::vector<std::string> command;
    std::string err;
    bool last = false;
  } cases[] = {
      {{"trans", "1", "2", "3", "0"}, ""},
      {{"trans", "1", "2", "3", "zero"}, ""},
      {{"scale", "0", "1"}, "Error: 'scale' needs a non-zero factor and a non-zero denominator.\n"},
      {{"scale", "5", "0"}, "Error: 'scale' needs a non-zero factor and a non-zero denominator.\n"},
      {{"scale", "x", "y"}, "Error: 'scale' needs a non-zero factor and a non-zero denominator.\n"},
      {{"rotx", "inf"}, "Error: 'rotx' angle 'inf' is not a finite number.\n"},
      {{"roty", "nan"}, "Error: 'roty' angle 'nan' is not a finite number.\n"},
      {{"rotz", "-1e400"}, "Error: 'rotz' angle '-1e400' is not a finite number.\n"},
      {{"scale", "1"}, "Error: command 'scale' needs 2 arguments.\n", true},
      {{"trans", "1", "2", "3"}, "Error: command 'trans' needs 4 arguments.\n", true},
      {{"rotz"}, "Error: command 'rotz' needs 1 arguments.\n", true},
  };
  const std::string input = io_fixtures + "cube.nef3";
  const std::string original = dump_after(input, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command[0] + " " + (c.command.size() > 1 ? c.command[1] : ""));
    const polystack_test::Process_result r =
        run(words({{"loadnef3", input}, c.command, c.last ? std::vector<std::string>{}
                                                          : std::vector<std::string>{"bogus"}}));
    EXPECT_EQ(r.exit_status, 4);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");

    // In-process, the stack is seen after the failure: the top is as loaded.
    std::ostringstream out, err;
    VORM::Command_interpreter interpreter(out, err);
    std::vector<std::string> w = words({{"loadnef3", input}, c.command});
    std::vector<char*> argv;
    for (std::string& s : w) argv.push_back(s.data());
    EXPECT_EQ(interpreter.run(static_cast<int>(argv.size()), argv.data()), 4);
    ASSERT_EQ(interpreter.stack().size(), 1u);
    std::ostringstream dumped;
    VORM::write_nef3(dumped, interpreter.stack().top().snc(), true);
    EXPECT_EQ(dumped.str(), original);
  }
}

}  // namespace
