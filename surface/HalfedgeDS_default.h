#pragma once

// HalfedgeDS_default: the storage of a polyhedral surface. Three intrusive item lists (vertices,
// halfedges, faces), each circular with a sentinel, owned together with their sizes.
//
// Items are only appended and removed from the ends (or, for vertices, erased one by one); halfedges
// are appended and removed as opposite pairs, the two of a pair next to each other in the list.
// Each list has a maximal size (by default as many items as memory could ever address); a caller that
// wants to bound what a builder may add lowers it with set_max_sizes.

#include <cstddef>
#include <limits>

#include "surface/Polyhedron_items_3.h"

namespace VORM {

class HalfedgeDS_default {
 public:
  using Vertex = Polyhedron_items_3::Vertex;
  using Halfedge = Polyhedron_items_3::Halfedge;
  using Face = Polyhedron_items_3::Face;
  using Vertex_handle = Vertex*;
  using Halfedge_handle = Halfedge*;
  using Face_handle = Face*;
  using Vertex_const_handle = const Vertex*;
  using Halfedge_const_handle = const Halfedge*;
  using Face_const_handle = const Face*;

  HalfedgeDS_default() = default;
  HalfedgeDS_default(const HalfedgeDS_default&) = delete;
  HalfedgeDS_default& operator=(const HalfedgeDS_default&) = delete;

  std::size_t size_of_vertices() const { return vertices_.size(); }
  std::size_t size_of_halfedges() const { return halfedges_.size(); }
  std::size_t size_of_faces() const { return faces_.size(); }

  std::size_t max_size_of_vertices() const { return max_vertices_; }
  std::size_t max_size_of_halfedges() const { return max_halfedges_; }
  std::size_t max_size_of_faces() const { return max_faces_; }
  void set_max_sizes(std::size_t vertices, std::size_t halfedges, std::size_t faces) {
    max_vertices_ = vertices;
    max_halfedges_ = halfedges;
    max_faces_ = faces;
  }

  In_place_range<Vertex> vertices() { return vertices_.items(); }
  In_place_range<const Vertex> vertices() const { return vertices_.items(); }
  In_place_range<Halfedge> halfedges() { return halfedges_.items(); }
  In_place_range<const Halfedge> halfedges() const { return halfedges_.items(); }
  In_place_range<Face> faces() { return faces_.items(); }
  In_place_range<const Face> faces() const { return faces_.items(); }

  // End handles (the sentinels), for walking the lists by their links.
  Vertex_handle vertices_end() { return vertices_.end(); }
  Halfedge_handle halfedges_end() { return halfedges_.end(); }
  Face_handle faces_end() { return faces_.end(); }

  Vertex_handle vertices_push_back(const Point_3& p) {
    Vertex* v = vertices_.create(p);
    vertices_.push_back(v);
    return v;
  }
  // Appends an opposite pair and returns its first halfedge; all other fields are null.
  Halfedge_handle edges_push_back() {
    Halfedge* h = halfedges_.create();
    Halfedge* g = halfedges_.create();
    h->opposite = g;
    g->opposite = h;
    halfedges_.push_back(h);
    halfedges_.push_back(g);
    return h;
  }
  Face_handle faces_push_back() {
    Face* f = faces_.create();
    faces_.push_back(f);
    return f;
  }

  void vertices_pop_back() { vertices_.erase(vertices_.back()); }
  // Removes the last pair of halfedges.
  void edges_pop_back() {
    halfedges_.erase(halfedges_.back());
    halfedges_.erase(halfedges_.back());
  }
  void faces_pop_back() { faces_.erase(faces_.back()); }
  void vertices_erase(Vertex_handle v) { vertices_.erase(v); }

  void clear() {
    faces_.clear();
    halfedges_.clear();
    vertices_.clear();
  }

 private:
  In_place_list<Vertex> vertices_;
  In_place_list<Halfedge> halfedges_;
  In_place_list<Face> faces_;
  std::size_t max_vertices_ = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(Vertex);
  std::size_t max_halfedges_ = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(Halfedge);
  std::size_t max_faces_ = std::numeric_limits<std::ptrdiff_t>::max() / sizeof(Face);
};

}  // namespace VORM
