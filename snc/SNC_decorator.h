#pragma once

#include <iosfwd>

#include "snc/SNC_const_decorator.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Read-write view of a whole structure: the const vocabulary plus the modification operations.
// Operations on the local items of a vertex act on the lists of that vertex's structure (which
// is this decorator's structure except for a stand-alone vertex).
class SNC_decorator : public SNC_const_decorator {
 public:
  SNC_decorator() = default;
  explicit SNC_decorator(SNC_structure& s) : SNC_const_decorator(s), snc_(&s) {}
  explicit SNC_decorator(SNC_structure* s) : SNC_const_decorator(s), snc_(s) {}

  SNC_structure* sncp() const { return snc_; }
  SNC_structure& structure() const { return *snc_; }

  In_place_range<Vertex> vertices() const { return snc_->vertices(); }
  In_place_range<SVertex> svertices() const { return snc_->svertices(); }
  In_place_range<Halffacet> halffacets() const { return snc_->halffacets(); }
  In_place_range<Volume> volumes() const { return snc_->volumes(); }
  In_place_range<SHalfedge> shalfedges() const { return snc_->shalfedges(); }
  In_place_range<SHalfloop> shalfloops() const { return snc_->shalfloops(); }
  In_place_range<SFace> sfaces() const { return snc_->sfaces(); }

  // ---- creation --------------------------------------------------------------------------------
  Vertex_handle new_vertex(const Point_3& p, Mark m) const { return snc_->new_vertex(p, m); }
  SVertex_handle new_svertex(Vertex_handle v, const Point_3& p, Mark m) const {
    return local(v).new_svertex(v, p, m);
  }
  SHalfedge_handle new_shalfedge_pair(Vertex_handle v) const {
    return local(v).new_shalfedge_pair(v);
  }
  SFace_handle new_sface(Vertex_handle v) const { return local(v).new_sface(v); }
  SHalfloop_handle new_shalfloop_pair(Vertex_handle v) const {
    return local(v).new_shalfloop_pair(v);
  }
  Halffacet_handle new_halffacet_pair(const Plane_3& h, Mark m) const {
    return snc_->new_halffacet_pair(h, m);
  }
  Volume_handle new_volume() const { return snc_->new_volume(); }

  // ---- entries ---------------------------------------------------------------------------------
  template <class H>
  void store_boundary_entry(H item, Halffacet_handle f) const {
    snc_->store_boundary_entry(item, f);
  }
  template <class H>
  void store_boundary_entry(H item, Volume_handle c) const {
    snc_->store_boundary_entry(item, c);
  }
  // Sface entries live in the entry map of the sface's structure.
  template <class H>
  void store_sm_boundary_entry(H item, SFace_handle f) const {
    local(f->center_vertex).store_sm_boundary_entry(item, f);
  }
  bool undo_boundary_entry(const void* item) const { return snc_->undo_boundary_entry(item); }
  // For sfaces of this structure; a stand-alone vertex's entries are undone through its
  // SNC_SM_decorator.
  bool undo_sm_boundary_entry(const void* item) const {
    return snc_->undo_sm_boundary_entry(item);
  }

  // ---- deletion --------------------------------------------------------------------------------
  void delete_svertex(SVertex_handle s) const { local(s->source).delete_svertex(s); }
  void delete_shalfedge(SHalfedge_handle e) const {
    local(e->source != nullptr ? e->source->source : nullptr).delete_shalfedge(e);
  }
  void delete_sface(SFace_handle f) const { local(f->center_vertex).delete_sface(f); }
  void delete_shalfloop_pair(Vertex_handle v) const { local(v).delete_shalfloop_pair(v); }
  void clear_sphere_map(Vertex_handle v) const { local(v).clear_sphere_map(v); }
  void delete_vertex(Vertex_handle v) const { snc_->delete_vertex(v); }
  void delete_halffacet_pair(Halffacet_handle f) const { snc_->delete_halffacet_pair(f); }
  void delete_volume(Volume_handle c) const { snc_->delete_volume(c); }

  // ---- validity (snc/SNC_validity.h) -------------------------------------------------------
  // The eight phases over the structure; with verbose they narrate on out, or on std::cerr.
  bool is_valid(bool verbose = false, int level = 0) const;
  bool is_valid(bool verbose, int level, std::ostream& out) const;

 private:
  SNC_structure& local(Vertex_const_handle v) const {
    return v != nullptr && v->structure != nullptr ? *v->structure : *snc_;
  }

  SNC_structure* snc_ = nullptr;
};

}  // namespace VORM
