/*
 * Writes a polyhedral surface as OFF text or as big-endian 32-bit numbers, the header's binary
 * flag choosing the form. write_polyhedron_OFF drives the writer in file order: header, vertices,
 * section break, facets, footer. Facets name their corners by position in the vertex list, so that
 * numbering is built while the vertices go out. The order of calls matters because the writer
 * emits at once, and the section comment prints the facet count that emit_header stored.
 */
#include "surface/OFF_surface_writer.h"

#include <cstdint>

#include "kernel/Exact_decimal.h"
#include "kernel/Stream_mode.h"
#include "snc/Identity_map.h"
#include "surface/Big_endian_io.h"

namespace VORM {

namespace {

const char* const rule = "# ------------------------------------------\n";

// Counts and indices are signed 32-bit numbers in binary files, so n must not exceed 2147483647.
void write_int32(std::ostream& out, std::size_t n) {
  write_big_endian_int32(out, static_cast<std::int32_t>(n));
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const File_header_OFF& h) {
  if (!h.without_comments) {
    out << "# Output of a VORM tool\n";
    out << "#CBP\n";
    out << "# polyhedral_surface " << (h.polyhedral_surface ? 1 : 0) << "\n";
    out << "# halfedges " << h.halfedges << "\n";
    out << "# triangulated " << (h.triangulated ? 1 : 0) << "\n";
    out << "# non_empty_facets " << (h.non_empty_facets ? 1 : 0) << "\n";
    out << "# terrain " << (h.terrain ? 1 : 0) << "\n";
    out << "# normalized_to_sphere " << (h.normalized_to_sphere ? 1 : 0) << "\n";
    out << "# radius " << h.radius << "\n";
    out << "# rounded " << (h.rounded ? 1 : 0) << "\n";
    out << "# rounded_bits " << h.rounded_bits << "\n";
    out << "# ENDCBP\n" << std::endl;
  }
  if (h.normals) out << "N";
  out << (h.skel ? "SKEL" : "OFF");
  if (h.binary) {
    out << " BINARY\n";
    write_big_endian_int32(out, h.vertex_count);
    write_big_endian_int32(out, h.facet_count);
    // The third number is the edge count, written as 0 in both forms; a SKEL header carries only
    // the first two.
    if (!h.skel) write_big_endian_int32(out, 0);
  } else {
    out << '\n' << h.vertex_count << ' ' << h.facet_count;
    if (!h.skel) out << " 0";
    if (!h.without_comments) {
      out << "\n\n# " << h.vertex_count << " vertices\n";
      out << rule;
    }
    // Vertex lines begin with their line end, so in plain ASCII this one leaves a blank line
    // between the counts and the first vertex.
    out << std::endl;
  }
  return out;
}

void OFF_surface_writer::emit_header(std::size_t vertices, std::size_t /*halfedges*/,
                                     std::size_t facets, bool normals) {
  header_.vertex_count = static_cast<std::int32_t>(vertices);
  header_.facet_count = static_cast<std::int32_t>(facets);
  header_.normals = normals;
  *out_ << header_;
}

void OFF_surface_writer::emit_vertex(double x, double y, double z) {
  if (header_.binary) {
    write_big_endian_float(*out_, static_cast<float>(x));
    write_big_endian_float(*out_, static_cast<float>(y));
    write_big_endian_float(*out_, static_cast<float>(z));
  } else {
    *out_ << '\n' << x << ' ' << y << ' ' << z;
  }
}

void OFF_surface_writer::emit_vertex(const Point_3& p) {
  // Points keep a positive weight.
  const Gmpz& w = p.hw();
  if (header_.binary) {
    emit_vertex(nearest_double(p.hx(), w), nearest_double(p.hy(), w), nearest_double(p.hz(), w));
    return;
  }
  // The line is built in a member so that its storage can be reused for the next vertex. Each
  // coordinate is divided by the weight: homogeneous (1, 2, 3) with weight 2 is written as 0.5 1
  // 1.5.
  line_.assign(1, '\n');
  for (int i = 0; i < 3; ++i) {
    if (i > 0) line_.push_back(' ');
    append_exact_decimal(line_, p.homogeneous(i), w);
  }
  *out_ << line_;
}

void OFF_surface_writer::emit_facet_section() {
  if (header_.binary) return;
  if (header_.without_comments) {
    *out_ << '\n';
  } else {
    *out_ << "\n\n# " << header_.facet_count << " facets\n";
    *out_ << rule << '\n';
  }
}

// The ASCII count brings a space after it and each index one before it, so a triangle reads "3  0
// 1 2" with two spaces after the count.
void OFF_surface_writer::emit_facet_begin(std::size_t corners) {
  if (header_.binary)
    write_int32(*out_, corners);
  else
    *out_ << corners << ' ';
}

void OFF_surface_writer::emit_facet_vertex(std::size_t index) {
  if (header_.binary)
    write_int32(*out_, index);
  else
    *out_ << ' ' << index;
}

void OFF_surface_writer::emit_facet_end() {
  if (header_.binary)
    write_big_endian_int32(*out_, 0);  // no colour values
  else
    *out_ << '\n';
}

// Binary output gets the line end too, as one byte after the last facet; std::endl also flushes
// the stream.
void OFF_surface_writer::emit_footer() {
  if (!header_.binary && !header_.without_comments) *out_ << "\n\n# End of OFF #";
  *out_ << std::endl;
}

void write_polyhedron_OFF(OFF_surface_writer& writer, const Polyhedron_3& P) {
  using Halfedge = Polyhedron_3::Halfedge;
  writer.emit_header(P.size_of_vertices(), P.size_of_halfedges(), P.size_of_facets());
  Identity_map<std::size_t> number;
  number.reserve(P.size_of_vertices());
  std::size_t i = 0;
  for (const Polyhedron_3::Vertex* v : P.vertices()) {
    writer.emit_vertex(v->point);
    number.set(v, i++);
  }
  writer.emit_facet_section();
  for (const Polyhedron_3::Facet* f : P.facets()) {
    const Halfedge* start = f->halfedge;
    // The corner count precedes the indices in the file, so the cycle is walked twice: once to
    // count, once to write. Both walks rely on the next links leading back to start.
    std::size_t k = 0;
    const Halfedge* h = start;
    do {
      ++k;
      h = h->next;
    } while (h != start);
    writer.emit_facet_begin(k);
    h = start;
    do {
      // The result of find is used unchecked: every corner's vertex must be in P's vertex list.
      writer.emit_facet_vertex(*number.find(h->vertex));
      h = h->next;
    } while (h != start);
    writer.emit_facet_end();
  }
  writer.emit_footer();
}

std::ostream& operator<<(std::ostream& out, const Polyhedron_3& P) {
  File_header_OFF h(false);
  h.binary = is_binary(out);
  h.without_comments = !is_pretty(out);
  h.skel = false;
  h.polyhedral_surface = true;
  // Set here because emit_header ignores its halfedge argument, and the annotated header prints
  // this field.
  h.halfedges = static_cast<std::int32_t>(P.size_of_halfedges());
  OFF_surface_writer writer(out, h);
  write_polyhedron_OFF(writer, P);
  return out;
}

}  // namespace VORM
