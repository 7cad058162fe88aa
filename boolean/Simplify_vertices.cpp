#include "boolean/Simplify_vertices.h"

#include "boolean/Sphere_map_edit.h"
#include "snc/SNC_SM_decorator.h"

namespace VORM {

namespace {

using N = SNC_navigation;

// The sface of a sphere map without svertices, shalfedges and loop: the first of its run. (During
// simplify, sfaces merged with it are still in the run until the pass ends; they carry its mark.)
SFace_handle first_sface(Vertex_handle v) {
  SNC_SM_decorator D(v);
  SFace_handle f = D.sfaces_begin();
  return f == D.sfaces_end() ? nullptr : f;
}

bool has_svertices(Vertex_const_handle v) {
  return !SNC_const_decorator::svertices_of(v).empty();
}

bool has_shalfedges(Vertex_const_handle v) {
  return !SNC_const_decorator::shalfedges_of(v).empty();
}

// Before v's sphere map goes: entries recorded for its loops and sfaces in facet cycles and shells
// would dangle.
void forget_global_entries(SNC_structure& S, Vertex_handle v) {
  if (N::has_shalfloop(v)) {
    S.undo_boundary_entry(v->sl);
    S.undo_boundary_entry(v->sl->twin);
  }
  for (SFace_handle f : SNC_const_decorator::sfaces_of(v)) S.undo_boundary_entry(f);
}

}  // namespace

bool is_on_straight_line(Vertex_const_handle v) {
  if (N::has_shalfloop(v)) return false;
  auto run = SNC_const_decorator::svertices_of(v);
  auto it = run.begin();
  if (it == run.end()) return false;
  SVertex_handle s1 = *it;
  if (++it == run.end()) return false;
  SVertex_handle s2 = *it;
  if (++it != run.end()) return false;
  const Vector_3 d1 = s1->point.to_vector();
  const Vector_3 d2 = s2->point.to_vector();
  return !d1.is_zero() && same_direction(d1, -d2);
}

void merge_edge_through_vertex(SNC_structure& S, Vertex_handle v) {
  SVertex_handle s1 = v->svs;
  SVertex_handle s2 = v->sve;
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(v)) unlink_from_facet_cycle(S, e);
  SVertex_handle t1 = s1->twin;
  SVertex_handle t2 = s2->twin;
  if (t1 != nullptr) t1->twin = t2;
  if (t2 != nullptr) t2->twin = t1;
  forget_global_entries(S, v);
  S.delete_vertex(v);
}

namespace {

enum class Redundancy { none, point_in_volume, point_in_facet, point_in_edge };

// Which kind of redundant vertex v is, if any.
Redundancy redundancy(Vertex_handle v) {
  if (!has_svertices(v) && !has_shalfedges(v)) {
    if (!N::has_shalfloop(v)) {
      SFace_handle f = first_sface(v);
      return f != nullptr && v->mark == f->mark ? Redundancy::point_in_volume : Redundancy::none;
    }
    return v->mark == v->sl->mark ? Redundancy::point_in_facet : Redundancy::none;
  }
  if (is_on_straight_line(v) && v->mark == v->svs->mark && v->mark == v->sve->mark)
    return Redundancy::point_in_edge;
  return Redundancy::none;
}

}  // namespace

bool is_redundant_vertex(Vertex_handle v) { return redundancy(v) != Redundancy::none; }

bool simplify_vertices(SNC_structure& S, bool merge_edges) {
  bool removed = false;
  Vertex_handle v = S.vertices_begin();
  while (v != S.vertices_end()) {
    Vertex_handle next = v->next_link;
    const Redundancy r = redundancy(v);
    if (r == Redundancy::point_in_edge && merge_edges) {
      merge_edge_through_vertex(S, v);
      removed = true;
    } else if (r != Redundancy::none) {
      forget_global_entries(S, v);
      S.delete_vertex(v);
      removed = true;
    }
    v = next;
  }
  return removed;
}

}  // namespace VORM
