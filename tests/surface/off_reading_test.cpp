#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Surface_test_support.h"
#include "surface/File_scanner_OFF.h"
#include "surface/Off_stream_skipping.h"
#include "surface/Polyhedron_scan_OFF.h"
#include "tool/Failure_report.h"

namespace VORM {
namespace {

using namespace surface_test;

const std::string scanner_head = " \nFile_scanner_OFF::\n";
const std::string builder_head = " \nVORM::Polyhedron_incremental_builder_3<HDS>::\n";
const std::string not_off = " \nPolyhedron_scan_OFF<HDS>::\noperator(): input error: file format is not in OFF.\n";
std::string facet_too_small(int i) {
  return " \nPolyhedron_scan_OFF<Traits>::\noperator()(): input error: facet " + std::to_string(i) +
         " has less than 3 vertices.\n";
}

struct Fixture_case {
  const char* file;
  bool readable;
  Counts expected;  // of the surface read, when readable
  bool closed;
  std::string messages;  // everything the verbose reader writes
};

const Counts tetra = {4, 12, 4};
const Counts none = {0, 0, 0};

// Every fixture is read twice: verbosely into an empty surface (the messages are compared whole),
// and through the stream extraction into a surface that already holds a triangle (quietly; a failed
// read must leave the triangle as it was, a good one adds the new component).
const Fixture_case fixture_cases[] = {
    {"tetra_comments.off", true, tetra, true, ""},
    {"tetra_extended_block.off", true, tetra, true,
     "warning: File_header_extended_OFF: unknown key 'colour_depth'.\n"
     "warning: File_header_extended_OFF: unknown key '8'.\n"
     "warning: File_header_extended_OFF: unknown key '" + std::string(255, 'k') + "'.\n"
     "warning: File_header_extended_OFF: unknown key '1'.\n"},
    {"tetra_one_line.off", true, tetra, true, ""},
    {"tetra_no_keyword.off", true, tetra, true, ""},
    {"tetra_no_keyword_zero_edges.off", true, tetra, true, ""},
    {"tetra_comments_in_body.off", true, tetra, true, ""},
    {"tetra_colors.off", true, tetra, true, ""},
    {"tetra_normals.off", true, tetra, true, ""},
    {"tetra_homogeneous.off", true, tetra, true, ""},
    {"tetra_dimension.off", true, tetra, true, ""},
    {"tetra_all_prefixes.off", true, tetra, true, ""},
    {"tetra_binary.off", true, tetra, true, ""},
    {"tetra_binary_colors_normals.off", true, tetra, true, ""},
    {"fractional_coordinates.off", true, tetra, true, ""},
    {"open_two_triangles.off", true, {4, 10, 2}, false, ""},
    {"skel_triangle.off", true, {3, 6, 1}, false, ""},
    {"unconnected_vertex.off", true, tetra, true,
     "VORM::Polyhedron_incremental_builder_3<HDS>::\ncheck_unconnected_vertices( verb = true): vertex 4 is "
     "unconnected.\n"},

    {"wrong_prefix_order.off", false, none, true,
     " \nerror: File_header_OFF: wrong format: neither OFF nor SKEL.\n" + not_off},
    {"second_keyword_ascii.off", false, none, true,
     " \nerror: File_header_OFF(): wrong format: neither OFF nor SKEL.\n" + not_off},
    {"keyword_count_garbage.off", false, none, true,
     " \nerror: File_header_OFF: wrong format: neither OFF nor SKEL.\n" + not_off},
    {"zero_vertices.off", true, none, true, ""},  // the empty surface, as saveoff writes it
    {"negative_facets.off", false, none, true,
     " \nerror: File_header_OFF(): File contains <= 0 vertices or < 0 facets.\n" + not_off},
    {"dimension_four.off", false, none, true,
     " \nerror: File_header_OFF(): wrong format: dimension is not 3.\n" + not_off},
    {"empty.off", false, none, true, not_off},
    {"only_comments.off", false, none, true, not_off},
    {"extended_block_unterminated.off", false, none, true, ""},  // checked apart: one warning per word
    {"huge_vertex_count.off", false, none, true,
     scanner_head + "File_scanner_OFF(): input error: 2000000000 vertices and 1 facets do not fit in the rest "
                    "of the file.\n" + not_off},
    {"binary_huge_counts.off", false, none, true,
     scanner_head + "File_scanner_OFF(): input error: 2147483647 vertices and 2147483647 facets do not fit in "
                    "the rest of the file.\n" + not_off},
    {"facet_two_corners.off", false, none, true, facet_too_small(1)},
    {"skel_short_list.off", false, none, true, facet_too_small(0)},
    {"index_equals_count.off", false, none, true,
     scanner_head + "scan_facet_vertex_index(): input error: facet 1: vertex index 4: is out of range.\n"},
    {"truncated_body.off", false, none, true, facet_too_small(3)},
    {"shared_halfedge.off", false, none, true,
     builder_head + "lookup_halfedge(): input error: facet 1 shares a halfedge from vertex 0 to vertex 1 with "
                    "facet 0.\n"},
    {"overflowing_coordinate.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 1.\n"},
    {"zero_weight.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 1.\n"},
    {"binary_not_finite.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 1.\n"},
    {"binary_not_a_number.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 2.\n"},
    {"binary_vertex_colors_five.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: bad  number of color indices at vertex 0.\n" +
         scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 0.\n"},
    {"binary_vertex_colors_negative.off", false, none, true,
     scanner_head + "skip_to_next_vertex(): input error: bad  number of color indices at vertex 0.\n" +
         scanner_head + "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex 0.\n"},
    {"binary_facet_colors_five.off", false, none, true,
     scanner_head + "skip_to_next_facet(): input error: bad number of color indices at vertex 0.\n"},
};

TEST(OffReading, FixtureTable) {
  for (const Fixture_case& c : fixture_cases) {
    SCOPED_TRACE(c.file);
    {
      std::ifstream in(fixture_path(c.file), std::ios::binary);
      ASSERT_TRUE(in.good());
      Polyhedron_3 P;
      Polyhedron_scan_OFF scan(in, true);
      Error_capture capture;
      P.delegate(scan);
      EXPECT_EQ(in.fail(), !c.readable);
      EXPECT_EQ(in.bad(), !c.readable);
      EXPECT_EQ(counts(P), c.expected);
      EXPECT_EQ(P.is_closed(), c.closed);
      EXPECT_TRUE(P.is_valid());
      if (std::string(c.file) != "extended_block_unterminated.off") {
        EXPECT_EQ(capture.text(), c.messages);
      }
    }
    {
      std::ifstream in(fixture_path(c.file), std::ios::binary);
      Polyhedron_3 P;
      add_triangle(P);
      Error_capture capture;
      in >> P;
      EXPECT_EQ(in.fail(), !c.readable);
      Counts expected = c.readable ? Counts{c.expected.vertices + 3, c.expected.halfedges + 6, c.expected.facets + 1}
                                   : Counts{3, 6, 1};
      EXPECT_EQ(counts(P), expected);
      EXPECT_TRUE(P.is_valid());
      EXPECT_EQ(capture.text(), "");
    }
  }
}

Point_3 point(long x, long y, long z, long w = 1) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)); }

