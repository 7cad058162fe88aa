#pragma once

// Off_read_failure: why an OFF file could not be read into a surface, in terms of the file:
// vertices and facets are numbered from 0 in file order, vertex indices are quoted as written.
// The reader records the first failure only; describe() gives it as one sentence.

#include <cstdint>
#include <string>

namespace VORM {

struct Off_read_failure {
  enum Kind {
    none,
    no_header,                 // the input ends before a keyword or a count
    not_off,                   // the keyword is neither OFF nor SKEL, or BINARY or a count does not follow
    unreadable_counts,         // the counts after the keyword are missing or not numbers
    unusable_counts,           // count vertices and value facets: negative, or facets without vertices
    wrong_dimension,           // value: the dimension given with the n prefix
    counts_exceed_input,       // count vertices and value facets cannot fit in the rest of the file
    ends_in_vertices,          // count vertices announced, the file ends at `vertex`
    unusable_coordinate,       // `vertex`: `token` (empty for a binary value) is not a finite number
    zero_weight,               // `vertex` has homogeneous weight zero
    vertex_colors,             // `vertex` announces `value` colour values
    ends_in_facets,            // count facets announced, the file ends at `facet`
    not_a_corner_count,        // `facet`: `token` is not a number of corners
    too_few_corners,           // `facet` has `value` corners
    not_an_index,              // `facet`: `token` is not a vertex index
    index_out_of_range,        // `facet`: index `value` outside [low, high]
    facet_colors,              // `facet` announces `value` colour values
    repeated_corner,           // `facet` has `vertex` more than once
    repeated_facet,            // `facet` repeats facet `other`
    inconsistent_orientation,  // `facet` and `other` both run from `vertex` to `second_vertex`
    edge_of_many_facets,       // `facet`, `other` and `third` meet at the edge `vertex`-`second_vertex`
    vertex_not_manifold,       // the facets around `vertex` do not form one fan when `facet` joins them
    not_buildable,             // `facet` could not be added (capacity of the surface)
  };
  Kind kind = none;
  std::int64_t vertex = 0;
  std::int64_t second_vertex = 0;
  std::int64_t facet = 0;
  std::int64_t other = 0;
  std::int64_t third = 0;
  std::int64_t value = 0;
  std::int64_t count = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::string token = {};  // as read, at most a few dozen characters

  bool ok() const { return kind == none; }
  // One sentence ending in a full stop, without a line end.
  std::string describe() const;
};

}  // namespace VORM
