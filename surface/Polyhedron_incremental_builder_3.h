#pragma once

// Polyhedron_incremental_builder_3: turns a vertex list and facets given as cycles of vertex indices
// into a connected halfedge structure, detecting input that is not a 2-manifold.
//
// Use: start_surface; add_vertex for every vertex; for every facet begin_facet,
// add_vertex_to_facet per corner, close_facet; optionally check_unconnected_vertices and
// remove_isolated_vertices; on error discard_additions. Once an error is flagged every further
// operation does nothing until discard_additions. Diagnostics go to the error stream, only when
// verbose.
//
// Terms used below: for a vertex index i, edge_by_index[i] is one halfedge whose target is vertex i
// (null until a facet uses the vertex). The fan of a vertex is the cyclic order of the halfedges into
// it, h -> h->next->opposite; border halfedges (null face) in that order are the holes through which a
// new facet can join the fan.
//
// Only the relative indexing mode (indices of the vertices added by this builder) leaves a surface
// that had items before intact after discard_additions; the absolute mode links new facets into the
// old structure, which discarding cannot undo.

#include <cstddef>
#include <vector>

#include "kernel/Point_3.h"
#include "surface/HalfedgeDS_default.h"

namespace VORM {

class Polyhedron_incremental_builder_3 {
 public:
  using Vertex_handle = HalfedgeDS_default::Vertex_handle;
  using Halfedge_handle = HalfedgeDS_default::Halfedge_handle;
  using Face_handle = HalfedgeDS_default::Face_handle;

  enum { RELATIVE_INDEXING = 0, ABSOLUTE_INDEXING = 1 };

  explicit Polyhedron_incremental_builder_3(HalfedgeDS_default& hds, bool verbose = false);
  Polyhedron_incremental_builder_3(const Polyhedron_incremental_builder_3&) = delete;
  Polyhedron_incremental_builder_3& operator=(const Polyhedron_incremental_builder_3&) = delete;

  // Records the current sizes and resets the counters. v, f and h are capacity hints. Mode 0 indexes
  // the vertices added by this builder from 0; any other mode numbers the vertices already present
  // first.
  void start_surface(std::size_t v, std::size_t f, std::size_t h = 0, int mode = RELATIVE_INDEXING);

  // Appends a vertex; null on error.
  Vertex_handle add_vertex(const Point_3& p);

  // Opens a new facet and returns its face; null on error.
  Face_handle begin_facet();
  // Adds the corner with the given vertex index to the open facet.
  void add_vertex_to_facet(std::size_t index);
  // Closes the open facet (at least three corners); returns its face's halfedge, null on error.
  Halfedge_handle close_facet();

  // True when some vertex index is used by no facet (each one reported when verbose).
  bool check_unconnected_vertices();
  // Erases the new vertices that no facet uses. Always succeeds.
  bool remove_isolated_vertices();
  // Erases everything added since start_surface and clears the error flag.
  void discard_additions();

  // The input fault behind the error flag, for callers that explain it in their own terms; valid
  // until discard_additions.
  struct Input_error {
    enum Kind {
      none,
      repeated_corner,  // the open facet meets vertex v twice
      shared_halfedge,  // `halfedge` (from v to w) already bounds another facet
      not_a_fan,        // the facets around vertex v cannot be joined into one fan
      other,            // an index out of range, fewer than 3 corners, or a full list
    };
    Kind kind = none;
    std::size_t v = 0;
    std::size_t w = 0;
    Halfedge_handle halfedge = nullptr;
  };
  const Input_error& input_error() const { return input_error_; }

  bool error() const { return error_; }
  std::size_t added_vertices() const { return added_vertices_; }
  std::size_t added_faces() const { return added_faces_; }
  std::size_t added_halfedges() const { return added_halfedges_; }
  // The vertex with this index (null when out of range or removed).
  Vertex_handle vertex(std::size_t index) const {
    return index < vertex_by_index_.size() ? vertex_by_index_[index] : nullptr;
  }
  // Position of f in the face list minus the face count recorded at start (facets are numbered
  // from 0 in the order they were begun).
  long long facet_number(Face_handle f) const;

 private:
  // The linking of one corner (also used by close_facet for the first two corners again).
  void add_corner(std::size_t index);
  Halfedge_handle lookup_halfedge(std::size_t v, std::size_t w);
  Halfedge_handle lookup_hole(Halfedge_handle e, std::size_t v);
  void set_edge_of_index(std::size_t i, Halfedge_handle e);
  // Sets the error flag and records the fault.
  void fault(Input_error::Kind kind, std::size_t v = 0, std::size_t w = 0, Halfedge_handle h = nullptr);
  void message_head() const;
  void print_fan_facets(Halfedge_handle start) const;

  HalfedgeDS_default& hds_;
  bool error_ = false;
  bool verbose_ = false;
  Input_error input_error_;

  std::size_t start_vertices_ = 0;
  std::size_t start_halfedges_ = 0;
  std::size_t start_faces_ = 0;
  std::size_t index_offset_ = 0;  // vertices of the structure indexed before the new ones

  std::size_t added_vertices_ = 0;
  std::size_t added_faces_ = 0;
  std::size_t added_halfedges_ = 0;

  std::vector<Vertex_handle> vertex_by_index_;
  std::vector<Halfedge_handle> edge_by_index_;

  Face_handle current_face_ = nullptr;
  bool at_first_corner_ = true;
  bool closing_ = false;
  std::size_t corners_ = 0;  // corners given to the open facet
  std::size_t first_index_ = 0;
  std::size_t second_index_ = 0;
  std::size_t prev_index_ = 0;
  Halfedge_handle first_edge_ = nullptr;
  Halfedge_handle first_prev_edge_ = nullptr;
  Halfedge_handle prev_edge_ = nullptr;
};

}  // namespace VORM
