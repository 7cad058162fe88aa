// Writing surfaces as OFF: the plain form saveoff writes, the annotated and binary forms, and the
// header record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Offio_support.h"
#include "kernel/Stream_mode.h"
#include "surface/OFF_surface_writer.h"
#include "surface/Polyhedron_incremental_builder_3.h"

namespace VORM {
namespace {

using namespace offio_test;

// Stores the form in the stream itself before inserting P, because operator<< receives only the
// stream and the surface. The mode must therefore be set before the insertion.
std::string written(const Polyhedron_3& P, Stream_mode mode) {
  std::ostringstream out;
  set_mode(out, mode);
  out << P;
  return out.str();
}

// The corner indices of every facet, from its stored halfedge.
std::vector<std::vector<std::size_t>> facet_corners(const Polyhedron_3& P) {
  // A vertex carries no index here, so its position in P.vertices() serves as one. That is the
  // numbering OFF facet lines use, so results from two surfaces can be compared directly.
  std::vector<const Polyhedron_3::Vertex*> order;
  for (const Polyhedron_3::Vertex* v : P.vertices()) order.push_back(v);
  std::vector<std::vector<std::size_t>> r;
  for (const Polyhedron_3::Facet* f : P.facets()) {
    std::vector<std::size_t> c;
    const Polyhedron_3::Halfedge* h = f->halfedge;
    // Walks next until it is back at the stored halfedge, which needs a closed facet cycle. The
    // list starts at that halfedge's vertex, so a facet rotated to begin at another corner
    // compares as different.
    do {
      for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == h->vertex) c.push_back(i);
      h = h->next;
    } while (h != f->halfedge);
    r.push_back(c);
  }
  return r;
}

// The surface comes from a solid rather than straight from the reader, so the vertex and facet
// order expected here is that of the conversion. The third header number is 0 even though a cube
// has 12 edges.
TEST(OFF_writer, PlainFormOfTheUnitCube) {
  Polyhedron_3 P;
  load_solid(example_path("cube.off")).to_polyhedral_surface(P);
  const std::string text = written(P, plain);
  EXPECT_EQ(text,
            "OFF\n"
            "8 6 0\n"
            "\n"
            "0 0 0\n"
            "0 0 1\n"
            "0 1 0\n"
            "0 1 1\n"
            "1 0 0\n"
            "1 0 1\n"
            "1 1 0\n"
            "1 1 1\n"
            "4  0 2 6 4\n"
            "4  0 1 3 2\n"
            "4  0 4 5 1\n"
            "4  4 6 7 5\n"
            "4  2 3 7 6\n"
            "4  1 5 7 3\n"
            "\n");
}

// Integers exactly, whatever their size; other values as the shortest decimal of their nearest
// double. The binary form has the nearest floats.
TEST(OFF_writer, CoordinatesAreWrittenWithoutLoss) {
  Polyhedron_3 P;
  Polyhedron_incremental_builder_3 B(P.hds());
  B.start_surface(4, 0);
  Gmpz big;
  ASSERT_TRUE(Gmpz::from_string("1000000000000000000000000000001", big));
  // The fourth argument is the common weight, so this point is (1/2, 2/2, 3/2) and must print as
  // 0.5 1 1.5.
  B.add_vertex(Point_3(Gmpz(1), Gmpz(2), Gmpz(3), Gmpz(2)));
  B.add_vertex(Point_3(Gmpz(1234567), Gmpz(0), Gmpz(-7)));
  // Dividing by the weight 3 leaves two integers far beyond 64 bits, big and -2 * big, which must
  // keep every digit. The last coordinate, 1/3, has no finite decimal and is rounded.
  B.add_vertex(Point_3(big * Gmpz(3), -big * Gmpz(6), Gmpz(1), Gmpz(3)));
  B.add_vertex(Point_3(Gmpz(-2), Gmpz(1), Gmpz(10), Gmpz(100000)));
  // No facets: the header says so, and the facet section is the one line end.
  EXPECT_EQ(written(P, plain),
            "OFF\n4 0 0\n\n0.5 1 1.5\n1234567 0 -7\n"
            "1000000000000000000000000000001 -2000000000000000000000000000002 0.3333333333333333\n"
            "-2e-05 1e-05 1e-04\n\n");
  const std::string binary_text = written(P, binary);
  // With no facets, the output ends in the last vertex's three 4-byte floats and one line end.
  // Starting 13 bytes from the end and taking 12 gives exactly those floats.
  const std::string values = binary_text.substr(binary_text.size() - 13, 12);  // before the line end
  EXPECT_EQ(values.substr(0, 4), std::string("\xb7\xa7\xc5\xac", 4));  // -2e-05 as a float
}

TEST(OFF_writer, AnnotatedFormCarriesTheCommentBlocks) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_file(example_path("tetrahedron.off"), P));
  // The 12 halfedges are the four triangles' three sides each, since every edge is counted once
  // from either facet.
  EXPECT_EQ(written(P, annotated),
            "# Output of a VORM tool\n"
            "#CBP\n"
            "# polyhedral_surface 1\n"
            "# halfedges 12\n"
            "# triangulated 0\n"
            "# non_empty_facets 0\n"
            "# terrain 0\n"
            "# normalized_to_sphere 0\n"
            "# radius 0\n"
            "# rounded 0\n"
            "# rounded_bits 0\n"
            "# ENDCBP\n"
            "\n"
            "OFF\n"
            "4 4 0\n"
            "\n"
            "# 4 vertices\n"
            "# ------------------------------------------\n"
            "\n"
            "\n"
            "0 0 0\n"
            "1 0 0\n"
            "0 1 0\n"
            "0 0 1\n"
            "\n"
            "# 4 facets\n"
            "# ------------------------------------------\n"
            "\n"
            "3  0 2 1\n"
            "3  0 1 3\n"
            "3  0 3 2\n"
            "3  1 2 3\n"
            "\n"
            "\n"
            "# End of OFF #\n");
  // The reader takes the annotated form back.
  Polyhedron_3 Q;
  ASSERT_TRUE(read_surface_text(written(P, annotated), Q));
  EXPECT_EQ(facet_corners(Q), facet_corners(P));
}

