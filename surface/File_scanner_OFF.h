#pragma once

// File_scanner_OFF: reads the body of an OFF file, vertex by vertex and facet by facet, after
// reading its header on construction. Every operation takes the index of the current vertex or
// facet for its messages; errors set the stream's bad bit (and clear the off flag), with a message
// when verbose.
//
// Before anything is built the scanner compares the header's counts with the bytes the rest of a
// seekable input holds: a body that cannot fit (for example two billion vertices in a small file)
// is refused at once, so a reader never reserves or loops for counts the input cannot back.

#include <cstdint>
#include <istream>

#include "surface/File_header_OFF.h"

namespace VORM {

class File_scanner_OFF : public File_header_OFF {
 public:
  File_scanner_OFF(std::istream& in, bool verbose);

  std::istream& in() { return in_; }
  // True when the size of the rest of the input was known and the counts were checked against it.
  bool counts_checked() const { return counts_checked_; }

  // x, y, z and, for homogeneous files, w (otherwise 1). A value that is not finite, or a weight that
  // truncates to 0, fails the stream.
  void read_vertex_coordinates(double& x, double& y, double& z, double& w);
  // Reads the normal of the current vertex (when the file has normals), so that skip_to_next_vertex
  // does not skip it.
  void read_normal(double& x, double& y, double& z, double& w);
  void skip_to_next_vertex(std::int32_t current_vertex);
  void read_facet_size(std::int32_t& size);
  // The index with the index base subtracted; must lie in [0, vertex_count).
  void scan_facet_vertex_index(std::int32_t& index, std::int32_t current_facet);
  void skip_to_next_facet(std::int32_t current_facet);

 private:
  void message_head() const;
  bool read_real(double& value);
  void check_counts_against_input();

  std::istream& in_;
  bool normals_read_ = false;
  bool counts_checked_ = false;
};

}  // namespace VORM
