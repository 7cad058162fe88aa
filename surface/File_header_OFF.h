#pragma once

// File_header_OFF: the header of an OFF file (and of its SKEL relative), with the extended key
// block it may carry in its leading comments.
//
// The keyword is [C][N][4][n]OFF or the same prefixes before SKEL, the prefixes in that order:
// C colours, N normals, 4 a fourth (homogeneous) vertex coordinate, n a dimension before the counts.
// "BINARY" after the keyword selects big-endian binary counts and body. A header may also have no
// keyword at all, only the counts; its facet indices then start at 1 unless its edge count is 0.

#include <cstdint>
#include <istream>

#include "surface/File_header_extended_OFF.h"
#include "surface/Off_read_failure.h"

namespace VORM {

struct File_header_OFF : File_header_extended_OFF {
  bool off = true;  // an OFF (not SKEL) header was read successfully
  std::int32_t vertex_count = 0;
  std::int32_t facet_count = 0;
  bool skel = false;
  bool binary = false;
  bool without_comments = false;  // for writing
  std::int32_t index_base = 0;
  bool colors = false;
  bool normals = false;
  bool homogeneous = false;
  bool has_dimension = false;
  std::int32_t dimension = 3;
  Off_read_failure failure;  // why the last reading of this header or of the body failed

  explicit File_header_OFF(bool verbose_ = false) : File_header_extended_OFF(verbose_) {}
};

// Reads the header. On a malformed header or impossible counts the stream's bad bit is set (with a
// message when verbose); a stream that ends before any keyword is left failed without a message.
// Either way `failure` says why. A header of 0 vertices and 0 facets (the empty surface) is
// accepted; vertices or facets fewer than 0, or facets without vertices, are not.
std::istream& operator>>(std::istream& in, File_header_OFF& h);

}  // namespace VORM
