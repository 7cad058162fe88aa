#include "surface/File_scanner_OFF.h"

#include <cmath>
#include <iostream>

#include "surface/Big_endian_io.h"
#include "surface/Off_stream_skipping.h"
#include "tool/Failure_report.h"

namespace VORM {

File_scanner_OFF::File_scanner_OFF(std::istream& in, bool verbose) : File_header_OFF(verbose), in_(in) {
  in_ >> static_cast<File_header_OFF&>(*this);
  if (!in_.fail()) check_counts_against_input();
}

void File_scanner_OFF::message_head() const {
  std::cerr << " " << std::endl;
  std::cerr << "File_scanner_OFF::" << std::endl;
}

// The least number of bytes a body with these counts occupies. ASCII: every number takes at least
// one character and a separator. Binary: four bytes a number, and every facet has its corner count,
// at least three indices and its colour count.
void File_scanner_OFF::check_counts_against_input() {
  const std::streampos here = in_.tellg();
  if (here == std::streampos(-1)) return;
  in_.seekg(0, std::ios::end);
  const std::streampos end = in_.tellg();
  in_.clear(in_.rdstate() & ~std::ios::failbit);
  in_.seekg(here);
  if (in_.fail() || end == std::streampos(-1)) {
    in_.clear(in_.rdstate() & ~std::ios::failbit);
    return;
  }
  counts_checked_ = true;
  const std::uint64_t rest = static_cast<std::uint64_t>(static_cast<std::streamoff>(end - here));
  const std::uint64_t coordinates = homogeneous ? 4 : 3;
  const std::uint64_t normal_values = normals ? coordinates : 0;
  const std::uint64_t v = static_cast<std::uint64_t>(vertex_count);
  const std::uint64_t f = static_cast<std::uint64_t>(facet_count);
  std::uint64_t least;
  if (binary) {
    least = v * 4 * (coordinates + normal_values + (colors ? 1 : 0)) + f * 4 * 5;
  } else {
    std::uint64_t numbers = v * (coordinates + normal_values) + f * 4;
    least = 2 * numbers - 1;
  }
  if (least > rest) {
    in_.setstate(std::ios::badbit);
    off = false;
    if (verbose) {
      message_head();
      std::cerr << "File_scanner_OFF(): input error: " << vertex_count << " vertices and " << facet_count
                << " facets do not fit in the rest of the file." << std::endl;
    }
  }
}

bool File_scanner_OFF::read_real(double& value) {
  if (binary) {
    float f;
    if (!read_big_endian_float(in_, f)) return false;
    value = f;
  } else if (!(in_ >> value)) {
    return false;
  }
  if (!std::isfinite(value)) {
    in_.setstate(std::ios::badbit);
    return false;
  }
  return true;
}

void File_scanner_OFF::read_vertex_coordinates(double& x, double& y, double& z, double& w) {
  w = 1;
  if (!binary) skip_comment_lines(in_);
  if (!read_real(x) || !read_real(y) || !read_real(z)) return;
  if (homogeneous) {
    if (!read_real(w)) return;
    // The weight becomes an integer by truncation; zero would be no point at all.
    if (std::trunc(w) == 0) in_.setstate(std::ios::badbit);
  }
}

void File_scanner_OFF::read_normal(double& x, double& y, double& z, double& w) {
  w = 1;
  if (!normals) return;
  if (!read_real(x) || !read_real(y) || !read_real(z)) return;
  if (homogeneous && !read_real(w)) return;
  normals_read_ = true;
}

void File_scanner_OFF::skip_to_next_vertex(std::int32_t current_vertex) {
  if (!(current_vertex < vertex_count))
    report_assertion_failure("current_vertex < size_of_vertices()", "File_scanner_OFF", 47, nullptr);
  if (normals && !normals_read_) {
    // The skipped normal is not used, so its values need not be finite.
    int n = homogeneous ? 4 : 3;
    for (int i = 0; i < n && !in_.fail(); ++i) {
      if (binary) {
        float dummy;
        read_big_endian_float(in_, dummy);
      } else {
        double dummy;
        in_ >> dummy;
      }
    }
  }
  if (colors) {
    if (binary) {
      std::int32_t k = 0;
      if (read_big_endian_int32(in_, k)) {
        if (k < 0 || k > 4) {
          in_.setstate(std::ios::badbit);
          if (verbose) {
            message_head();
            std::cerr << "skip_to_next_vertex(): input error: bad  number of color indices at vertex "
                      << current_vertex << "." << std::endl;
          }
        } else {
          float dummy;
          for (std::int32_t i = 0; i < k && read_big_endian_float(in_, dummy); ++i) {
          }
        }
      }
    } else {
      skip_line_rest(in_);
    }
  }
  if (in_.fail()) {
    if (verbose) {
      message_head();
      std::cerr << "skip_to_next_vertex(): input error: cannot read OFF file beyond vertex "
                << current_vertex << "." << std::endl;
    }
    off = false;
    return;
  }
  normals_read_ = false;
}

void File_scanner_OFF::read_facet_size(std::int32_t& size) {
  if (binary) {
    read_big_endian_int32(in_, size);
  } else {
    skip_comment_lines(in_);
    in_ >> size;
  }
}

void File_scanner_OFF::scan_facet_vertex_index(std::int32_t& index, std::int32_t current_facet) {
  std::int32_t raw = 0;
  if (binary)
    read_big_endian_int32(in_, raw);
  else
    in_ >> raw;
  if (in_.fail()) {
    if (verbose) {
      message_head();
      std::cerr << "scan_facet_vertex_index(): input error:  cannot read OFF file beyond facet "
                << current_facet << "." << std::endl;
    }
    off = false;
    return;
  }
  const std::int64_t shifted = std::int64_t(raw) - index_base;
  if (shifted < 0 || shifted >= vertex_count) {
    in_.setstate(std::ios::badbit);
    if (verbose) {
      message_head();
      std::cerr << "scan_facet_vertex_index(): input error: facet " << current_facet << ": vertex index "
                << raw << ": is out of range." << std::endl;
    }
    off = false;
    return;
  }
  index = static_cast<std::int32_t>(shifted);
}

void File_scanner_OFF::skip_to_next_facet(std::int32_t current_facet) {
  if (!binary) {
    skip_line_rest(in_);
    return;
  }
  std::int32_t k = 0;
  if (!read_big_endian_int32(in_, k)) return;
  if (k < 0 || k > 4) {
    in_.setstate(std::ios::badbit);
    if (verbose) {
      message_head();
      std::cerr << "skip_to_next_facet(): input error: bad number of color indices at vertex "
                << current_facet << "." << std::endl;
    }
    off = false;
    return;
  }
  float dummy;
  for (std::int32_t i = 0; i < k && read_big_endian_float(in_, dummy); ++i) {
  }
}

}  // namespace VORM
