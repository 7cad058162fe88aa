#pragma once

#include "snc/SNC_cycle_range.h"
#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The navigation vocabulary of a complex: pure functions of the item fields, shared by the
// structure decorators and the sphere-map decorator.
//
// Shorthand used below: e is an SHalfedge, s an SVertex, l an SHalfloop, f a Halffacet, sf an
// SFace, v a Vertex. The functions accept const or mutable handles and return mutable handles
// (item links are plain pointers; const handles only promise not to write through themselves).
struct SNC_navigation {
  // ---- twins ---------------------------------------------------------------------------------
  static SVertex_handle twin(SVertex_const_handle s) { return s->twin; }
  static SHalfedge_handle twin(SHalfedge_const_handle e) { return e->twin; }
  static SHalfloop_handle twin(SHalfloop_const_handle l) { return l->twin; }
  static Halffacet_handle twin(Halffacet_const_handle f) { return f->twin; }

  // ---- vertices, sources, targets ------------------------------------------------------------
  static Vertex_handle vertex(SVertex_const_handle s) { return s->source; }
  static Vertex_handle source(SVertex_const_handle s) { return s->source; }
  // The vertex at the other end of the edge.
  static Vertex_handle target(SVertex_const_handle s) { return s->twin->source; }
  static SVertex_handle source(SHalfedge_const_handle e) { return e->source; }
  // source(twin(e)), which is also source(snext(e)).
  static SVertex_handle target(SHalfedge_const_handle e) { return e->twin->source; }
  // The vertex whose sphere map holds e.
  static Vertex_handle vertex(SHalfedge_const_handle e) { return e->source->source; }
  static Vertex_handle vertex(SHalfloop_const_handle l) { return l->sface->center_vertex; }
  static Vertex_handle vertex(SFace_const_handle sf) { return sf->center_vertex; }

  // ---- sphere-map cycles and rotation ----------------------------------------------------------
  static SHalfedge_handle snext(SHalfedge_const_handle e) { return e->snext; }
  static SHalfedge_handle sprev(SHalfedge_const_handle e) { return e->sprev; }
  // Facet cycle: the neighbours in the sphere maps of the other vertices along the facet boundary.
  static SHalfedge_handle next(SHalfedge_const_handle e) { return e->next; }
  static SHalfedge_handle prev(SHalfedge_const_handle e) { return e->prev; }
  // The next shalfedge leaving source(e) in rotational order: twin(sprev(e)).
  static SHalfedge_handle next_out_sedge(SHalfedge_const_handle e) { return e->sprev->twin; }
  // The previous one: snext(twin(e)); inverse of next_out_sedge.
  static SHalfedge_handle previous_out_sedge(SHalfedge_const_handle e) { return e->twin->snext; }
  static SHalfedge_handle out_sedge(SVertex_const_handle s) { return s->out_sedge; }

  // ---- incidences ------------------------------------------------------------------------------
  static SFace_handle sface(SHalfedge_const_handle e) { return e->sface; }
  static SFace_handle sface(SHalfloop_const_handle l) { return l->sface; }
  // The face of an isolated svertex.
  static SFace_handle sface(SVertex_const_handle s) { return s->sface; }
  static Halffacet_handle facet(SHalfedge_const_handle e) { return e->facet; }
  static Halffacet_handle facet(SHalfloop_const_handle l) { return l->facet; }
  static Volume_handle volume(SFace_const_handle sf) { return sf->volume; }
  // The volume on f's side; the other side is volume(twin(f)).
  static Volume_handle volume(Halffacet_const_handle f) { return f->volume; }

  static bool is_isolated(SVertex_const_handle s) { return s->out_sedge == nullptr; }
  static bool has_shalfloop(Vertex_const_handle v) {
    return v->sl != nullptr && (v->structure == nullptr || v->sl != v->structure->shalfloops_end());
  }

