#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "boolean/Selection_functors.h"
#include "kernel/Plane_3.h"
#include "point_location/SNC_point_locator.h"
#include "snc/SNC_structure.h"

namespace VORM {

class Polyhedron_3;

// The shared representation behind Nef_polyhedron_3 handles: the complex, its point locator
// (owned; null until one is assigned) and the number of handles.
struct Nef_polyhedron_3_rep {
  SNC_structure snc;
  SNC_point_locator* point_locator = nullptr;
  std::int32_t count = 1;

  Nef_polyhedron_3_rep() = default;
  Nef_polyhedron_3_rep(const Nef_polyhedron_3_rep&) = delete;
  Nef_polyhedron_3_rep& operator=(const Nef_polyhedron_3_rep&) = delete;
  // The structure is cleared, the locator deleted, then the structure destroyed.
  ~Nef_polyhedron_3_rep() {
    snc.clear();
    delete point_locator;
  }
};

// The value type of the system: a two-word handle to a reference-counted representation.
// Copies share the representation; the last handle destroys it. The second word is the
// representation's structure, kept equal to it after every change of representation.
class Nef_polyhedron_3 {
 public:
  // The mark combinations of the binary operations (boolean/Selection_functors.h).
  using AND = VORM::AND;
  using OR = VORM::OR;
  using DIFF = VORM::DIFF;
  using XOR = VORM::XOR;

  // A fresh representation with an empty structure and no locator.
  Nef_polyhedron_3();
  // The empty polyhedron (content 0) or the whole space (content 1): no vertex, no edge, no
  // facet, one volume carrying the content as its mark, and an initialised point locator.
  explicit Nef_polyhedron_3(int content);
  // A halfspace cannot be represented without points at infinity: writes "Constructor not
  // available for this Kernel" to the error stream and gives the empty polyhedron, whatever the
  // plane and the boundary flag.
  Nef_polyhedron_3(const Plane_3& h, int boundary);
  // The solid bounded by the closed surface P (construction/Nef_from_surface.h); P's facet planes
  // are recomputed in place, and P is emptied once its edges are in the complex. A surface that bounds no solid (not closed, a degenerate or bent
  // facet, coincident vertices, self-intersecting, ...) gives the empty polyhedron;
  // make_nef_from_surface also says why.
  explicit Nef_polyhedron_3(Polyhedron_3& P);
  Nef_polyhedron_3(const Nef_polyhedron_3& other) noexcept;
  Nef_polyhedron_3& operator=(const Nef_polyhedron_3& other) noexcept;
  ~Nef_polyhedron_3();

  SNC_structure& snc() { return *snc_; }
  const SNC_structure& snc() const { return *snc_; }

  SNC_point_locator* point_locator() const { return rep_->point_locator; }
  // The representation takes pl over; a different previous locator is deleted.
  void set_point_locator(SNC_point_locator* pl);

  std::int32_t use_count() const { return rep_->count; }
  bool is_shared() const { return rep_->count > 1; }
  bool shares_representation_with(const Nef_polyhedron_3& other) const {
    return rep_ == other.rep_;
  }

  std::size_t number_of_vertices() const { return snc_->number_of_vertices(); }
  std::size_t number_of_halfedges() const { return snc_->number_of_halfedges(); }
  std::size_t number_of_halffacets() const { return snc_->number_of_halffacets(); }
  std::size_t number_of_volumes() const { return snc_->number_of_volumes(); }
  std::size_t number_of_shalfedges() const { return snc_->number_of_shalfedges(); }
  std::size_t number_of_shalfloops() const { return snc_->number_of_shalfloops(); }
  std::size_t number_of_sfaces() const { return snc_->number_of_sfaces(); }
  std::size_t number_of_edges() const { return number_of_halfedges() / 2; }
  std::size_t number_of_facets() const { return number_of_halffacets() / 2; }

  // The validity check of the complex (snc/SNC_validity.h); with verbose it narrates on out,
  // or on std::cerr.
  bool is_valid(bool verbose = false, int level = 0) const;
  bool is_valid(bool verbose, int level, std::ostream& out) const;
  // The size accounting of the complex (snc/SNC_size.h).
  std::uint32_t bytes() const;
  std::uint32_t first_reduced_bytes() const;
  std::uint32_t second_reduced_bytes() const;

  // The boundary is a closed 2-manifold without holes in facets, so the polyhedron can be
  // written as a surface (surface/Nef_to_surface.h). The empty polyhedron is simple.
  bool is_simple_solid() const;
  // Fills the empty surface P with the vertices of the complex and the outer cycles of the facets
  // bounding its bounded volumes, counter-clockwise seen from outside the solid.
  void to_polyhedral_surface(Polyhedron_3& P) const;

  // The binary operations (boolean/Binary_operation.h), this polyhedron being the first operand
  // and N the second; neither changes. Should the construction meet a configuration it cannot
  // complete, a warning is reported and the result is the empty polyhedron (binary_operation
  // says so instead of answering).
  Nef_polyhedron_3 intersection(const Nef_polyhedron_3& N) const;
  Nef_polyhedron_3 join(const Nef_polyhedron_3& N) const;
  Nef_polyhedron_3 difference(const Nef_polyhedron_3& N) const;
  Nef_polyhedron_3 symmetric_difference(const Nef_polyhedron_3& N) const;

  void swap(Nef_polyhedron_3& other) noexcept;

  // Before an in-place change: a shared representation is replaced by a private deep copy with
  // its own, freshly initialised locator; an unshared one is kept.
  void make_unique();
  // Always switches to a private deep copy of the representation, with a clone of the locator
  // initialised on the copied structure; the old representation is released.
  void clone_representation();
  // Switches to a new representation with an empty structure and a new, uninitialised spatial
  // subdivision locator; the old representation is released (and destroyed with its locator when
  // this was its last handle).
  void reset_to_empty();

 private:
  void release() noexcept;

  Nef_polyhedron_3_rep* rep_;
  SNC_structure* snc_;
};

inline void swap(Nef_polyhedron_3& a, Nef_polyhedron_3& b) noexcept { a.swap(b); }

static_assert(sizeof(Nef_polyhedron_3) == 2 * sizeof(void*), "a polyhedron is a two-word handle");

}  // namespace VORM
