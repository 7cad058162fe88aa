#pragma once

// File_header_extended_OFF: the optional key block of an OFF header, written inside comment lines
// between "#CBP" and "ENDCBP". Every key is optional; a key of the block is a word followed by its
// value (a boolean as the character '1' or anything else, an integer, or a real).

#include <cstdint>
#include <istream>

namespace VORM {

struct File_header_extended_OFF {
  bool verbose = false;
  bool polyhedral_surface = false;
  std::int32_t halfedges = 0;
  bool triangulated = false;
  bool non_empty_facets = false;
  bool terrain = false;
  bool normalized_to_sphere = false;
  double radius = 0.0;
  bool rounded = false;
  std::int32_t rounded_bits = 0;

  explicit File_header_extended_OFF(bool verbose_ = false) : verbose(verbose_) {}
};

// Reads the keys of the block, the "#CBP" already consumed, up to the word "ENDCBP" or until the
// stream fails; then skips the rest of that line and the comment lines after it. Unknown words are
// reported (when verbose) and skipped; a word is never stored beyond a fixed length.
std::istream& operator>>(std::istream& in, File_header_extended_OFF& h);

}  // namespace VORM
