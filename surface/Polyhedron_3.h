#pragma once

// Polyhedron_3: a polyhedral surface, the exchange form between OFF files and Nef polyhedra.
//
// It owns one HalfedgeDS_default and is filled only through modifiers (delegate). Besides sizes and
// item ranges it answers the two questions a consumer asks before trusting a surface: is it closed
// (no border halfedge), and is its halfedge structure consistent (is_valid).

#include <cstddef>

#include "surface/HalfedgeDS_default.h"
#include "surface/Modifier_base.h"

namespace VORM {

class Polyhedron_3 {
 public:
  using HalfedgeDS = HalfedgeDS_default;
  using Vertex = HalfedgeDS::Vertex;
  using Halfedge = HalfedgeDS::Halfedge;
  using Facet = HalfedgeDS::Face;
  using Vertex_handle = Vertex*;
  using Halfedge_handle = Halfedge*;
  using Facet_handle = Facet*;
  using Vertex_const_handle = const Vertex*;
  using Halfedge_const_handle = const Halfedge*;
  using Facet_const_handle = const Facet*;

  // An empty surface.
  Polyhedron_3() = default;
  Polyhedron_3(const Polyhedron_3&) = delete;
  Polyhedron_3& operator=(const Polyhedron_3&) = delete;

  HalfedgeDS& hds() { return hds_; }
  const HalfedgeDS& hds() const { return hds_; }

  // Applies the modifier to the halfedge data structure.
  void delegate(Modifier_base& modifier) { modifier(hds_); }

  std::size_t size_of_vertices() const { return hds_.size_of_vertices(); }
  std::size_t size_of_halfedges() const { return hds_.size_of_halfedges(); }
  std::size_t size_of_facets() const { return hds_.size_of_faces(); }
  bool empty() const { return hds_.size_of_halfedges() == 0 && hds_.size_of_vertices() == 0; }

  In_place_range<Vertex> vertices() { return hds_.vertices(); }
  In_place_range<const Vertex> vertices() const { return hds_.vertices(); }
  In_place_range<Halfedge> halfedges() { return hds_.halfedges(); }
  In_place_range<const Halfedge> halfedges() const { return hds_.halfedges(); }
  In_place_range<Facet> facets() { return hds_.faces(); }
  In_place_range<const Facet> facets() const { return hds_.faces(); }

  // Number of halfedges without a face.
  std::size_t size_of_border_halfedges() const;
  // True when no halfedge lies on the border. The empty surface is closed.
  bool is_closed() const;

  // Structural consistency: opposite pairs, next/prev inverse to each other, next leaving the
  // target of its predecessor, one boundary cycle per face (of at least three halfedges, all with
  // that face), every vertex's halfedge pointing at it, and the halfedges into each vertex forming
  // a single cycle under h -> h->next->opposite. Runs in linear time and never loops.
  bool is_valid() const;

  void clear() { hds_.clear(); }

 private:
  HalfedgeDS hds_;
};

}  // namespace VORM
