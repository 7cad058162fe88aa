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

// Every refusal stops the run with status 5 before the next command, pushes nothing, and says
// why in one line after the read message: the construction's own narration stays out of it.
TEST(Loadoff, EveryRefusalGivesStatusFiveAndItsReason) {
  struct Refusal_case {
    std::string file;
    const char* why;
  };
  const Refusal_case cases[] = {
      // The header.
      {surface_fixture("empty.off"), "it holds no OFF header."},
      {surface_fixture("only_comments.off"), "it holds no OFF header."},
      {surface_fixture("extended_block_unterminated.off"), "it holds no OFF header."},
      {surface_fixture("wrong_prefix_order.off"),  // NCOFF
       "its header is not an OFF header (OFF or SKEL with its prefixes, then BINARY or the counts)."},
      {surface_fixture("second_keyword_ascii.off"),  // OFF ASCII
       "its header is not an OFF header (OFF or SKEL with its prefixes, then BINARY or the counts)."},
      {surface_fixture("keyword_count_garbage.off"),
       "its header is not an OFF header (OFF or SKEL with its prefixes, then BINARY or the counts)."},
      {surface_fixture("negative_facets.off"), "the header's counts of 4 vertices and -1 facets are unusable."},
      {surface_fixture("dimension_four.off"), "its vertices have dimension 4, but only dimension 3 can be read."},
      // Counts the data does not match.
      {surface_fixture("huge_vertex_count.off"),
       "the header announces 2000000000 vertices and 1 facet, more than the rest of the file can hold."},
      {surface_fixture("binary_huge_counts.off"),
       "the header announces 2147483647 vertices and 2147483647 facets, more than the rest of the file can hold."},
      {surface_fixture("vertices_missing.off"), "the header announces 5 vertices, but the file ends at vertex 4."},
      {surface_fixture("truncated_body.off"), "the header announces 4 facets, but the file ends at facet 3."},
      // Unusable coordinates.
      {surface_fixture("overflowing_coordinate.off"), "vertex 1: '1e999' is not a finite number."},
      {surface_fixture("zero_weight.off"), "vertex 1 has the homogeneous weight zero."},
      {surface_fixture("binary_not_finite.off"), "vertex 1: a coordinate is not a finite number."},
      {surface_fixture("binary_not_a_number.off"), "vertex 2: a coordinate is not a finite number."},
      {surface_fixture("binary_vertex_colors_five.off"), "vertex 0 announces 5 colour values (at most 4)."},
      {surface_fixture("binary_vertex_colors_negative.off"), "vertex 0 announces -1 colour values (at most 4)."},
      // Facets.
      {surface_fixture("facet_two_corners.off"), "facet 1 has 2 corners; a facet needs at least 3."},
      {surface_fixture("skel_short_list.off"), "facet 0 has 2 corners; a facet needs at least 3."},
      {surface_fixture("index_equals_count.off"), "facet 1: vertex index 4 is out of range [0, 3]."},
      {surface_fixture("not_an_index.off"), "facet 1: 'x' is not a vertex index."},
      {surface_fixture("binary_facet_colors_five.off"), "facet 0 announces 5 colour values (at most 4)."},
      {surface_fixture("repeated_corner.off"), "facet 2 has vertex 1 as a corner more than once."},
      {surface_fixture("repeated_facet.off"), "facet 4 repeats facet 0."},
      {surface_fixture("shared_halfedge.off"),
       "facets 0 and 1 are oriented inconsistently: both run from vertex 0 to vertex 1."},
      {surface_fixture("edge_of_three_facets.off"),
       "the edge between vertices 0 and 1 has more than two facets: 0, 1 and 4."},
      {surface_fixture("tetrahedra_sharing_a_vertex.off"),
       "the facets around vertex 0 do not form a single fan (facet 4 cannot join them)."},
      // Surfaces that bound no solid.
      {surface_fixture("skel_triangle.off"), "the surface is not closed: 3 halfedges lie on its border."},
      {surface_fixture("open_two_triangles.off"), "the surface is not closed: 4 halfedges lie on its border."},
      {offio_fixture("open_box.off"), "the surface is not closed: 4 halfedges lie on its border."},
      {offio_fixture("degenerate_facet.off"), "facet 4 is degenerate: its corners are collinear (1 such facet)."},
      {offio_fixture("touching_tetrahedra.off"), "vertices 3 and 4 lie at the same point."},
      {offio_fixture("crossing_bars.off"), "the surface intersects itself."},
      {offio_fixture("cubes_with_overlapping_edges.off"),
       "its components touch or overlap: the solid would not be valid."},
      {offio_fixture("nested_cubes.off"), "its components are nested or oriented so that they bound no solid."},
  };
  for (const Refusal_case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto r = run({"loadoff", c.file, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refused(c.file, c.why));
  }
  const auto r = run({"loadoff", "missing.off", "size"});
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_EQ(r.err, "Error: loadoff cannot open file 'missing.off'.\n");
}

// Coordinates that are not finite numbers name their vertex; the numbering of vertices and
// facets in every reason is the file's, also after an unused vertex or a split facet.
TEST(Loadoff, ReasonsNameWhatTheFileNumbers) {
  Scratch_directory dir;
  const std::string tetra_tail = "0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 1 2 3\n3 0 3 2\n";
  for (const char* token : {"nan", "inf", "-Infinity", "1e999999999", "0x10", "1.5x", "1,5"}) {
    SCOPED_TRACE(token);
    const std::string file = dir.file("token.off");
    std::ofstream(file) << "OFF\n4 4 0\n0 0 0\n" << token << " 0 0\n" << tetra_tail;
    const auto r = run({"loadoff", file, "size"});
    EXPECT_EQ(r.exit_status, 5);
    EXPECT_EQ(r.err, refused(file, "vertex 1: '" + std::string(token) + "' is not a finite number."));
  }
  // Two tetrahedra touching at a point, with an unused vertex 2 that the surface drops: the
  // touching vertices keep their file numbers 4 and 5.
  const std::string gap = dir.file("gap.off");
  std::ofstream(gap) << "OFF\n9 8 0\n0 0 0\n1 0 0\n7 7 7\n0 1 0\n0 0 1\n0 0 1\n1 0 1\n0 1 1\n0 0 2\n"
                        "3 0 3 1\n3 0 1 4\n3 0 4 3\n3 1 3 4\n3 5 7 6\n3 5 6 8\n3 5 8 7\n3 6 7 8\n";
  auto r = run({"loadoff", gap, "size"});
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_EQ(r.err, refused(gap, "vertices 4 and 5 lie at the same point."));
  // Facet 3 is split into two triangles: the degenerate facet after it is still facet 4.
  const std::string split = dir.file("split.off");
  std::ofstream(split) << "OFF\n6 5 0\n0 0 0\n2 0 0\n0 2 0\n0 0 2\n1 0 0\n0 1 1.1\n"
                          "3 0 2 1\n4 0 4 1 3\n4 0 3 5 2\n4 1 2 5 3\n3 0 1 4\n";
  r = run({"loadoff", split, "size"});
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_EQ(r.err, "Warning: loadoff file '" + split +
                       "': 1 facet whose corners do not lie in one plane was split into triangles.\n" +
                       refused(split, "facet 4 is degenerate: its corners are collinear (1 such facet)."));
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

// Fractional coordinates are exact: the cube with corners 0 and 0.5 is the unit cube scaled by
// 1/2, and it comes back unchanged through saveoff.
TEST(Loadoff, FractionalCoordinatesGiveTheExactSolid) {
  Scratch_directory dir;
  const std::string half = dir.file("half_cube.off");
  std::ofstream(half) << "OFF\n8 6 0\n0 0 0\n0 0 0.5\n0 .5 0\n0 5e-1 0.50\n0.5 0 0\n0.5 0 0.5\n"
                         "0.5 0.5 0\n+0.5 0.5 0.5\n"
                         "4 0 2 6 4\n4 0 1 3 2\n4 0 4 5 1\n4 4 6 7 5\n4 2 3 7 6\n4 1 5 7 3\n";
  const auto scaled = run({"loadoff", example("cube.off"), "scale", "1", "2", "dump"});
  const auto read = run({"loadoff", half, "dump"});
  const std::string saved = dir.file("saved.off");
  const auto again = run({"loadoff", half, "saveoff", saved, "loadoff", saved, "dump"});
  ASSERT_EQ(scaled.exit_status, 0);
  EXPECT_EQ(read.exit_status, 0);
  EXPECT_EQ(read.err, "");
  EXPECT_EQ(read.out, scaled.out);
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.out, read.out);
  EXPECT_EQ(contents(saved),
            "OFF\n8 6 0\n\n0 0 0\n0 0 0.5\n0 0.5 0\n0 0.5 0.5\n0.5 0 0\n0.5 0 0.5\n0.5 0.5 0\n0.5 0.5 0.5\n"
            "4  0 4 5 1\n4  0 2 6 4\n4  0 1 3 2\n4  1 5 7 3\n4  4 6 7 5\n4  2 3 7 6\n\n");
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

  // The whole space has no facet to write: its file would read back as the empty set.
  const std::string space = dir.file("space.off");
  r = run({"plane", "1", "0", "0", "0", "compl", "saveoff", space, "size"});
  EXPECT_EQ(r.exit_status, 6);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Constructor not available for this Kernel\nError: saveoff file '" + space +
                       "': top cannot be written as a closed surface.\n");
  EXPECT_FALSE(fs::exists(space));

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
// dump after the first load, for the examples and for integers far beyond 64 bits.
TEST(Saveoff, LoadSaveLoadGivesTheSameDump) {
  Scratch_directory dir;
  const std::string e30 = "1000000000000000000000000000000", e30_minus = "-999999999999999999999999999999";
  // The cube [-(10^30 - 1), 10^30]³, corners in the order of the unit cube example.
  const std::string big = dir.file("big.off");
  {
    std::ofstream out(big);
    out << "OFF\n8 6 0\n";
    for (int i = 0; i < 8; ++i)
      out << ((i & 4) ? e30 : e30_minus) << ' ' << ((i & 2) ? e30 : e30_minus) << ' ' << ((i & 1) ? e30 : e30_minus)
          << '\n';
    out << "4 0 2 6 4\n4 0 1 3 2\n4 0 4 5 1\n4 4 6 7 5\n4 2 3 7 6\n4 1 5 7 3\n";
  }
  std::vector<std::string> files;
  for (const Solid_case& c : solid_cases)
    if (c.simple) files.push_back(example(c.file));
  files.push_back(big);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string saved = dir.file("saved.off");
    const auto first = run({"loadoff", file, "dump"});
    const auto again = run({"loadoff", file, "saveoff", saved, "loadoff", saved, "dump"});
    EXPECT_EQ(first.exit_status, 0);
    EXPECT_EQ(again.exit_status, 0);
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(again.out, first.out);
  }
  EXPECT_NE(contents(dir.file("saved.off")).find(e30_minus + " " + e30_minus + " " + e30_minus + "\n"),
            std::string::npos);
}

