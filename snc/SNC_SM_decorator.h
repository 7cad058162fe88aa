#pragma once

#include <cstddef>
#include <iosfwd>

#include "snc/SNC_const_decorator.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_structure.h"

namespace VORM {

struct SM_seen_sets;

// The view of one vertex's sphere map. Its local items are the runs svs..sve, ses..see, sfs..sfe
// of the global lists and the loop pair named by sl; it reaches the lists through the vertex's
// `structure`. Copied by value; owns nothing.
class SNC_SM_decorator : public SNC_navigation {
 public:
  using SNC_navigation::has_shalfloop;

  SNC_SM_decorator() = default;
  explicit SNC_SM_decorator(Vertex_handle v) : v_(v) {}

  Vertex_handle center_vertex() const { return v_; }
  SNC_structure& structure() const { return *v_->structure; }

  // ---- local items -----------------------------------------------------------------------------
  // Each run as a range from the first item to the successor of the last; empty when the first
  // is the end handle.
  In_place_range<SVertex> svertices() const { return SNC_const_decorator::svertices_of(v_); }
  In_place_range<SHalfedge> shalfedges() const { return SNC_const_decorator::shalfedges_of(v_); }
  In_place_range<SFace> sfaces() const { return SNC_const_decorator::sfaces_of(v_); }
  SVertex_handle svertices_begin() const { return *svertices().begin(); }
  SVertex_handle svertices_end() const { return *svertices().end(); }
  SHalfedge_handle shalfedges_begin() const { return *shalfedges().begin(); }
  SHalfedge_handle shalfedges_end() const { return *shalfedges().end(); }
  SFace_handle sfaces_begin() const { return *sfaces().begin(); }
  SFace_handle sfaces_end() const { return *sfaces().end(); }

  bool has_shalfloop() const { return has_shalfloop(v_); }
  // One of the two loops, or the shalfloop end handle.
  SHalfloop_handle shalfloop() const { return v_->sl; }

  // Sizes of the runs (linear in the run).
  std::size_t number_of_svertices() const { return count(svertices()); }
  std::size_t number_of_shalfedges() const { return count(shalfedges()); }
  std::size_t number_of_sfaces() const { return count(sfaces()); }
  std::size_t number_of_shalfloops() const { return has_shalfloop() ? 2 : 0; }

  // ---- modification ----------------------------------------------------------------------------
  SVertex_handle new_svertex() const { return structure().new_svertex(v_); }
  SVertex_handle new_svertex(const Point_3& p, Mark m) const {
    return structure().new_svertex(v_, p, m);
  }
  SHalfedge_handle new_shalfedge_pair() const { return structure().new_shalfedge_pair(v_); }
  SFace_handle new_sface() const { return structure().new_sface(v_); }
  SHalfloop_handle new_shalfloop_pair() const { return structure().new_shalfloop_pair(v_); }
  template <class H>
  void store_sm_boundary_entry(H item, SFace_handle f) const {
    structure().store_sm_boundary_entry(item, f);
  }
  bool undo_sm_boundary_entry(const void* item) const {
    return structure().undo_sm_boundary_entry(item);
  }

  void delete_svertex(SVertex_handle s) const { structure().delete_svertex(v_, s); }
  void delete_shalfedge(SHalfedge_handle e) const { structure().delete_shalfedge(v_, e); }
  // Deletes e and its twin.
  void delete_shalfedge_pair(SHalfedge_handle e) const {
    SHalfedge_handle t = e->twin;
    delete_shalfedge(e);
    if (t != nullptr && t != e) delete_shalfedge(t);
  }
  void delete_sface(SFace_handle f) const { structure().delete_sface(v_, f); }
  void delete_shalfloop_pair() const { structure().delete_shalfloop_pair(v_); }
  void clear_sphere_map() const { structure().clear_sphere_map(v_); }

  // ---- validity (snc/SNC_validity.h) -------------------------------------------------------
  // The local check of this sphere map against the items already seen; with verbose it
  // narrates on out, or on std::cerr.
  bool is_valid(SM_seen_sets& seen, bool verbose = false, int level = 0) const;
  bool is_valid(SM_seen_sets& seen, bool verbose, int level, std::ostream& out) const;

 private:
  template <class Range>
  static std::size_t count(const Range& r) {
    std::size_t n = 0;
    for (auto it = r.begin(); it != r.end(); ++it) ++n;
    return n;
  }

  Vertex_handle v_ = nullptr;
};

}  // namespace VORM
