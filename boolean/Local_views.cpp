#include "boolean/Local_views.h"

#include <vector>

#include "snc/Identity_map.h"
#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_navigation.h"
#include "sphere/Great_arc.h"
#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Spherical_point.h"

namespace VORM {

namespace {

using N = SNC_navigation;

void link(SHalfedge_handle a, SHalfedge_handle b) {
  a->snext = b;
  b->sprev = a;
}

// A new pair of v from s to t: the first half on circle c, its twin on the opposite circle, both
// with mark m.
SHalfedge_handle new_edge(SNC_structure& S, Vertex_handle v, SVertex_handle s, SVertex_handle t,
                          const Great_circle& c, Mark m) {
  SHalfedge_handle e = S.new_shalfedge_pair(v);
  e->source = s;
  e->twin->source = t;
  e->circle = c;
  e->twin->circle = c.opposite();
  e->mark = e->twin->mark = m;
  return e;
}

// A new sface of v with mark m, the face of every shalfedge on e's cycle, entered there.
SFace_handle new_face_of_cycle(SNC_structure& S, Vertex_handle v, SHalfedge_handle e, Mark m) {
  SFace_handle f = S.new_sface(v);
  f->mark = m;
  for (SHalfedge_handle x : N::sface_cycle(e)) x->sface = f;
  S.store_sm_boundary_entry(e, f);
  return f;
}

void make_isolated(SNC_structure& S, SVertex_handle s, SFace_handle f) {
  s->sface = f;
  S.store_sm_boundary_entry(s, f);
}

// The shalfedges leaving e in rotational order.
std::vector<SHalfedge_handle> fan_of(SVertex_const_handle e) {
  std::vector<SHalfedge_handle> fan;
  for (SHalfedge_handle o : N::out_sedges(e)) fan.push_back(o);
  return fan;
}

}  // namespace

// With o[0..k) the shalfedges leaving e in rotational order, the view has a at e's direction, b at
// its antipode and one pair n[j] from a to b on o[j]'s circle. The sector between n[j] and
// n[j+1] is the sector of o[j]'s sface: its cycle is n[j], twin(n[j+1]).
Vertex_handle make_view_on_edge(SNC_structure& S, SVertex_const_handle e, const Point_3& p) {
  Vertex_handle v = S.new_vertex(p, e->mark);
  const Spherical_point d(e->point);
  SVertex_handle a = S.new_svertex(v, d.point(), e->mark);
  SVertex_handle b = S.new_svertex(v, d.antipode().point(), e->mark);
  if (N::is_isolated(e)) {
    SFace_handle f = S.new_sface(v);
    f->mark = e->sface->mark;
    make_isolated(S, a, f);
    make_isolated(S, b, f);
    return v;
  }
  const std::vector<SHalfedge_handle> o = fan_of(e);
  const std::size_t k = o.size();
  std::vector<SHalfedge_handle> n;
  n.reserve(k);
  for (SHalfedge_handle x : o) {
    SHalfedge_handle y = new_edge(S, v, a, b, x->circle, x->mark);
    y->twin->circle = x->twin->circle;
    n.push_back(y);
  }
  a->out_sedge = n[0];
  b->out_sedge = n[0]->twin;
  for (std::size_t j = 0; j < k; ++j) {
    link(n[j], n[(j + 1) % k]->twin);
    link(n[(j + 1) % k]->twin, n[j]);
  }
  for (std::size_t j = 0; j < k; ++j) new_face_of_cycle(S, v, n[j], o[j]->sface->mark);
  return v;
}

Vertex_handle make_view_on_facet(SNC_structure& S, const Point_3& p, Halffacet_const_handle f) {
  Vertex_handle v = S.new_vertex(p, f->mark);
  SHalfloop_handle l = S.new_shalfloop_pair(v);
  SHalfloop_handle t = l->twin;
  SFace_handle F = S.new_sface(v);
  SFace_handle G = S.new_sface(v);
  l->sface = F;
  t->sface = G;
  S.store_sm_boundary_entry(l, F);
  S.store_sm_boundary_entry(t, G);
  l->circle = Great_circle(f->plane);
  t->circle = l->circle.opposite();
  F->mark = f->volume->mark;
  G->mark = f->twin->volume->mark;
  l->mark = t->mark = f->mark;
  return v;
}

Vertex_handle copy_vertex_view(SNC_structure& S, Vertex_const_handle x) {
  Vertex_handle v = S.new_vertex(x->point, x->mark);
  // Maps from old to new items, sized for this sphere map.
  const SNC_SM_decorator X(const_cast<Vertex_handle>(x));
  Identity_map<SVertex_handle> svertex;
  Identity_map<SHalfedge_handle> sedge;
  Identity_map<SFace_handle> sface;
  Identity_map<SHalfloop_handle> sloop;
  svertex.reserve(X.number_of_svertices());
  sedge.reserve(X.number_of_shalfedges());
  sface.reserve(X.number_of_sfaces());
  auto mapped = [](auto& map, const void* old) { return old != nullptr ? *map.find(old) : nullptr; };

  for (SVertex_handle s : SNC_const_decorator::svertices_of(x))
    svertex.set(s, S.new_svertex(v, s->point, s->mark));
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(x)) {
    if (sedge.contains(e)) continue;
    SHalfedge_handle c = S.new_shalfedge_pair(v);
    sedge.set(e, c);
    sedge.set(e->twin, c->twin);
  }
  for (SFace_handle f : SNC_const_decorator::sfaces_of(x)) {
    SFace_handle c = S.new_sface(v);
    c->mark = f->mark;
    sface.set(f, c);
  }
  if (N::has_shalfloop(x)) {
    SHalfloop_handle c = S.new_shalfloop_pair(v);
    sloop.set(x->sl, c);
    sloop.set(x->sl->twin, c->twin);
    for (SHalfloop_handle l : {x->sl.get(), x->sl->twin.get()}) {
      SHalfloop_handle m = *sloop.find(l);
      m->sface = mapped(sface, l->sface);
      m->circle = l->circle;
      m->mark = l->mark;
    }
  }
  for (SVertex_handle s : SNC_const_decorator::svertices_of(x)) {
    SVertex_handle c = *svertex.find(s);
    c->out_sedge = mapped(sedge, s->out_sedge);
    c->sface = mapped(sface, s->sface);
  }
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(x)) {
    SHalfedge_handle c = *sedge.find(e);
    c->source = mapped(svertex, e->source);
    c->sprev = mapped(sedge, e->sprev);
    c->snext = mapped(sedge, e->snext);
    c->sface = mapped(sface, e->sface);
    c->mark = e->mark;
    c->circle = e->circle;
  }
  for (SFace_handle f : SNC_const_decorator::sfaces_of(x)) {
    SFace_handle c = *sface.find(f);
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = N::as_shalfedge(o))
        S.store_sm_boundary_entry(*sedge.find(e), c);
      else if (SHalfloop_handle l = N::as_shalfloop(o))
        S.store_sm_boundary_entry(*sloop.find(l), c);
      else if (SVertex_handle s = N::as_svertex(o))
        S.store_sm_boundary_entry(*svertex.find(s), c);
    }
  }
  return v;
}

