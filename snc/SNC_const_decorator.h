#pragma once

#include <cstddef>

#include "snc/SNC_navigation.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Read-only view of a whole structure: the navigation vocabulary plus counts and iteration. It
// holds one pointer, is copied by value and never owns the structure.
class SNC_const_decorator : public SNC_navigation {
 public:
  SNC_const_decorator() = default;
  explicit SNC_const_decorator(const SNC_structure& s) : sncp_(&s) {}
  explicit SNC_const_decorator(const SNC_structure* s) : sncp_(s) {}

  const SNC_structure* sncp() const { return sncp_; }
  const SNC_structure& structure() const { return *sncp_; }

  std::size_t number_of_vertices() const { return sncp_->number_of_vertices(); }
  std::size_t number_of_halfedges() const { return sncp_->number_of_halfedges(); }
  std::size_t number_of_halffacets() const { return sncp_->number_of_halffacets(); }
  std::size_t number_of_volumes() const { return sncp_->number_of_volumes(); }
  std::size_t number_of_shalfedges() const { return sncp_->number_of_shalfedges(); }
  std::size_t number_of_shalfloops() const { return sncp_->number_of_shalfloops(); }
  std::size_t number_of_sfaces() const { return sncp_->number_of_sfaces(); }
  // Edges and facets, each counted once (twins are two items).
  std::size_t number_of_edges() const { return number_of_halfedges() / 2; }
  std::size_t number_of_facets() const { return number_of_halffacets() / 2; }

  In_place_range<const Vertex> vertices() const { return sncp_->vertices(); }
  In_place_range<const SVertex> svertices() const { return sncp_->svertices(); }
  In_place_range<const Halffacet> halffacets() const { return sncp_->halffacets(); }
  In_place_range<const Volume> volumes() const { return sncp_->volumes(); }
  In_place_range<const SHalfedge> shalfedges() const { return sncp_->shalfedges(); }
  In_place_range<const SHalfloop> shalfloops() const { return sncp_->shalfloops(); }
  In_place_range<const SFace> sfaces() const { return sncp_->sfaces(); }

  // The local runs of v as ranges (from the first item to the successor of the last; empty when
  // the first is the end handle).
  static In_place_range<SVertex> svertices_of(Vertex_const_handle v);
  static In_place_range<SHalfedge> shalfedges_of(Vertex_const_handle v);
  static In_place_range<SFace> sfaces_of(Vertex_const_handle v);

 protected:
  const SNC_structure* sncp_ = nullptr;
};

namespace detail {
// [first, successor(last)) of a run; empty when first is none (null or the end handle). A vertex
// without a structure has no end handle to name, so its empty run is the null range.
template <class T>
In_place_range<T> local_run(T* first, T* last, T* end) {
  if (first == nullptr) return In_place_range<T>(nullptr, nullptr);
  if (first == end) return In_place_range<T>(end, end);
  return In_place_range<T>(first, last->next_link);
}
}  // namespace detail

inline In_place_range<SVertex> SNC_const_decorator::svertices_of(Vertex_const_handle v) {
  SNC_structure* S = v->structure;
  return detail::local_run(v->svs.get(), v->sve.get(), S != nullptr ? S->svertices_end() : nullptr);
}
inline In_place_range<SHalfedge> SNC_const_decorator::shalfedges_of(Vertex_const_handle v) {
  SNC_structure* S = v->structure;
  return detail::local_run(v->ses.get(), v->see.get(), S != nullptr ? S->shalfedges_end() : nullptr);
}
inline In_place_range<SFace> SNC_const_decorator::sfaces_of(Vertex_const_handle v) {
  SNC_structure* S = v->structure;
  return detail::local_run(v->sfs.get(), v->sfe.get(), S != nullptr ? S->sfaces_end() : nullptr);
}

}  // namespace VORM