std::vector<Point_3> points_of(const std::string& file) {
  std::ifstream in(fixture_path(file), std::ios::binary);
  Polyhedron_3 P;
  in >> P;
  EXPECT_FALSE(in.fail()) << file;
  std::vector<Point_3> p;
  for (const Polyhedron_3::Vertex* v : P.vertices()) p.push_back(v->point);
  return p;
}

TEST(OffReading, CoordinatesAreReadExactly) {
  // Decimals and exponents are the fractions they denote: (1/2, -1/2, 0), (-17/10, 0, 0), ...
  EXPECT_EQ(points_of("fractional_coordinates.off"),
            (std::vector<Point_3>{point(1, -1, 0, 2), point(-17, 0, 0, 10), point(0, 29, 0, 10), point(0, 0, 1000)}));
  // Binary floats and the extra vertex data of the prefixed forms give the same points as plain OFF.
  std::vector<Point_3> plain = points_of("tetra_comments.off");
  for (const char* f : {"tetra_binary.off", "tetra_binary_colors_normals.off", "tetra_all_prefixes.off",
                        "tetra_colors.off", "tetra_normals.off", "tetra_no_keyword.off"})
    EXPECT_EQ(points_of(f), plain) << f;
}

// A vertex is the homogeneous point over the least common denominator of its coordinates, in
// lowest terms and with a positive weight; 4OFF weights are read like the coordinates.
TEST(OffReading, VerticesAreHomogeneousPointsInLowestTerms) {
  struct Case {
    std::string keyword, vertex;  // the second vertex of a tetrahedron
    long hx, hy, hz, hw;
  };
  const Case cases[] = {
      {"OFF", "1 0 0", 1, 0, 0, 1},
      {"OFF", "0.5 0.25 -1e-1", 10, 5, -2, 20},
      {"4OFF", "0 -4 0 -2", 0, 2, 0, 1},
      {"4OFF", "0.5 0 0 -0.75", -2, 0, 0, 3},
  };
  for (const Case& c : cases) {
    const bool h = c.keyword == "4OFF";
    const std::string w = h ? " 1" : "";
    const std::string text = c.keyword + " 4 4 0\n0 0 0" + w + "\n" + c.vertex + "\n0 1 0" + w + "\n0 0 1" + w +
                             "\n3 0 2 1\n3 0 1 3\n3 1 2 3\n3 0 3 2\n";
    std::istringstream in(text);
    Polyhedron_3 P;
    in >> P;
    ASSERT_FALSE(in.fail()) << text;
    const Point_3& p = (*std::next(P.vertices().begin()))->point;
    SCOPED_TRACE(c.vertex);
    EXPECT_EQ(p.hx(), Gmpz(c.hx));
    EXPECT_EQ(p.hy(), Gmpz(c.hy));
    EXPECT_EQ(p.hz(), Gmpz(c.hz));
    EXPECT_EQ(p.hw(), Gmpz(c.hw));
  }
  // Integers beyond 64 bits, exactly.
  std::istringstream in("OFF 4 4 0\n0 0 0\n100000000000000000000000000000 0 0\n0 1 0\n0 0 1\n"
                        "3 0 2 1\n3 0 1 3\n3 1 2 3\n3 0 3 2\n");
  Polyhedron_3 P;
  in >> P;
  ASSERT_FALSE(in.fail());
  EXPECT_EQ((*std::next(P.vertices().begin()))->point.hx().to_string(), "1" + std::string(29, '0'));
}