void combine_marks_with_volume(Vertex_handle w, Mark m, bool from_first, const Mark_selection& bop) {
  auto combine = [&](Mark old) { return from_first ? bop(old, m) : bop(m, old); };
  w->mark = combine(w->mark);
  for (SVertex_handle s : SNC_const_decorator::svertices_of(w)) s->mark = combine(s->mark);
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(w)) e->mark = combine(e->mark);
  if (N::has_shalfloop(w)) {
    w->sl->mark = combine(w->sl->mark);
    w->sl->twin->mark = combine(w->sl->twin->mark);
  }
  for (SFace_handle f : SNC_const_decorator::sfaces_of(w)) f->mark = combine(f->mark);
}

// With o[0..k) the shalfedges leaving e in rotational order and C the circle of h's plane: a at
// e's direction (on C's positive side), b at its antipode, and per j the point s[j] where o[j]'s
// half circle from a to b meets C. Pairs A[j] (a to s[j]) and B[j] (s[j] to b) on o[j]'s circle,
// and C[j] (s[j] to s[j+1]) on C. The sector of o[j]'s sface is cut by C[j] into T[j] (cycle
// A[j], C[j], twin(A[j+1])) on a's side and U[j] (cycle twin(C[j]), B[j], twin(B[j+1])) on b's.
Vertex_handle make_view_at_edge_facet_crossing(SNC_structure& S, SVertex_const_handle e,
                                               Halffacet_const_handle f, const Point_3& p,
                                               bool inverse_order, const Mark_selection& bop) {
  auto op = [&](Mark x, Mark y) { return bop(x, y, inverse_order); };
  Vertex_handle v = S.new_vertex(p, op(e->mark, f->mark));
  const Spherical_point d = Spherical_point(e->point).normalized();
  Halffacet_const_handle h = f;
  const Great_circle facet_circle(f->plane);
  if (side_of(facet_circle, d) < 0) h = f->twin;
  const Great_circle C(h->plane);
  const Mark P = h->volume->mark;
  const Mark Nm = h->twin->volume->mark;
  SVertex_handle a = S.new_svertex(v, d.point(), op(e->mark, P));
  SVertex_handle b = S.new_svertex(v, d.antipode().point(), op(e->mark, Nm));

  if (N::is_isolated(e)) {
    const Mark s = e->sface->mark;
    const Mark mP = op(s, P), mN = op(s, Nm), mL = op(s, h->mark);
    SFace_handle upper = S.new_sface(v);
    upper->mark = mP;
    make_isolated(S, a, upper);
    if (mP == mN && mL == mP) {
      make_isolated(S, b, upper);
      return v;
    }
    SHalfloop_handle l = S.new_shalfloop_pair(v);
    SFace_handle lower = S.new_sface(v);
    lower->mark = mN;
    make_isolated(S, b, lower);
    l->sface = upper;
    l->twin->sface = lower;
    S.store_sm_boundary_entry(l, upper);
    S.store_sm_boundary_entry(l->twin, lower);
    l->circle = C;
    l->twin->circle = C.opposite();
    l->mark = l->twin->mark = mL;
    return v;
  }

  const std::vector<SHalfedge_handle> o = fan_of(e);
  const std::size_t k = o.size();
  std::vector<SVertex_handle> s(k);
  std::vector<SHalfedge_handle> A(k), B(k), Cs(k);
  for (std::size_t j = 0; j < k; ++j) {
    const Great_circle& c = o[j]->circle;
    Spherical_point q = common_point(C, c);
    if (!contains(Great_arc(d, d.antipode(), c), q)) q = q.antipode();
    s[j] = S.new_svertex(v, q.point(), op(o[j]->mark, f->mark));
    A[j] = new_edge(S, v, a, s[j], c, op(o[j]->mark, P));
    B[j] = new_edge(S, v, s[j], b, c, op(o[j]->mark, Nm));
  }
  for (std::size_t j = 0; j < k; ++j) {
    const Mark r = o[j]->sface->mark;
    Cs[j] = new_edge(S, v, s[j], s[(j + 1) % k], C, op(r, h->mark));
  }
  a->out_sedge = A[0];
  b->out_sedge = B[0]->twin;
  for (std::size_t j = 0; j < k; ++j) {
    const std::size_t i = (j + 1) % k;
    s[j]->out_sedge = A[j]->twin;
    link(A[j], Cs[j]);
    link(Cs[j], A[i]->twin);
    link(A[i]->twin, A[j]);
    link(Cs[j]->twin, B[j]);
    link(B[j], B[i]->twin);
    link(B[i]->twin, Cs[j]->twin);
  }
  for (std::size_t j = 0; j < k; ++j) {
    const Mark r = o[j]->sface->mark;
    new_face_of_cycle(S, v, A[j], op(r, P));
    new_face_of_cycle(S, v, B[j], op(r, Nm));
  }
  return v;
}

}  // namespace VORM
