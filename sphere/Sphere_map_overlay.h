#pragma once

// The overlay of two sphere maps: the common refinement of the subdivisions of the sphere given by
// two input vertices, written into the empty sphere map of a result vertex. Every result item
// (svertex, shalfedge pair, sface) first gets a Mark_pair, the marks that the two inputs have
// there; assign_marks turns each pair into one mark with a Boolean operation. The result has no
// shalfloop (an input loop becomes arcs); reduce_map (boolean/Reduce_map.h) removes what the
// operation made redundant.
//
// Stages (the working state and its stages are in sphere/Overlay_state.h):
//   Sphere_map_overlay.cpp  input arcs, the choice of half-spheres, the arc lists per half-sphere,
//                           the marks at the poles, assign_marks;
//   Overlay_sweep.cpp       the sweep of one half-sphere (svertices and shalfedges);
//   Overlay_faces.cpp       sfaces, circles, the marks of svertices, edges and faces, and the
//                           merge of the two half-spheres along their common boundary circle.

#include <memory>

#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The marks of the two inputs at one result item: mark[i] is the mark of the item of input map i
// whose relative interior contains the result item.
struct Mark_pair {
  bool mark[2] = {false, false};
  bool& operator[](int i) { return mark[i]; }
  bool operator[](int i) const { return mark[i]; }
};

namespace overlay_detail {
struct Overlay_state;
}

class Sphere_map_overlay {
 public:
  // Builds into the (empty) sphere map of `result`, a vertex of structure S.
  Sphere_map_overlay(SNC_structure& S, Vertex_handle result);
  // Releases the working records still attached to the result's items (when assign_marks was
  // not called). Destroy the overlay before the result vertex.
  ~Sphere_map_overlay();
  Sphere_map_overlay(const Sphere_map_overlay&) = delete;
  Sphere_map_overlay& operator=(const Sphere_map_overlay&) = delete;

  // Overlay of the sphere maps of in0 (first input) and in1 (second input); the inputs may belong
  // to other structures (or to S itself) and are only read. Sets every Mark_pair.
  void overlay_maps(Vertex_const_handle in0, Vertex_const_handle in1);

  // mark := bop(pair[0], pair[1]) on every svertex, both halves of every shalfedge and every
  // sface; releases the working records. `bop` is any callable bool(bool, bool).
  template <class BOP>
  void assign_marks(const BOP& bop) {
    const bool table[2][2] = {{bop(false, false), bop(false, true)},
                              {bop(true, false), bop(true, true)}};
    assign_marks_table(table);
  }
  void assign_marks_table(const bool table[2][2]);

  // The Mark_pair of a result item while the working records are attached (between overlay_maps
  // and assign_marks).
  Mark_pair mark_pair(SVertex_const_handle s) const;
  Mark_pair mark_pair(SHalfedge_const_handle e) const;
  Mark_pair mark_pair(SFace_const_handle f) const;

  // How many half-spheres the last overlay_maps swept (1 or 2).
  int number_of_sweeps() const;

 private:
  std::unique_ptr<overlay_detail::Overlay_state> state_;
};

}  // namespace VORM