// What a reader of its own made of OFF text: success, facets split, and each face's file facet.
struct Split_read {
  bool ok;
  std::size_t split;
  std::vector<std::size_t> file_facets;
};

Split_read read_splitting(const std::string& text, Polyhedron_3& P) {
  std::istringstream in(text);
  Polyhedron_scan_OFF reader(in);
  P.delegate(reader);
  Split_read r{!in.fail(), reader.split_facets(), {}};
  for (std::size_t i = 0; i < P.size_of_facets(); ++i) r.file_facets.push_back(reader.file_facet(i));
  return r;
}

// A facet whose corners do not lie in one plane becomes a fan of triangles from its first corner;
// planar polygons and collinear ones stay whole. The faces map back to the file's facets.
TEST(OffReading, NonPlanarFacetsAreSplitIntoFans) {
  const std::string cube_corners = "OFF 8 6 0\n0 0 0\n0 0 1\n0 1 0\n0 1 1\n1 0 0\n1 0 1\n1 1 0\n";
  const std::string cube_facets = "4 0 1 3 2\n4 4 6 7 5\n4 0 4 5 1\n4 2 3 7 6\n4 0 2 6 4\n4 1 5 7 3\n";
  Polyhedron_3 P;
  // The unit cube with (1, 1, 1) lifted: facet 5 bends.
  const Split_read lifted = read_splitting(cube_corners + "1 1 2\n" + cube_facets, P);
  ASSERT_TRUE(lifted.ok);
  EXPECT_EQ(lifted.split, 1u);
  EXPECT_EQ(counts(P), (Counts{8, 26, 7}));
  EXPECT_TRUE(P.is_closed());
  EXPECT_EQ(lifted.file_facets, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 5}));
  // The fan (1, 5, 7), (1, 7, 3): both triangles have the diagonal from corner 1 to corner 7.
  int triangles = 0;
  for (const Polyhedron_3::Facet* f : P.facets()) {
    if (f->halfedge->next->next->next != f->halfedge) continue;
    ++triangles;
    int diagonal_ends = 0;
    const Polyhedron_3::Halfedge* h = f->halfedge;
    do {
      if (h->vertex->point == point(0, 0, 1) || h->vertex->point == point(1, 1, 2)) ++diagonal_ends;
      h = h->next;
    } while (h != f->halfedge);
    EXPECT_EQ(diagonal_ends, 2);
  }
  EXPECT_EQ(triangles, 2);

  // Planar polygons, and a collinear one, are never split.
  for (const std::string& text : {read_fixture("tetra_comments.off"), cube_corners + "1 1 1\n" + cube_facets,
                                  std::string("OFF 4 1 0\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n4 0 1 2 3\n")}) {
    Polyhedron_3 Q;
    const Split_read whole = read_splitting(text, Q);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.split, 0u);
    for (std::size_t i = 0; i < whole.file_facets.size(); ++i) EXPECT_EQ(whole.file_facets[i], i);
  }
}

