#pragma once

// Writing polyhedral surfaces in OFF format.
//
// The form follows the stream's mode (kernel/Stream_mode.h): plain streams get ASCII without
// comment lines (what saveoff writes: "OFF", "V F 0", the vertex lines, the facet lines, an empty
// last line), annotated streams get ASCII with the comment header, the extended key block and
// the section comments, binary streams get "OFF BINARY" and big-endian 32-bit numbers.
//
// OFF_surface_writer emits the pieces in the order a file needs them; the writer does not check
// the stream: callers test its state afterwards.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "surface/File_header_OFF.h"
#include "surface/Polyhedron_3.h"

namespace VORM {

class OFF_surface_writer {
 public:
  // The header fields that matter: binary, without_comments, skel, normals and, for the comment
  // block, the extended keys; counts are set by emit_header.
  OFF_surface_writer(std::ostream& out, const File_header_OFF& header)
      : out_(&out), header_(header) {}

  // Stores the vertex and facet counts and the normals flag (not the halfedge count: the header
  // keeps the value it had) and writes the header.
  void emit_header(std::size_t vertices, std::size_t halfedges, std::size_t facets,
                   bool normals = false);
  // One vertex: ASCII "\nx y z" with the stream's double formatting, binary three floats.
  void emit_vertex(double x, double y, double z);
  // One vertex without loss: ASCII "\nx y z" with every Cartesian coordinate that is an integer
  // written exactly and every other one as the shortest decimal that reads back as its nearest
  // double; binary the three nearest floats.
  void emit_vertex(const Point_3& p);
  // Between the vertices and the facets: a line end, or the facet comment block.
  void emit_facet_section();
  void emit_facet_begin(std::size_t corners);
  void emit_facet_vertex(std::size_t index);
  void emit_facet_end();
  // The closing comment (annotated only) and a line end.
  void emit_footer();

  const File_header_OFF& header() const { return header_; }

 private:
  std::ostream* out_;
  File_header_OFF header_;
  std::string line_;  // scratch text of one vertex line
};

// The generic writer: header, vertices (exact Cartesian coordinates, see emit_vertex), facets with the
// 0-based positions of their corners from each facet's stored halfedge, footer.
void write_polyhedron_OFF(OFF_surface_writer& writer, const Polyhedron_3& P);

// Writes P in the form selected by the stream's mode.
std::ostream& operator<<(std::ostream& out, const Polyhedron_3& P);

// The header: the comment block (unless without_comments), then [N]OFF or [N]SKEL with the
// counts, ASCII or binary.
std::ostream& operator<<(std::ostream& out, const File_header_OFF& h);

}  // namespace VORM
