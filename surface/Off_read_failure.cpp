/*
 * Turns a recorded read failure into one English message, chosen by its kind. The same few number
 * fields serve many kinds, so what count, value or other means depends on the case, and the code
 * that records a failure must fill the fields its case prints. Small local helpers format numbers,
 * plurals and quoted input text.
 */
#include "surface/Off_read_failure.h"

#include <algorithm>

namespace VORM {

namespace {

std::string n(std::int64_t v) { return std::to_string(v); }

// Only exactly 1 takes the singular: 1 gives "1 vertex", 0 gives "0 vertices".
std::string counted(std::int64_t v, const char* one, const char* many) {
  return n(v) + " " + (v == 1 ? one : many);
}
std::string vertices(std::int64_t v) { return counted(v, "vertex", "vertices"); }
std::string facets(std::int64_t v) { return counted(v, "facet", "facets"); }

// Nothing is escaped or shortened here, so the token must already be fit for a message.
std::string quoted(const std::string& token) { return "'" + token + "'"; }

}  // namespace

std::string Off_read_failure::describe() const {
  switch (kind) {
    case none:
      return "the file was read.";
    case no_header:
      return "it holds no OFF header.";
    case not_off:
      return "its header is not an OFF header (OFF or SKEL with its prefixes, then BINARY or the counts).";
    case unreadable_counts:
      return "the counts of its header cannot be read.";
    case unusable_counts:
      // For failures of the header as a whole, count holds the vertices and value the facets; in
      // ends_in_facets below, count holds the facets instead.
      return "the header's counts of " + vertices(count) + " and " + facets(value) +
             " are unusable.";
    case wrong_dimension:
      return "its vertices have dimension " + n(value) + ", but only dimension 3 can be read.";
    case counts_exceed_input:
      return "the header announces " + vertices(count) + " and " + facets(value) +
             ", more than the rest of the file can hold.";
    case ends_in_vertices:
      return "the header announces " + vertices(count) + ", but the file ends at vertex " + n(vertex) +
             ".";
    case unusable_coordinate:
      // An empty token would show up as a bare pair of quotes, so the message then names only the
      // vertex.
      if (token.empty()) return "vertex " + n(vertex) + ": a coordinate is not a finite number.";
      return "vertex " + n(vertex) + ": " + quoted(token) + " is not a finite number.";
    case zero_weight:
      return "vertex " + n(vertex) + " has the homogeneous weight zero.";
    case vertex_colors:
      return "vertex " + n(vertex) + " announces " + n(value) + " colour values (at most 4).";
    case ends_in_facets:
      return "the header announces " + facets(count) + ", but the file ends at facet " + n(facet) + ".";
    case not_a_corner_count:
      return "facet " + n(facet) + ": " + quoted(token) + " is not a number of corners.";
    case too_few_corners:
      return "facet " + n(facet) + " has " + counted(value, "corner", "corners") + "; a facet needs at least 3.";
    case not_an_index:
      return "facet " + n(facet) + ": " + quoted(token) + " is not a vertex index.";
    case index_out_of_range:
      // The brackets present both limits as included: for 8 vertices numbered from 0 they should
      // be 0 and 7.
      return "facet " + n(facet) + ": vertex index " + n(value) + " is out of range [" + n(low) + ", " +
             n(high) + "].";
    case facet_colors:
      return "facet " + n(facet) + " announces " + n(value) + " colour values (at most 4).";
    case repeated_corner:
      return "facet " + n(facet) + " has vertex " + n(vertex) + " as a corner more than once.";
    case repeated_facet:
      return "facet " + n(facet) + " repeats facet " + n(other) + ".";
    case inconsistent_orientation:
      // The smaller facet number comes first whichever facet was recorded as the current one: 7
      // and 3 give "facets 3 and 7". The two vertices keep their order, since it tells the
      // direction in which both facets run along the edge.
      return "facets " + n(std::min(facet, other)) + " and " + n(std::max(facet, other)) +
             " are oriented inconsistently: both run from vertex " + n(vertex) + " to vertex " +
             n(second_vertex) + ".";
    case edge_of_many_facets: {
      std::int64_t f[3] = {facet, other, third};
      // Sorting a copy lists the facets in ascending order, so 9, 2 and 5 read "2, 5 and 9", and
      // leaves the record itself unchanged.
      std::sort(f, f + 3);
      return "the edge between vertices " + n(vertex) + " and " + n(second_vertex) + " has more than two facets: " +
             n(f[0]) + ", " + n(f[1]) + " and " + n(f[2]) + ".";
    }
    case vertex_not_manifold:
      return "the facets around vertex " + n(vertex) + " do not form a single fan (facet " + n(facet) +
             " cannot join them).";
    case not_buildable:
      return "facet " + n(facet) + " cannot be added to the surface.";
  }
  // Reached only when kind matches none of the cases; the message is then empty.
  return std::string();
}

}  // namespace VORM