TEST(OffReading, HeaderFields) {
  struct Header_case {
    std::string text;
    std::int32_t index_base, halfedges;
    bool colors, normals, homogeneous, has_dimension, skel, binary, off;
  };
  const Header_case cases[] = {
      {"OFF\n4 4 6\n", 0, 12, false, false, false, false, false, false, true},
      {"OFF 4 4 0\n", 0, 37, false, false, false, false, false, false, true},
      {"OFF 4 4 100\n", 0, 37, false, false, false, false, false, false, true},  // estimate beats a wild count
      {"4 4 6\n", 1, 12, false, false, false, false, false, false, true},
      {"4 4 0\n", 0, 37, false, false, false, false, false, false, true},
      {"COFF 4 4 6\n", 0, 12, true, false, false, false, false, false, true},
      {"CN4nSKEL 3 4 4\n", 0, 37, true, true, true, true, true, false, false},
      {"4OFF\n# counts follow\n4 4 6\n", 0, 12, false, false, true, false, false, false, true},
      {std::string("OFF BINARY\n") + std::string("\0\0\0\4\0\0\0\4\0\0\0\6", 12), 0, 12, false, false, false,
       false, false, true, true},
  };
  for (const Header_case& c : cases) {
    std::istringstream in(c.text);
    File_header_OFF h;
    in >> h;
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(h.vertex_count, 4);
    EXPECT_EQ(h.facet_count, 4);
    EXPECT_EQ(h.index_base, c.index_base);
    EXPECT_EQ(h.halfedges, c.halfedges);
    EXPECT_EQ(h.colors, c.colors);
    EXPECT_EQ(h.normals, c.normals);
    EXPECT_EQ(h.homogeneous, c.homogeneous);
    EXPECT_EQ(h.has_dimension, c.has_dimension);
    EXPECT_EQ(h.dimension, 3);
    EXPECT_EQ(h.skel, c.skel);
    EXPECT_EQ(h.binary, c.binary);
    EXPECT_EQ(h.off, c.off);
  }
}

TEST(OffReading, ExtendedBlockKeys) {
  std::ifstream in(fixture_path("tetra_extended_block.off"), std::ios::binary);
  File_header_OFF h;
  in >> h;
  ASSERT_FALSE(in.fail());
  EXPECT_TRUE(h.polyhedral_surface);
  EXPECT_EQ(h.halfedges, 12);
  EXPECT_TRUE(h.triangulated);
  EXPECT_FALSE(h.non_empty_facets);
  EXPECT_FALSE(h.terrain);  // only the character '1' is true
  EXPECT_TRUE(h.normalized_to_sphere);
  EXPECT_EQ(h.radius, 2.5);
  EXPECT_TRUE(h.rounded);
  EXPECT_EQ(h.rounded_bits, 7);
  EXPECT_EQ(h.vertex_count, 4);

  // A key block given in the header takes the place of the estimate.
  std::istringstream given("#CBP\n# halfedges 99\n# ENDCBP\nOFF 4 4 6\n");
  File_header_OFF g;
  given >> g;
  EXPECT_EQ(g.halfedges, 99);

  // Without ENDCBP every later word is an unknown key until the stream ends: the header is unreadable.
  std::ifstream open_block(fixture_path("extended_block_unterminated.off"), std::ios::binary);
  File_header_OFF u(true);
  Error_capture capture;
  open_block >> u;
  EXPECT_TRUE(open_block.fail());
  EXPECT_EQ(capture.text().rfind("warning: File_header_extended_OFF: unknown key 'OFF'.\n", 0), 0u);
}

