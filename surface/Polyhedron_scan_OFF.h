#pragma once

// Polyhedron_scan_OFF: the modifier that reads an OFF file into a polyhedral surface, driving the
// File_scanner_OFF and the incremental builder. On any error the surface is left as it was and the
// stream's bad bit is set; messages only when verbose. Vertex coordinates are truncated toward zero
// to integers.
//
// The stream extraction of Polyhedron_3 is the non-verbose reader of the command line.

#include <istream>

#include "surface/File_header_OFF.h"
#include "surface/HalfedgeDS_default.h"
#include "surface/Modifier_base.h"
#include "surface/Polyhedron_3.h"

namespace VORM {

class Polyhedron_scan_OFF : public Modifier_base {
 public:
  Polyhedron_scan_OFF(std::istream& in, bool verbose = false) : in_(in), header_(verbose), verbose_(verbose) {}

  void operator()(HalfedgeDS_default& hds) override;

  // The header as read by the last application.
  const File_header_OFF& header() const { return header_; }

 private:
  std::istream& in_;
  File_header_OFF header_;
  bool verbose_;
};

// Reads an OFF file into P (non-verbose). Failure shows in the stream state.
std::istream& operator>>(std::istream& in, Polyhedron_3& P);

}  // namespace VORM