  // ---- geometry and marks ----------------------------------------------------------------------
  static const Point_3& point(Vertex_const_handle v) { return v->point; }
  static const Point_3& point(SVertex_const_handle s) { return s->point; }
  static const Plane_3& plane(Halffacet_const_handle f) { return f->plane; }
  static const Great_circle& circle(SHalfedge_const_handle e) { return e->circle; }
  static const Great_circle& circle(SHalfloop_const_handle l) { return l->circle; }
  static Mark mark(Vertex_const_handle v) { return v->mark; }
  static Mark mark(SVertex_const_handle s) { return s->mark; }
  static Mark mark(Halffacet_const_handle f) { return f->mark; }
  static Mark mark(Volume_const_handle c) { return c->mark; }
  static Mark mark(SHalfedge_const_handle e) { return e->mark; }
  static Mark mark(SHalfloop_const_handle l) { return l->mark; }
  static Mark mark(SFace_const_handle sf) { return sf->mark; }

  // ---- cycle walks (stop when the start comes back) ---------------------------------------------
  // e, snext(e), ...
  template <class H>
  static Cycle_range<H, Snext_step> sface_cycle(H e) { return Cycle_range<H, Snext_step>(e); }
  // e, sprev(e), ...
  template <class H>
  static Cycle_range<H, Sprev_step> sface_cycle_backward(H e) {
    return Cycle_range<H, Sprev_step>(e);
  }
  // e, next(e), ...
  template <class H>
  static Cycle_range<H, Next_step> facet_cycle(H e) { return Cycle_range<H, Next_step>(e); }
  // e, prev(e), ...
  template <class H>
  static Cycle_range<H, Prev_step> facet_cycle_backward(H e) {
    return Cycle_range<H, Prev_step>(e);
  }
  // Every shalfedge leaving s, once, from s's out_sedge in rotational order; empty when s is
  // isolated.
  static Cycle_range<SHalfedge_handle, Next_out_step> out_sedges(SVertex_const_handle s) {
    return Cycle_range<SHalfedge_handle, Next_out_step>(s->out_sedge);
  }
  // The same rotation from e: e, next_out_sedge(e), ...
  static Cycle_range<SHalfedge_handle, Next_out_step> rotation(SHalfedge_handle e) {
    return Cycle_range<SHalfedge_handle, Next_out_step>(e);
  }

  // ---- entries -------------------------------------------------------------------------------
  // The item held by an entry, or null when the entry holds another kind.
  static SHalfedge_handle as_shalfedge(const Object_handle& o) {
    return extract<SHalfedge_handle>(o);
  }
  static SHalfloop_handle as_shalfloop(const Object_handle& o) {
    return extract<SHalfloop_handle>(o);
  }
  static SVertex_handle as_svertex(const Object_handle& o) { return extract<SVertex_handle>(o); }
  static SFace_handle as_sface(const Object_handle& o) { return extract<SFace_handle>(o); }

  // The boundary of an sface: for each cycle entry, visit(e) for every shalfedge of an edge cycle
  // (walked by snext), visit(l) for a loop, visit(s) for an isolated point.
  template <class Visitor>
  static void visit_sface_boundary(SFace_const_handle sf, Visitor&& visit) {
    for (const Object_handle& o : sf->cycle_entries) {
      if (SHalfedge_handle e = as_shalfedge(o)) {
        for (SHalfedge_handle x : sface_cycle(e)) visit(x);
      } else if (SHalfloop_handle l = as_shalfloop(o)) {
        visit(l);
      } else if (SVertex_handle s = as_svertex(o)) {
        visit(s);
      }
    }
  }
  // The boundary of a halffacet: visit(e) for every shalfedge of each edge cycle (walked by
  // next), visit(l) for a loop entry.
  template <class Visitor>
  static void visit_facet_boundary(Halffacet_const_handle f, Visitor&& visit) {
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = as_shalfedge(o)) {
        for (SHalfedge_handle x : facet_cycle(e)) visit(x);
      } else if (SHalfloop_handle l = as_shalfloop(o)) {
        visit(l);
      }
    }
  }

 private:
  template <class H>
  static H extract(const Object_handle& o) {
    H h = nullptr;
    return try_extract(h, o) ? h : nullptr;
  }
};

}  // namespace VORM
