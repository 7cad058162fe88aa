#pragma once

// The working state of one sphere-map overlay and its stages (see sphere/Sphere_map_overlay.h).
//
// Shorthand used in the overlay files: "input i" is the sphere map of the i-th input vertex
// (i = 0, 1); a "half" is one swept half-sphere, index 0 for the positive and 1 for the negative
// one of its axis; an edge record belongs to one result shalfedge pair, whose `forward` half runs
// in increasing sweep order (its left side is "above" in the sweep). Working records live in
// deques owned by the state (allocated in blocks); the result items' scratch words hold their
// record numbers plus one, and an sface's scratch word holds its Mark_pair inline.

#include <cstdint>
#include <deque>
#include <memory_resource>
#include <vector>

#include "snc/SNC_SM_decorator.h"
#include "sphere/Great_arc.h"
#include "sphere/Sphere_map_overlay.h"

namespace VORM::overlay_detail {

// An input item under a result item: an svertex, a shalfedge or a shalfloop of one input, or none.
struct Support {
  enum Kind : unsigned char { none, svertex, shalfedge, shalfloop };
  Kind kind = none;
  const void* item = nullptr;

  static Support of(SVertex_const_handle s) { return {svertex, s}; }
  static Support of(SHalfedge_const_handle e) { return {shalfedge, e}; }
  static Support of(SHalfloop_const_handle l) { return {shalfloop, l}; }
  bool empty() const { return kind == none; }
  SVertex_const_handle as_svertex() const {
    return kind == svertex ? static_cast<SVertex_const_handle>(item) : nullptr;
  }
  SHalfedge_const_handle as_shalfedge() const {
    return kind == shalfedge ? static_cast<SHalfedge_const_handle>(item) : nullptr;
  }
  SHalfloop_const_handle as_shalfloop() const {
    return kind == shalfloop ? static_cast<SHalfloop_const_handle>(item) : nullptr;
  }
};

// One arc fed to a sweep, with the input item it comes from (input -1 and no origin for the
// boundary arcs of a half-sphere).
struct Arc {
  Great_arc arc;
  int input = -1;
  Support origin;
  int index = 0;                    // fixed tie order among arcs on one circle
  SHalfedge_handle edge = nullptr;  // the current result edge (forward half) during the sweep
  bool is_degenerate() const { return arc.is_degenerate(); }
};

struct Svertex_record {
  Mark_pair mark;
  Support support[2];
  SHalfedge_handle below = nullptr;  // forward half of the result edge directly below
};

struct Edge_record {
  SHalfedge_handle forward = nullptr;
  Mark_pair mark;
  Mark_pair left[2];  // the face pair left of the forward half [0] and of its twin [1]
  Support support[2];
  int cycle[2] = {-1, -1};                 // face cycle numbers of the two halves
  SHalfedge_handle replacement = nullptr;  // merge: the positive edge taking this twin's place
  int side(SHalfedge_const_handle e) const { return e == forward ? 0 : 1; }
};

// One half-sphere to sweep: its axis and side, and the circles that cut its arcs.
struct Half_sphere {
  int axis = 2;
  int side = 1;
  Great_circle equator;  // the boundary circle, with the half-sphere on its positive side
  Great_circle second;   // splits arcs lying on the equator
};

struct Overlay_state {
  // The result's items live in its own structure when it names one (as reduce_map assumes).
  Overlay_state(SNC_structure& S, Vertex_handle result)
      : S(result->structure != nullptr ? *result->structure : S), result(result), D(result) {}

  SNC_structure& S;
  Vertex_handle result;
  SNC_SM_decorator D;
  Vertex_const_handle input[2] = {nullptr, nullptr};

  // Step results.
  std::vector<Arc> input_arcs;
  int halves = 0;
  Half_sphere half[2];
  bool pole[2][2] = {{false, false}, {false, false}};  // [input][half]
  std::vector<SVertex_handle> half_svertices[2];       // creation (= sweep) order
  std::vector<SHalfedge_handle> half_edges[2];         // forward halves, creation order
  std::vector<SFace_handle> step_faces;                // sfaces made from face cycles

  // Records (reached from an item through its scratch word, also by the const stages).
  mutable std::deque<Svertex_record> svertex_records;
  mutable std::deque<Edge_record> edge_records;
  bool attached = false;

  // Scratch reused by the stages.
  std::vector<Arc> arcs;
  std::vector<Arc> scratch_arcs;
  std::pmr::unsynchronized_pool_resource pool;

  Svertex_record& record(SVertex_const_handle s) const {
    return svertex_records[s->info - 1];
  }
  Edge_record& record(SHalfedge_const_handle e) const {
    return edge_records[e->info - 1];
  }
  // The face pair left of e.
  Mark_pair& left_of(SHalfedge_const_handle e) const {
    Edge_record& r = record(e);
    return r.left[r.side(e)];
  }
  SVertex_handle new_svertex(const Spherical_point& p, int h);
  // A new shalfedge pair leaving s; the returned half is the forward one.
  SHalfedge_handle new_edge(SVertex_handle s, int h);

  static void set_face_pair(SFace_handle f, const Mark_pair& m) {
    f->info = Scratch_word(1) | (Scratch_word(m[0]) << 1) | (Scratch_word(m[1]) << 2);
  }
  static Mark_pair face_pair(SFace_const_handle f) {
    const Scratch_word bits = f->info;
    Mark_pair m;
    m[0] = (bits >> 1) & 1;
    m[1] = (bits >> 2) & 1;
    return m;
  }

  // Clears the info fields of the result's items and drops the records.
  void release();
};

// The turn test of the sweep of one half-sphere: sweep_turn, except for three points on the
// boundary circle of the negative z half. There the quarter turn that unfolds the boundary must
// move the points of the sweep's last position (x < 0) into that half, as sweep_turn does for the
// last position (x > 0) of the positive half; moving the x > 0 points instead would order the two
// boundary arcs at the start pole against the arcs between them.
int half_sphere_turn(const Spherical_point& p, const Spherical_point& q, const Spherical_point& r,
                     const Half_sphere& hs);

// Stages, in the order overlay_maps runs them.
void collect_input_arcs(Overlay_state& st);
void choose_half_spheres(Overlay_state& st);
void compute_pole_marks(Overlay_state& st);
void build_arc_list(Overlay_state& st, int h);
void sweep_half_sphere(Overlay_state& st, int h);
void make_faces(Overlay_state& st, int h);
void assign_circles(Overlay_state& st);
void propagate_marks(Overlay_state& st, int h);
void complete_faces(Overlay_state& st);

}  // namespace VORM::overlay_detail
