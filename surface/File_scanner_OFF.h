#pragma once

// File_scanner_OFF: reads the body of an OFF file, vertex by vertex and facet by facet, after
// reading its header on construction. Every operation takes the index of the current vertex or
// facet for its messages; errors set the stream's bad bit (and clear the off flag), with a message
// when verbose, and record the first failure in `failure`.
//
// Vertex coordinates are exact: ASCII numbers are read from their text as exact rationals
// (kernel/Exact_decimal.h), binary floats at their exact binary value, and a vertex becomes the
// homogeneous point in lowest terms. Numbers of the body are read as whole tokens (up to white
// space or '#'), so "1.5x" is refused rather than read as 1.5 followed by garbage.
//
// Before anything is built the scanner compares the header's counts with the bytes the rest of a
// seekable input holds: a body that cannot fit (for example two billion vertices in a small file)
// is refused at once, so a reader never reserves or loops for counts the input cannot back.

#include <cstdint>
#include <istream>
#include <string>

#include "kernel/Exact_decimal.h"
#include "kernel/Point_3.h"
#include "surface/File_header_OFF.h"

namespace VORM {

class File_scanner_OFF : public File_header_OFF {
 public:
  File_scanner_OFF(std::istream& in, bool verbose);

  std::istream& in() { return in_; }
  // True when the size of the rest of the input was known and the counts were checked against it.
  bool counts_checked() const { return counts_checked_; }

  // The point of the current vertex (x, y, z and, for homogeneous files, w). False, with the
  // stream failed, when a coordinate is missing or not a finite number or the weight is zero.
  bool read_vertex(Point_3& p, std::int32_t current_vertex);
  // Reads the normal of the current vertex (when the file has normals), so that skip_to_next_vertex
  // does not skip it.
  void read_normal(double& x, double& y, double& z, double& w);
  void skip_to_next_vertex(std::int32_t current_vertex);
  // The corner count of the current facet; false, with the stream failed, when there is none.
  bool read_facet_size(std::int32_t& size, std::int32_t current_facet);
  // The index with the index base subtracted; must lie in [0, vertex_count).
  void scan_facet_vertex_index(std::int32_t& index, std::int32_t current_facet);
  void skip_to_next_facet(std::int32_t current_facet);

 private:
  void message_head() const;
  // The next ASCII token; false when the input ends first (or a comment starts where a number
  // should be).
  bool read_token();
  // The token as it may appear in a message: at most a few dozen printable characters.
  std::string shown_token() const;
  bool read_coordinate(Exact_rational& value, std::int32_t current_vertex);
  bool read_real(double& value);
  // Records the first failure of the body and fails the stream (bad unless only the end of the
  // input was met).
  void record(const Off_read_failure& why, bool bad = true);
  void check_counts_against_input();

  std::istream& in_;
  bool normals_read_ = false;
  bool counts_checked_ = false;
  std::string token_;
  Exact_rational coordinates_[4];
};

}  // namespace VORM
