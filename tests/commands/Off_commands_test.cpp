// loadoff, saveoff and simple through the real program: the example solids, every refusal with
// its status and messages, the exact file saveoff writes, and load-save-load round trips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Process_run.h"
#include "Scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using polystack_test::Scratch_directory;

using polystack_test::Process_result;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

std::string example(const std::string& name) { return POLYSTACK_SOURCE_DIR "/examples/" + name; }
std::string offio_fixture(const std::string& name) {
  return POLYSTACK_SOURCE_DIR "/tests/offio/fixtures/" + name;
}
std::string surface_fixture(const std::string& name) {
  return POLYSTACK_SOURCE_DIR "/tests/surface/fixtures/" + name;
}

std::string size_report(int vertices, int edges, int facets, int volumes) {
  return "Size of stack = 1\n"
         "Top: Number of vertices = " + std::to_string(vertices) + "\n"
         "Top: Number of edges    = " + std::to_string(edges) + "\n"
         "Top: Number of facets   = " + std::to_string(facets) + "\n"
         "Top: Number of volumes  = " + std::to_string(volumes) + "\n";
}

std::string cannot_read(const std::string& file) {
  return "Error: loadoff cannot read OFF file '" + file + "' correctly.\n";
}
std::string refused(const std::string& file, const std::string& why) {
  return cannot_read(file) + "Error: loadoff file '" + file + "': " + why + "\n";
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Solid_case {
  const char* file;
  int vertices, edges, facets, volumes;
  bool simple;
};

const Solid_case solid_cases[] = {
    {"tetrahedron.off", 4, 6, 4, 2, true},
    {"cube.off", 8, 12, 6, 2, true},
    {"cube_triangles.off", 8, 12, 6, 2, true},
    {"l_prism.off", 12, 18, 8, 2, true},
    {"square_ring.off", 16, 24, 10, 2, false},
    {"cube_with_cavity.off", 16, 24, 12, 3, true},
};

TEST(Loadoff, ExampleSolidsLoadValidWithTheirSizes) {
  for (const Solid_case& c : solid_cases) {
    SCOPED_TRACE(c.file);
    const auto r = run({"loadoff", example(c.file), "size", "simple", "valid", "0", "0"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, size_report(c.vertices, c.edges, c.facets, c.volumes) +
                         (c.simple ? "Top of stack is simple.\n" : "Top of stack is _not_ simple.\n") +
                         "Top of stack is valid.\n");
    EXPECT_EQ(r.err, "");
  }
}

struct Refusal_case {
  const char* name;
  std::string file;
  std::string err;
};

// Every refusal stops the run with status 5 before the next command, and pushes nothing.
TEST(Loadoff, UnreadableFilesAndSurfacesThatBoundNoSolidGiveStatusFive) {
  const std::string degenerate = offio_fixture("degenerate_facet.off");
  const Refusal_case cases[] = {
      {"missing file", "missing.off", "Error: loadoff cannot open file 'missing.off'.\n"},
      {"vertex count too large", surface_fixture("huge_vertex_count.off"),
       cannot_read(surface_fixture("huge_vertex_count.off"))},
      {"binary counts too large", surface_fixture("binary_huge_counts.off"),
       cannot_read(surface_fixture("binary_huge_counts.off"))},
      {"coordinate beyond double", surface_fixture("overflowing_coordinate.off"),
       cannot_read(surface_fixture("overflowing_coordinate.off"))},
      {"binary coordinate not finite", surface_fixture("binary_not_finite.off"),
       cannot_read(surface_fixture("binary_not_finite.off"))},
      {"facet of two corners", surface_fixture("facet_two_corners.off"),
       cannot_read(surface_fixture("facet_two_corners.off"))},
      {"not a manifold", surface_fixture("shared_halfedge.off"),
       cannot_read(surface_fixture("shared_halfedge.off"))},
      {"not closed", offio_fixture("open_box.off"),
       refused(offio_fixture("open_box.off"), "the surface is not closed: 4 halfedges lie on its border.")},
      {"corners off the plane", offio_fixture("not_planar.off"),
       refused(offio_fixture("not_planar.off"),
               "the corners of facet 5 do not lie in one plane (1 such facet).")},
      {"two vertices at one point", offio_fixture("touching_tetrahedra.off"),
       refused(offio_fixture("touching_tetrahedra.off"), "vertices 3 and 4 lie at the same point.")},
      {"surface through itself", offio_fixture("crossing_bars.off"),
       refused(offio_fixture("crossing_bars.off"), "the surface intersects itself.")},
      {"edges overlapping along lines", offio_fixture("cubes_with_overlapping_edges.off"),
       refused(offio_fixture("cubes_with_overlapping_edges.off"),
               "its components touch or overlap: the solid would not be valid.")},
      {"nested without a cavity", offio_fixture("nested_cubes.off"),
       refused(offio_fixture("nested_cubes.off"),
               "its components are nested or oriented so that they bound no solid.")},
      // The diagnostics of the construction come first; the error stream is annotated.
      {"collinear corners", degenerate,
       "Error !!!!!!!!!!!!!!!!!!!!!!!\n"
       "wrong cycle \n  PointH3(0, 0, 0, 1)\n  PointH3(2, 0, 0, 1)\n  PointH3(1, 0, 0, 1)\n"
       "wrong cycle \n  PointH3(2, 0, 0, 1)\n  PointH3(1, 0, 0, 1)\n  PointH3(0, 0, 0, 1)\n"
       "wrong cycle \n  PointH3(1, 0, 0, 1)\n  PointH3(0, 0, 0, 1)\n  PointH3(2, 0, 0, 1)\n" +
           refused(degenerate, "facet 4 is degenerate: its corners are collinear (1 such facet).")},
  };
  for (const Refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run({"loadoff", c.file, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// Every header form of the reader, through the program: each of these files holds the unit
// tetrahedron and gives exactly the solid of the bundled example (compared by canonical dump).
TEST(Loadoff, EveryHeaderFormGivesTheSameTetrahedron) {
  const char* const forms[] = {
      "tetra_comments.off",               // comment lines (also "#CBX" and indented) first
      "tetra_extended_block.off",         // a "#CBP" key block, unknown and overlong keys skipped
      "tetra_one_line.off",               // keyword and counts on one line
      "tetra_no_keyword.off",             // counts only, edge count not zero: indices from 1
      "tetra_no_keyword_zero_edges.off",  // counts only, edge count zero: indices from 0
      "tetra_comments_in_body.off",       // comment lines among vertices and facets
      "tetra_colors.off",                 // COFF
      "tetra_normals.off",                // NOFF
      "tetra_dimension.off",              // nOFF
      "tetra_all_prefixes.off",           // CN4nOFF
      "tetra_binary.off",                 // OFF BINARY, big-endian
      "tetra_binary_colors_normals.off",  // CNOFF BINARY
      "unconnected_vertex.off",           // an unused vertex is dropped
  };
  const auto reference = run({"loadoff", example("tetrahedron.off"), "dump"});
  ASSERT_EQ(reference.exit_status, 0);
  ASSERT_FALSE(reference.out.empty());
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const auto r = run({"loadoff", surface_fixture(form), "dump"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, reference.out);
  }
  // 4OFF: homogeneous corners (weights 2, -2 and 3) of a tetrahedron stretched along y and z.
  const auto r = run({"loadoff", surface_fixture("tetra_homogeneous.off"), "size", "valid", "0", "0"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, size_report(4, 6, 4, 2) + "Top of stack is valid.\n");
}

// Every malformed file of the reader, through the program: status 5 with the one message, and the
// run stops before the next command.
TEST(Loadoff, EveryMalformedFileIsUnreadable) {
  const char* const malformed[] = {
      "wrong_prefix_order.off",    // NCOFF
      "second_keyword_ascii.off",  // OFF ASCII
      "keyword_count_garbage.off",
      "zero_vertices.off",
      "negative_facets.off",
      "dimension_four.off",
      "empty.off",
      "only_comments.off",
      "extended_block_unterminated.off",
      "huge_vertex_count.off",
      "binary_huge_counts.off",
      "facet_two_corners.off",
      "skel_short_list.off",
      "index_equals_count.off",
      "truncated_body.off",
      "shared_halfedge.off",
      "overflowing_coordinate.off",
      "zero_weight.off",
      "binary_not_finite.off",
      "binary_not_a_number.off",
      "binary_vertex_colors_five.off",
      "binary_vertex_colors_negative.off",
      "binary_facet_colors_five.off",
  };
  for (const char* name : malformed) {
    SCOPED_TRACE(name);
    const std::string file = surface_fixture(name);
    const auto r = run({"loadoff", file, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, cannot_read(file));
  }
  // Readable surfaces that are open: a SKEL triangle and two triangles.
  const std::pair<const char*, const char*> open[] = {
      {"skel_triangle.off", "the surface is not closed: 3 halfedges lie on its border."},
      {"open_two_triangles.off", "the surface is not closed: 4 halfedges lie on its border."},
  };
  for (const auto& [name, why] : open) {
    SCOPED_TRACE(name);
    const std::string file = surface_fixture(name);
    const auto r = run({"loadoff", file, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refused(file, why));
  }
}

// Fractional coordinates are truncated: this tetrahedron turns inside out and bounds the
// complement, which is a valid polyhedron like every one that loads.
TEST(Loadoff, TruncatedCoordinatesStillGiveAValidPolyhedron) {
  const auto r = run({"loadoff", surface_fixture("fractional_coordinates.off"), "valid", "0", "0"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "Top of stack is valid.\n");
}

TEST(Saveoff, WritesThePlainFormAndKeepsTheTop) {
  Scratch_directory dir;
  const std::string file = dir.file("cube.off");
  const auto r = run({"loadoff", example("cube.off"), "saveoff", file, "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, size_report(8, 12, 6, 2));
  EXPECT_EQ(contents(file),
            "OFF\n8 6 0\n\n"
            "0 0 0\n0 0 1\n0 1 0\n0 1 1\n1 0 0\n1 0 1\n1 1 0\n1 1 1\n"
            "4  0 2 6 4\n4  0 1 3 2\n4  0 4 5 1\n4  4 6 7 5\n4  2 3 7 6\n4  1 5 7 3\n"
            "\n");
}

TEST(Saveoff, RefusalsCreateNothingAndGiveTheirStatus) {
  Scratch_directory dir;
  const std::string ring = dir.file("ring.off");
  auto r = run({"loadoff", example("square_ring.off"), "saveoff", ring, "size"});
  EXPECT_EQ(r.exit_status, 6);
  EXPECT_EQ(r.err, "Error: saveoff file '" + ring + "': top is not simple.\n");
  EXPECT_FALSE(fs::exists(ring));

  const std::string nowhere = dir.file("no/such/directory/cube.off");
  r = run({"loadoff", example("cube.off"), "saveoff", nowhere, "size"});
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: saveoff cannot create file '" + nowhere + "'.\n");

  // A device that takes no data: the failure shows only when the file is flushed.
  if (fs::exists("/dev/full")) {
    r = run({"loadoff", example("cube.off"), "saveoff", "/dev/full", "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: saveoff cannot write OFF file '/dev/full' correctly.\n");
  }
}

TEST(Simple, ReportsOnLoadedSolidsAndOtherComplexes) {
  const std::string io_fixtures = POLYSTACK_SOURCE_DIR "/tests/io/fixtures/";
  auto r = run({"loadnef3", io_fixtures + "isolated_vertex.nef3", "simple", "loadnef3",
                io_fixtures + "cube.nef3", "simple", "plane", "1", "0", "0", "0", "simple"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "Top of stack is _not_ simple.\nTop of stack is simple.\nTop of stack is simple.\n");
}

// Loading a saved file gives back the same solid: the dump after load, save, load equals the
// dump after the first load.
TEST(Saveoff, LoadSaveLoadGivesTheSameDump) {
  Scratch_directory dir;
  for (const Solid_case& c : solid_cases) {
    if (!c.simple) continue;
    SCOPED_TRACE(c.file);
    const std::string saved = dir.file(c.file);
    const auto first = run({"loadoff", example(c.file), "dump"});
    const auto again = run({"loadoff", example(c.file), "saveoff", saved, "loadoff", saved, "dump"});
    EXPECT_EQ(first.exit_status, 0);
    EXPECT_EQ(again.exit_status, 0);
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(again.out, first.out);
  }
}

// Two solids on the stack, the top moved and complemented: the complement of a closed solid is
// still simple, and saved as the same surface turned inside out (every facet reversed).
TEST(Saveoff, TransformedComplementIsSavedInsideOut) {
  Scratch_directory dir;
  const std::string saved = dir.file("complement.off");
  const auto r = run({"loadoff", example("cube.off"), "loadoff", example("tetrahedron.off"), "trans",
                      "2", "0", "0", "1", "compl", "valid", "0", "0", "simple", "saveoff", saved,
                      "loadoff", saved, "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Top of stack is valid.\nTop of stack is simple.\n" +
                       std::string("Size of stack = 3\n"
                                   "Top: Number of vertices = 4\n"
                                   "Top: Number of edges    = 6\n"
                                   "Top: Number of facets   = 4\n"
                                   "Top: Number of volumes  = 2\n"));
  EXPECT_EQ(contents(saved),
            "OFF\n4 4 0\n\n2 0 0\n3 0 0\n2 1 0\n2 0 1\n"
            "3  0 2 3\n3  0 3 1\n3  0 1 2\n3  1 3 2\n\n");
}

}  // namespace