// A stream that cannot seek (a pipe): counts cannot be checked against the file size up front, so
// reading must still stop at the end of the data instead of building or looping for the counts.
class Unseekable_buffer : public std::streambuf {
 public:
  explicit Unseekable_buffer(std::string data) : data_(std::move(data)) {
    setg(data_.data(), data_.data(), data_.data() + data_.size());
  }

 private:
  std::string data_;
};

TEST(OffReading, HugeCountsOnAnUnseekableStreamFailQuickly) {
  const std::string inputs[] = {
      read_fixture("binary_huge_counts.off"),
      read_fixture("huge_vertex_count.off"),
      "OFF\n4 2000000000 0\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 1 2\n",
      "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2000000000 0 1 2\n",
  };
  for (const std::string& data : inputs) {
    Unseekable_buffer buffer(data);
    std::istream in(&buffer);
    Polyhedron_3 P;
    in >> P;
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(counts(P), none);
  }
  // And a good file reads the same through a pipe.
  Unseekable_buffer buffer(read_fixture("tetra_binary.off"));
  std::istream in(&buffer);
  Polyhedron_3 P;
  in >> P;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(counts(P), tetra);
}

int recorded_line = 0;
std::string recorded_expression, recorded_file;
bool recorded_without_explanation = false;
void record(const char*, const char* expression, const char* file, int line, const char* explanation) {
  recorded_expression = expression;
  recorded_file = file;
  recorded_line = line;
  recorded_without_explanation = explanation == nullptr;
}

TEST(OffReading, SkippingBeyondTheLastVertexIsAnAssertion) {
  Failure_function old_handler = set_error_handler(&record);
  Failure_behaviour old_behaviour = set_error_behaviour(CONTINUE);
  std::istringstream in("OFF\n1 0 0\n0 0 0\n");
  File_scanner_OFF scanner(in, false);
  scanner.skip_to_next_vertex(0);
  EXPECT_EQ(recorded_line, 0);
  scanner.skip_to_next_vertex(1);
  set_error_handler(old_handler);
  set_error_behaviour(old_behaviour);
  EXPECT_EQ(recorded_expression, "current_vertex < size_of_vertices()");
  EXPECT_EQ(recorded_file, "File_scanner_OFF");
  EXPECT_EQ(recorded_line, 47);
  EXPECT_TRUE(recorded_without_explanation);
}

// The skipping helpers read the stream buffer directly; they must leave the stream exactly where,
// and in the state, that `std::ws` and `ignore` would: the next character, the end mark, never a
// failure.
TEST(OffReading, SkippingMatchesTheStreamOperations) {
  const auto by_stream_comments = [](std::istream& in) {
    if (!in.good()) return;
    in >> std::ws;
    while (in.good() && in.peek() == '#') {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      if (in.good()) in >> std::ws;
    }
  };
  const auto by_stream_line = [](std::istream& in) {
    if (in.good()) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  };
  const auto rest = [](std::istream& in) {
    in.clear();
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const std::string& text : std::vector<std::string>{"", " ", "1 2", " \t\v\f\r\n7", "# c\n# d\n  3 4\n", "#", "# c", "# c\n",
                                 "\n\n#\n\n", "x # y\nz", "\n#a\r\n b", std::string("\0 5", 3)}) {
    SCOPED_TRACE(text);
    for (bool comments : {true, false}) {
      std::istringstream expected_in(text), actual_in(text);
      if (comments) {
        by_stream_comments(expected_in);
        skip_comment_lines(actual_in);
      } else {
        by_stream_line(expected_in);
        skip_line_rest(actual_in);
      }
      EXPECT_EQ(actual_in.rdstate(), expected_in.rdstate());
      EXPECT_EQ(rest(actual_in), rest(expected_in));
    }
  }
}

}  // namespace
}  // namespace VORM
