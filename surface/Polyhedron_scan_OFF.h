#pragma once

// Polyhedron_scan_OFF: the modifier that reads an OFF file into a polyhedral surface, driving the
// File_scanner_OFF and the incremental builder. On any error the surface is left as it was, the
// stream's bad bit is set and failure() says why in terms of the file; messages only when verbose.
// Vertex coordinates are exact (see File_scanner_OFF).
//
// A facet whose corners do not lie in one plane (the usual case for polygons that a floating-point
// program wrote with rounded coordinates) is given to the builder as a fan of triangles from its
// first corner; split_facets() counts them. Triangles and planar facets are never split, and
// neither is a facet whose corners are all collinear (it has no plane to leave).
//
// The surface's faces and vertices need not be the file's: file_facet() and file_vertex() map a
// position in the surface's lists back to the file's numbering, for messages about the surface.
//
// The stream extraction of Polyhedron_3 is the non-verbose reader.

#include <cstdint>
#include <istream>
#include <vector>

#include "surface/File_header_OFF.h"
#include "surface/HalfedgeDS_default.h"
#include "surface/Modifier_base.h"
#include "surface/Off_read_failure.h"
#include "surface/Polyhedron_3.h"

namespace VORM {

class Polyhedron_incremental_builder_3;

class Polyhedron_scan_OFF : public Modifier_base {
 public:
  Polyhedron_scan_OFF(std::istream& in, bool verbose = false) : in_(in), header_(verbose), verbose_(verbose) {}

  void operator()(HalfedgeDS_default& hds) override;

  // The header as read by the last application.
  const File_header_OFF& header() const { return header_; }
  // Why the last application failed (none when it succeeded).
  const Off_read_failure& failure() const { return failure_; }
  // How many facets of the file were split into triangles.
  std::size_t split_facets() const { return split_facets_; }
  // The file's number of the facet that became the face at this position of the new faces, and
  // of the vertex at this position of the new vertices.
  std::size_t file_facet(std::size_t face_position) const;
  std::size_t file_vertex(std::size_t vertex_position) const;

 private:
  bool add_facet(Polyhedron_incremental_builder_3& B, const std::vector<std::size_t>& corners,
                 std::int32_t facet);
  static bool is_planar(const Polyhedron_incremental_builder_3& B, const std::vector<std::size_t>& corners);
  void explain(const Polyhedron_incremental_builder_3& B, const std::vector<std::size_t>& corners,
               std::int32_t facet);

  std::istream& in_;
  File_header_OFF header_;
  bool verbose_;
  Off_read_failure failure_;
  std::size_t split_facets_ = 0;
  std::vector<std::size_t> corners_;
  std::vector<std::size_t> triangle_;
  // Empty while the faces and vertices follow the file one to one.
  std::vector<std::int32_t> file_facet_;
  std::vector<std::size_t> file_vertex_;
};

// Reads an OFF file into P (non-verbose). Failure shows in the stream state.
std::istream& operator>>(std::istream& in, Polyhedron_3& P);

}  // namespace VORM