// A facet whose corners do not lie in one plane is split, with one line saying so.
TEST(Loadoff, NonPlanarFacetIsSplitWithOneLine) {
  const std::string file = offio_fixture("not_planar.off");
  const auto r = run({"loadoff", file, "valid", "0", "0", "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "Top of stack is valid.\n" + size_report(8, 13, 7, 2));
  EXPECT_EQ(r.err, "Warning: loadoff file '" + file +
                       "': 1 facet whose corners do not lie in one plane was split into triangles.\n");
}

// Rotated solids have coordinates no double holds exactly. Saved as the nearest doubles they come
// back as a valid solid: facets that are no longer planar are split, with one line saying so, and
// nothing else on the error stream.
TEST(Saveoff, RotatedSolidsComeBackValid) {
  Scratch_directory dir;
  const std::string r_off = dir.file("r.off");
  auto r = run({"loadoff", example("cube.off"), "rotz", "30", "saveoff", r_off, "loadoff", r_off, "valid", "0",
                "0"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "Top of stack is valid.\n");
  EXPECT_EQ(r.err, "");  // about z the side facets stay vertical, so planar
  const std::string tilted = dir.file("tilted.off");
  r = run({"loadoff", example("cube_with_cavity.off"), "rotx", "30", "roty", "20", "rotz", "10", "saveoff", tilted,
           "loadoff", tilted, "valid", "0", "0", "simple"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "Top of stack is valid.\nTop of stack is simple.\n");
  EXPECT_EQ(r.err, "Warning: loadoff file '" + tilted +
                       "': 12 facets whose corners do not lie in one plane were split into triangles.\n");
}

// The empty set round-trips through the vertex-less file, and the boundary of a solid is written
// like the solid: facets outward from the bounded volumes.
TEST(Saveoff, EmptySetAndBoundariesRoundTrip) {
  Scratch_directory dir;
  const std::string empty = dir.file("empty.off");
  auto r = run({"plane", "1", "0", "0", "0", "saveoff", empty, "loadoff", empty, "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(contents(empty), "OFF\n0 0 0\n\n\n");
  EXPECT_EQ(r.out, "Size of stack = 2\n"
                   "Top: Number of vertices = 0\n"
                   "Top: Number of edges    = 0\n"
                   "Top: Number of facets   = 0\n"
                   "Top: Number of volumes  = 1\n");
  // Also without the last line end.
  std::ofstream(empty, std::ios::trunc) << "OFF\n0 0 0";
  r = run({"loadoff", empty, "size"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, size_report(0, 0, 0, 1));
  for (const char* solid : {"cube.off", "cube_with_cavity.off"}) {
    SCOPED_TRACE(solid);
    const std::string of_solid = dir.file("solid.off"), of_boundary = dir.file("boundary.off");
    r = run({"loadoff", example(solid), "saveoff", of_solid, "bnd", "saveoff", of_boundary});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(contents(of_boundary), contents(of_solid));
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
