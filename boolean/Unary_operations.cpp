/*
 * Point-set operations are done by rewriting marks in place, and geometry changes only when
 * simplification then finds items with equal marks to drop. Complement and interior are the
 * building blocks: closure and regularization are sequences of them. The value forms copy their
 * argument and run the in-place form on the copy.
 */
#include "boolean/Unary_operations.h"

#include "boolean/Simplify.h"
#include "point_location/SNC_point_locator.h"

namespace VORM {

namespace {

// Sets the marks of the points, edge ends and sphere-map edges and loops of every vertex, and of
// every halffacet, to m.
void set_lower_dimensional_marks(SNC_structure& S, Mark m) {
  for (Vertex_handle v : S.vertices()) v->mark = m;
  for (SVertex_handle s : S.svertices()) s->mark = m;
  for (SHalfedge_handle e : S.shalfedges()) e->mark = m;
  for (SHalfloop_handle l : S.shalfloops()) l->mark = m;
  for (Halffacet_handle f : S.halffacets()) f->mark = m;
}

// When nothing was removed, the current locator still refers to live items and stays. A null
// locator is left null.
void simplify_and_relocate(Nef_polyhedron_3& p) {
  if (!simplify(p.snc())) return;
  if (SNC_point_locator* old = p.point_locator()) {
    SNC_point_locator* pl = old->clone();
    pl->initialize(&p.snc());
    p.set_point_locator(pl);  // deletes the old one
  }
}

}  // namespace

void complement_in_place(Nef_polyhedron_3& p) {
  // Must precede taking S, or the negation would reach other values sharing the representation.
  p.make_unique();
  SNC_structure& S = p.snc();
  for (Vertex_handle v : S.vertices()) v->mark = !v->mark;
  for (SVertex_handle s : S.svertices()) s->mark = !s->mark;
  for (SHalfedge_handle e : S.shalfedges()) e->mark = !e->mark;
  for (SHalfloop_handle l : S.shalfloops()) l->mark = !l->mark;
  for (SFace_handle f : S.sfaces()) f->mark = !f->mark;
  for (Halffacet_handle f : S.halffacets()) f->mark = !f->mark;
  for (Volume_handle c : S.volumes()) c->mark = !c->mark;
}

void interior_in_place(Nef_polyhedron_3& p) {
  p.make_unique();
  set_lower_dimensional_marks(p.snc(), false);
  simplify_and_relocate(p);
}

void boundary_in_place(Nef_polyhedron_3& p) {
  p.make_unique();
  SNC_structure& S = p.snc();
  // With every facet and edge marked, edges between two coplanar facets become redundant too.
  set_lower_dimensional_marks(S, true);
  for (SFace_handle f : S.sfaces()) f->mark = false;
  for (Volume_handle c : S.volumes()) c->mark = false;
  simplify_and_relocate(p);
}

// An unmarked facet between a marked and an unmarked volume turns marked, then unmarked, then
// marked, so it ends up included.
void closure_in_place(Nef_polyhedron_3& p) {
  complement_in_place(p);
  interior_in_place(p);
  complement_in_place(p);
}

void regularization_in_place(Nef_polyhedron_3& p) {
  // Drops marked facets lying inside unmarked volumes before closure could keep them.
  interior_in_place(p);
  closure_in_place(p);
}

Nef_polyhedron_3 complement(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 r(p);
  complement_in_place(r);
  return r;
}

Nef_polyhedron_3 interior(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 r(p);
  interior_in_place(r);
  return r;
}

Nef_polyhedron_3 boundary(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 r(p);
  boundary_in_place(r);
  return r;
}

Nef_polyhedron_3 closure(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 r(p);
  closure_in_place(r);
  return r;
}

Nef_polyhedron_3 regularization(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 r(p);
  regularization_in_place(r);
  return r;
}

}  // namespace VORM