// Shifting takes the most significant byte first whatever the byte order of the host, and each
// cast keeps the low eight bits. The value 3 becomes the bytes 00 00 00 03.
void put_int32(std::string& s, std::uint32_t u) {
  s += static_cast<char>(u >> 24);
  s += static_cast<char>(u >> 16);
  s += static_cast<char>(u >> 8);
  s += static_cast<char>(u);
}

// Copies the bit pattern instead of converting the value, so 1.0f is written as 3f 80 00 00. This
// relies on float being four bytes wide.
void put_float(std::string& s, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  put_int32(s, u);
}

// The expected bytes are built independently of the writer: 11 of header text, 12 of counts, 48 of
// coordinates, 20 for each of the four facets and a final line end, 152 in all.
TEST(OFF_writer, BinaryFormIsBigEndianAndReadsBack) {
  Polyhedron_3 P;
  ASSERT_TRUE(read_surface_file(example_path("tetrahedron.off"), P));
  std::string expected = "OFF BINARY\n";
  for (std::uint32_t n : {4u, 4u, 0u}) put_int32(expected, n);
  for (float c : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) put_float(expected, c);
  // Only the first element names its type. The loop deduces the list's element type from it, and
  // the bare braces after it convert to the same vector.
  for (const auto& f : {std::vector<std::uint32_t>{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}) {
    put_int32(expected, 3);
    for (std::uint32_t i : f) put_int32(expected, i);
    put_int32(expected, 0);
  }
  expected += '\n';
  const std::string text = written(P, binary);
  EXPECT_EQ(text, expected);

  Polyhedron_3 Q;
  ASSERT_TRUE(read_surface_text(text, Q));
  EXPECT_EQ(facet_corners(Q), facet_corners(P));
  auto q = Q.vertices().begin();
  // Exact equality is right here because the coordinates 0 and 1 survive the conversion to float
  // unchanged. The iterator q advances in step with P's vertices, so Q must have as many.
  for (const Polyhedron_3::Vertex* v : P.vertices()) EXPECT_EQ((*q++)->point, v->point);
}

// The expected text is a std::string because binary counts contain zero bytes, which would cut a C
// string short.
struct Header_case {
  const char* name;
  bool binary, skel, normals;
  std::string text;
};

TEST(OFF_writer, HeaderWithoutComments) {
  std::string binary_skel = "SKEL BINARY\n";
  put_int32(binary_skel, 3);
  put_int32(binary_skel, 2);
  std::string binary_off = "NOFF BINARY\n";
  for (std::uint32_t n : {3u, 2u, 0u}) put_int32(binary_off, n);
  const Header_case cases[] = {
      {"OFF", false, false, false, "OFF\n3 2 0\n"},
      {"SKEL has no edge count", false, true, false, "SKEL\n3 2\n"},
      {"normals", false, false, true, "NOFF\n3 2 0\n"},
      {"binary SKEL", true, true, false, binary_skel},
      {"binary with normals", true, false, true, binary_off},
  };
  for (const Header_case& c : cases) {
    SCOPED_TRACE(c.name);
    File_header_OFF h;
    // Without this the comment block would come first and the exact comparison below would fail.
    // The stream's mode is left alone, so the binary cases depend on the record's own flag.
    h.without_comments = true;
    h.binary = c.binary;
    h.skel = c.skel;
    h.normals = c.normals;
    h.vertex_count = 3;
    h.facet_count = 2;
    std::ostringstream out;
    out << h;
    EXPECT_EQ(out.str(), c.text);
  }
}

// emit_header keeps the halfedge count of the record (the comment block shows it), not its
// argument.
TEST(OFF_writer, EmitHeaderStoresCountsButNotHalfedges) {
  File_header_OFF h;
  h.halfedges = 7;
  h.radius = 2.5;
  std::ostringstream out;
  OFF_surface_writer w(out, h);
  // The arguments are vertices, halfedges, facets and normals. The 99 differs from the record's 7
  // so that the output shows which of the two was used.
  w.emit_header(5, 99, 6, true);
  EXPECT_EQ(w.header().vertex_count, 5);
  EXPECT_EQ(w.header().facet_count, 6);
  EXPECT_TRUE(w.header().normals);
  EXPECT_NE(out.str().find("# halfedges 7\n"), std::string::npos);
  EXPECT_NE(out.str().find("# radius 2.5\n"), std::string::npos);
  // One search string spanning the end of the comment block, the NOFF tag, the counts and the
  // vertex title also checks their order and the blank lines between them.
  EXPECT_NE(out.str().find("# ENDCBP\n\nNOFF\n5 6 0\n\n# 5 vertices\n"), std::string::npos);
}

}  // namespace
}  // namespace VORM
