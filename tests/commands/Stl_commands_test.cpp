// loadstl and savestl through the real program: exact reading of both forms with shared corners,
// round trips that give the same solid, exact triangulation of facets with holes, and every
// refusal with its status and messages.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Process_run.h"
#include "Scratch_directory.h"

namespace {

using polystack_test::Process_result;
using polystack_test::Scratch_directory;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

std::string example(const std::string& name) { return POLYSTACK_SOURCE_DIR "/examples/" + name; }
std::string fixture(const std::string& name) { return std::string(POLYSTACK_FIXTURE_DIR) + "/" + name; }

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A binary STL of the given triangles (nine floats each), normals zero.
std::string binary_stl(const std::vector<std::vector<float>>& triangles) {
  std::string b(80, ' ');
  const auto put = [&b](std::uint32_t u) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(u >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(triangles.size()));
  for (const auto& t : triangles) {
    for (int i = 0; i < 3; ++i) put(0);
    for (float f : t) {
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      put(u);
    }
    b += std::string(2, '\0');
  }
  return b;
}

// An ASCII STL of triangles given as text corners "x y z".
std::string ascii_stl(const std::vector<std::vector<std::string>>& triangles) {
  std::string s = "solid test\n";
  for (const auto& t : triangles) {
    s += "facet normal 0 0 0\nouter loop\n";
    for (const std::string& c : t) s += "vertex " + c + "\n";
    s += "endloop\nendfacet\n";
  }
  return s + "endsolid test\n";
}

// The unit tetrahedron, outward.
const std::vector<std::vector<std::string>> tetrahedron = {
    {"0 0 0", "0 1 0", "1 0 0"}, {"0 0 0", "1 0 0", "0 0 1"}, {"0 0 0", "0 0 1", "0 1 0"}, {"1 0 0", "0 1 0", "0 0 1"}};

std::string size_report(int stack, int vertices, int edges, int facets, int volumes) {
  return "Size of stack = " + std::to_string(stack) + "\nTop: Number of vertices = " + std::to_string(vertices) +
         "\nTop: Number of edges    = " + std::to_string(edges) + "\nTop: Number of facets   = " +
         std::to_string(facets) + "\nTop: Number of volumes  = " + std::to_string(volumes) + "\n";
}

// Corners shared between triangles become one vertex, and every number keeps its exact value:
// 0.1 in decimal text is 1/10, the single float nearest 0.1 is 13421773/2^27.
TEST(Loadstl, ReadsBothFormsExactlyWithSharedCorners) {
  const Process_result ascii = run({"loadstl", fixture("tetrahedron_exact.stl"), "size", "volume"});
  EXPECT_EQ(ascii.exit_status, 0) << ascii.err;
  EXPECT_EQ(ascii.out, size_report(1, 4, 6, 4, 2) + "Volume of top = 1/60 (\u2248 0.0166667)\n");
  const Process_result binary = run({"loadstl", fixture("tetrahedron_float.stl"), "size", "volume"});
  EXPECT_EQ(binary.exit_status, 0) << binary.err;
  EXPECT_EQ(binary.out, size_report(1, 4, 6, 4, 2) + "Volume of top = 13421773/805306368 (\u2248 0.0166667)\n");
}

// savestl then loadstl gives the same solid: the examples (the square ring has facets with holes,
// the cavity a second shell, the sphere 1520 facets), a closed complement (its boundary faces
// inwards), a scaled solid with weights, and the closure of an open solid.
TEST(Savestl, RoundTripsGiveTheSameSolid) {
  Scratch_directory dir;
  const std::string stl = dir.file("saved.stl");
  const std::vector<std::vector<std::string>> sources = {
      {"loadoff", example("tetrahedron.off")},
      {"loadoff", example("cube_triangles.off")},
      {"loadoff", example("l_prism.off")},
      {"loadoff", example("square_ring.off")},
      {"loadoff", example("cube_with_cavity.off")},
      {"loadoff", example("sphere.off")},
      {"loadoff", example("square_ring.off"), "compl", "clos"},
      {"loadoff", example("cube_with_cavity.off"), "scale", "3", "4", "trans", "1", "2", "3", "8"},
      {"loadnef3", fixture("open_unit_cube.nef3"), "clos"},
  };
  for (const auto& words : sources) {
    SCOPED_TRACE(words[1] + (words.size() > 2 ? " " + words[2] : ""));
    std::vector<std::string> direct = words, round = words;
    direct.insert(direct.end(), {"volume", "dump"});
    round.insert(round.end(), {"savestl", stl, "loadstl", stl, "volume", "dump"});
    const Process_result a = run(direct), b = run(round);
    EXPECT_EQ(b.exit_status, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(a.out, b.out);
  }
  // The open cube is written like its closure.
  const Process_result open = run({"loadnef3", fixture("open_unit_cube.nef3"), "savestl", stl, "loadstl", stl, "dump"});
  const Process_result closed = run({"loadnef3", fixture("open_unit_cube.nef3"), "clos", "dump"});
  EXPECT_EQ(open.exit_status, 0) << open.err;
  EXPECT_EQ(open.out, closed.out);
}

// The square ring's top and bottom are one facet with a hole each; they are cut into triangles on
// their own eight corners (8 + 2 - 2 each), the sides into two each: 32 triangles, none on a new
// point (the reloaded ring has the same 16 vertices).
TEST(Savestl, WritesFacetsWithHolesAsExactTriangles) {
  Scratch_directory dir;
  const std::string stl = dir.file("ring.stl");
  const Process_result r = run({"loadoff", example("square_ring.off"), "savestl", stl, "size"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, size_report(1, 16, 24, 10, 2)) << "savestl changed the stack";
  const std::string bytes = contents(stl);
  ASSERT_EQ(bytes.size(), 84u + 32u * 50u);
  EXPECT_NE(bytes.rfind("solid", 0), 0u) << "a binary header must not look like ASCII";
  EXPECT_EQ(static_cast<unsigned char>(bytes[80]), 32u);
}

// Boolean results whose boundary is a closed surface: a cube with a square hole bored through it
// (facets with holes on two sides; the difference leaves the bore's walls open, and the STL gives
// back the closure), and the union of overlapping solids with a cavity.
TEST(Savestl, BooleanResultsRoundTrip) {
  Scratch_directory dir;
  const std::string stl = dir.file("result.stl");
  const std::vector<std::vector<std::string>> sources = {
      {"loadoff", fixture("bar.off"), "loadoff", example("cube.off"), "scale", "3", "1", "diff"},
      {"loadoff", example("cube_with_cavity.off"), "loadoff", example("l_prism.off"), "trans", "1", "1", "1", "2", "union"},
  };
  for (const auto& words : sources) {
    SCOPED_TRACE(words.back());
    std::vector<std::string> direct = words, round = words;
    direct.insert(direct.end(), {"clos", "volume", "dump"});
    round.insert(round.end(), {"savestl", stl, "loadstl", stl, "volume", "dump"});
    const Process_result a = run(direct);
    ASSERT_EQ(a.exit_status, 0) << a.err;
    const Process_result b = run(round);
    EXPECT_EQ(b.exit_status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
  }
  EXPECT_EQ(run({"loadoff", fixture("bar.off"), "loadoff", example("cube.off"), "scale", "3", "1", "diff", "volume"}).out,
            "Volume of top = 24/1 (\u2248 24)\n");
}

TEST(Stl_commands, RefusalsWithTheirStatusesAndMessages) {
  Scratch_directory dir;
  const auto file = [&](const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    write_file(path, bytes);
    return path;
  };
  const auto cannot_read = [](const std::string& f) { return "Error: loadstl cannot read STL file '" + f + "' correctly.\n"; };
  std::vector<std::vector<std::string>> overlapping = tetrahedron;  // a second one, shifted into the first
  for (const auto& t : tetrahedron) {
    std::vector<std::string> s;
    for (std::string c : t) {
      std::istringstream in(c);
      double x, y, z;
      in >> x >> y >> z;
      std::ostringstream out;
      out << x + 0.25 << " " << y + 0.25 << " " << z + 0.25;
      s.push_back(out.str());
    }
    overlapping.push_back(s);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::string path;
    std::string err;  // the reason, after the cannot-read line
  };
  const std::string truncated = binary_stl({{0, 0, 0, 0, 1, 0, 1, 0, 0}}).substr(0, 100);
  const std::string not_stl =
      "it is neither binary STL (an 80-byte header, a count n of triangles, 84 + 50 n bytes in all) nor ASCII STL "
      "(beginning with 'solid').";
  std::string misspelt = ascii_stl(tetrahedron);
  misspelt.replace(misspelt.find("outer loop"), 10, "outer lop");
  const Case cases[] = {
      {"not STL", file("text.stl", "hello\n"), not_stl},
      {"binary shorter than its count", file("short.stl", truncated), not_stl},
      {"binary NaN corner", file("nan.stl", binary_stl({{nan, 0, 0, 0, 1, 0, 1, 0, 0}})),
       "facet 0: a coordinate is not a finite number."},
      {"hexadecimal number", file("hex.stl", ascii_stl({{"0x1 0 0", "0 1 0", "1 0 0"}})),
       "facet 0: '0x1' is not a decimal number."},
      {"exponent beyond 400", file("huge.stl", ascii_stl({{"1e401 0 0", "0 1 0", "1 0 0"}})),
       "facet 0: '1e401' has an exponent beyond 400."},
      {"misspelt keyword", file("lop.stl", misspelt), "facet 0: 'lop' stands where 'loop' should follow."},
      {"file ends in a facet", file("open.stl", ascii_stl(tetrahedron).substr(0, 60)), "facet 0: the file ends in a vertex."},
      {"two corners", file("two_corners.stl", ascii_stl({{"0 0 0", "1 0 0"}})), "facet 0 has 2 corners; a facet needs at least 3."},
      // The builder's refusals: corners are merged first, so a repeated corner is a point met twice.
      {"corner twice", file("twice.stl", ascii_stl({{"0 0 0", "0.0 0 0", "1 0 0"}})),
       "facet 0 has the corner (0, 0, 0) twice."},
      {"three facets on an edge",
       file("fan.stl", ascii_stl({{"0 0 0", "1 0 0", "0 1 0"}, {"1 0 0", "0 0 0", "0 0 1"}, {"0 0 0", "1 0 0", "0 -1 0"}})),
       "facet 2 runs from (0, 0, 0) to (1, 0, 0) like a facet before it: facets oriented inconsistently, or more "
       "than two at an edge."},
      // The checks of the construction.
      {"not closed", file("three.stl", ascii_stl({tetrahedron[0], tetrahedron[1], tetrahedron[2]})),
       "the surface is not closed: 3 halfedges lie on its border."},
      {"self-intersecting", file("two.stl", ascii_stl(overlapping)), "the surface intersects itself."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Process_result r = run({"loadstl", c.path, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "") << "something was pushed or the run went on";
    EXPECT_EQ(r.err, cannot_read(c.path) + "Error: loadstl file '" + c.path + "': " + c.err + "\n");
  }
  const Process_result missing = run({"loadstl", dir.file("missing.stl")});
  EXPECT_EQ(missing.exit_status, 5);
  EXPECT_EQ(missing.err, "Error: loadstl cannot open file '" + dir.file("missing.stl") + "'.\n");

  // Parts of lower dimension are refused before any file exists; reg removes them.
  for (const char* name : {"cube_isolated_vertex_and_edge", "cube_with_dangling_edge", "cube_with_dangling_facet"}) {
    SCOPED_TRACE(name);
    const std::string stl = dir.file(std::string(name) + ".stl");
    const Process_result r = run({"loadnef3", fixture(std::string(name) + ".nef3"), "savestl", stl});
    EXPECT_EQ(r.exit_status, 6);
    EXPECT_EQ(r.err, "Error: savestl file '" + stl +
                         "': top has parts of lower dimension (isolated vertices, edges or facets); 'reg' removes them.\n");
    EXPECT_FALSE(std::filesystem::exists(stl));
    const Process_result fixed = run({"loadnef3", fixture(std::string(name) + ".nef3"), "reg", "savestl", stl, "loadstl", stl, "volume"});
    EXPECT_EQ(fixed.exit_status, 0) << fixed.err;
    EXPECT_EQ(fixed.out, "Volume of top = 1/1 (\u2248 1)\n");
  }
  const std::string nowhere = dir.file("no/such/folder.stl");
  const Process_result create = run({"loadoff", example("cube.off"), "savestl", nowhere});
  EXPECT_EQ(create.exit_status, 5);
  EXPECT_EQ(create.err, "Error: savestl cannot create file '" + nowhere + "'.\n");
  if (std::filesystem::exists("/dev/full")) {
    const Process_result full = run({"loadoff", example("cube.off"), "savestl", "/dev/full"});
    EXPECT_EQ(full.exit_status, 5);
    EXPECT_EQ(full.err, "Error: savestl cannot write STL file '/dev/full' correctly.\n");
  }
  // All of space has no boundary to write; the empty set has one without triangles and comes back.
  const std::string none = dir.file("none.stl");
  const Process_result space = run({"plane", "0", "0", "0", "0", "compl", "savestl", none});
  EXPECT_EQ(space.exit_status, 6);
  EXPECT_EQ(space.err, "Constructor not available for this Kernel\nError: savestl file '" + none +
                           "': top cannot be written as a closed surface.\n");
  EXPECT_FALSE(std::filesystem::exists(none));
  const Process_result nothing = run({"plane", "0", "0", "0", "0", "savestl", none, "loadstl", none, "size", "volume"});
  EXPECT_EQ(nothing.exit_status, 0) << nothing.err;
  EXPECT_EQ(nothing.out, size_report(2, 0, 0, 0, 1) + "Volume of top = 0/1 (\u2248 0)\n");
  EXPECT_EQ(contents(none).size(), 84u);
  const Process_result ascii_empty = run({"loadstl", file("empty.stl", "solid x\nendsolid x\n"), "size"});
  EXPECT_EQ(ascii_empty.out, size_report(1, 0, 0, 0, 1)) << ascii_empty.err;

  const Process_result empty = run({"savestl", "x.stl"});
  EXPECT_EQ(empty.exit_status, 2);
  EXPECT_EQ(empty.err, "Error: 'savestl' on empty stack.\n");
}

}  // namespace
