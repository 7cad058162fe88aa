#include "point_location/Locate_direction.h"

#include <cstddef>
#include <vector>

#include "kernel/Exact_sign.h"
#include "kernel/Predicates.h"
#include "snc/SNC_const_decorator.h"
#include "snc/SNC_navigation.h"
#include "sphere/Great_arc.h"
#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_signs.h"

// Shorthand used below: v is the vertex whose sphere map is searched, d the direction located
// there; a circle's normal n = (a, b, c) points to its positive side, and a shalfedge's sface lies
// on the positive side of its circle. Every decision is the sign of an integer expression.
//
// The walk of the face search runs from d to a reference feature and is shortened each time it
// meets a nearer feature; the last feature met decides on which side of it d lies.
//
// Wedges at an svertex w (the walk ending at w). A shalfedge e leaving w on circle n_e departs
// along the tangent n_e × w; the direction from w towards d along the walk is the tangent of the
// circle w × d. Both are the circle normals turned by the same quarter turn about w, so their
// angular order about w is the order of the normals themselves, and for normals a, b (both
// orthogonal to w) with x = w × d:
//   orientation of (a, x) about w  = sign det(a, x, w) = sign (a · d)
//   orientation of (b, a) about w  = sign det(b, a, w)
//   sign of a · x                  = sign det(a, w, d)
// no product w × d is ever built. The sface that contains the directions just counterclockwise
// (about w) of e's departure is e's sface, so d's wedge belongs to the leaving shalfedge whose
// counterclockwise angle to x is smallest (an angle of 0 included). Angles are compared exactly:
// first by half turn ([0, π) before [π, 2π)), within one half turn by one orientation sign.
//
// Angles around an edge. A shalfedge s leaving the svertex u (the edge direction) on circle n_s
// departs along t_s = n_s × u, the direction of its facet's half-plane away from the edge's line.
// For the reversed ray direction r, cos ∠(t_s, r) = (t_s · r) / (|t_s| |r|) with
// t_s · r = det(n_s, u, r) and |t_s|² = |n_s|² |u|² (n_s ⊥ u). Only n_s varies, so facets are
// ranked by k_s / |n_s| with k_s = det(n_s, u, r): compared by sign first, then by the squares
// k_s² |n_t|² against k_t² |n_s|², flipped when both are negative. Projecting r onto the plane
// orthogonal to the edge would scale every cosine by the same positive factor, so the ranking is
// the angle with the direction back towards the source seen along the edge.

namespace VORM {

namespace {

// The local item found by the search, as read-only handles; at most one is set.
struct Local_item {
  SVertex_const_handle svertex = nullptr;
  SHalfedge_const_handle shalfedge = nullptr;
  SHalfloop_const_handle shalfloop = nullptr;
  SFace_const_handle sface = nullptr;
};

Local_item found(SVertex_const_handle s) {
  Local_item r;
  r.svertex = s;
  return r;
}
Local_item found(SHalfedge_const_handle e) {
  Local_item r;
  r.shalfedge = e;
  return r;
}
Local_item found(SHalfloop_const_handle l) {
  Local_item r;
  r.shalfloop = l;
  return r;
}
Local_item found(SFace_const_handle f) {
  Local_item r;
  r.sface = f;
  return r;
}

bool is_origin(const Spherical_point& p) {
  return p.hx().sign() == 0 && p.hy().sign() == 0 && p.hz().sign() == 0;
}

const Gmpz& zero() {
  static const Gmpz z;
  return z;
}

// Sign of the dot product of the circle normal (a, b, c) with the point p.
int sign_of_dot(const Great_circle& n, const Spherical_point& p) {
  const Mpz_ref a[4] = {n.a(), n.b(), n.c(), zero()};
  const Mpz_ref b[4] = {p.hx(), p.hy(), p.hz(), zero()};
  return sign_of_dot4(a, b);
}

// Sign of det(rows: normal of a, normal of b, p).
int det_nnp(const Great_circle& a, const Great_circle& b, const Spherical_point& p) {
  return sphere_signs::det3(a.a(), a.b(), a.c(), b.a(), b.b(), b.c(), p.hx(), p.hy(), p.hz());
}

// Sign of det(rows: normal of a, p, q).
int det_npp(const Great_circle& a, const Spherical_point& p, const Spherical_point& q) {
  return sphere_signs::det3(a.a(), a.b(), a.c(), p.hx(), p.hy(), p.hz(), q.hx(), q.hy(), q.hz());
}

Spherical_point point_of(SVertex_const_handle s) { return Spherical_point(s->point); }

// A shalfedge with both ends and its twin present (a half-built or broken one is skipped).
bool is_linked(SHalfedge_const_handle e) {
  return e->source != nullptr && e->twin != nullptr && e->twin->source != nullptr;
}

// e's arc is the whole circle when it starts and ends at the same svertex.
bool is_full_circle(SHalfedge_const_handle e) { return e->source == e->twin->source; }

Great_arc arc_of(SHalfedge_const_handle e) {
  return Great_arc(point_of(e->source), point_of(e->twin->source), e->circle);
}

bool arc_contains(SHalfedge_const_handle e, const Spherical_point& p) {
  if (!contains(e->circle, p)) return false;
  if (is_full_circle(e)) return true;
  return contains(arc_of(e), p);
}

// p lies on e's arc but is none of its end points.
bool arc_interior_contains(SHalfedge_const_handle e, const Spherical_point& p) {
  if (!contains(e->circle, p)) return false;
  const Spherical_point s = point_of(e->source);
  if (p == s) return false;
  if (is_full_circle(e)) return true;
  const Spherical_point t = point_of(e->twin->source);
  if (p == t) return false;
  return contains(Great_arc(s, t, e->circle), p);
}

// A point of the circle c: (b, -a, 0), or (1, 0, 0) when c is the circle z = 0.
Spherical_point point_on(const Great_circle& c) {
  if (c.a().sign() == 0 && c.b().sign() == 0) return Spherical_point(Gmpz(1), Gmpz(), Gmpz());
  return Spherical_point(c.b(), -c.a(), Gmpz());
}

// The svertices whose leaving shalfedges (and those shalfedges' twins) are handled; few in
// practice (the svertices met by one walk), so kept inline and searched linearly.
class Svertex_set {
 public:
  void insert(SVertex_const_handle s) {
    if (n_ < kInline)
      inline_[n_++] = s;
    else
      more_.push_back(s);
  }
  bool contains(SVertex_const_handle s) const {
    for (int i = 0; i < n_; ++i)
      if (inline_[i] == s) return true;
    for (SVertex_const_handle x : more_)
      if (x == s) return true;
    return false;
  }

 private:
  static constexpr int kInline = 8;
  SVertex_const_handle inline_[kInline] = {};
  int n_ = 0;
  std::vector<SVertex_const_handle> more_;
};

// The counterclockwise angle (about w) from the departure of a shalfedge with circle a to the
// direction towards d: 0 for [0, π), 1 for [π, 2π).
int half_turn(const Great_circle& a, const Spherical_point& w, const Spherical_point& d) {
  int o = sign_of_dot(a, d);
  if (o > 0) return 0;
  if (o < 0) return 1;
  return det_npp(a, w, d) > 0 ? 0 : 1;
}

// The sface of the wedge around the non-isolated svertex w that contains the direction towards d
// (d ≠ ±w). At most `bound` shalfedges are visited on the rotation.
SFace_const_handle wedge_sface(SVertex_const_handle w, const Spherical_point& d,
                               std::size_t bound) {
  const Spherical_point wp = point_of(w);
  SHalfedge_const_handle best = nullptr;
  int best_half = 0;
  SHalfedge_const_handle e = w->out_sedge;
  for (std::size_t i = 0; e != nullptr && i < bound; ++i) {
    if (e->source == w) {
      int h = half_turn(e->circle, wp, d);
      // Smaller angle: a smaller half turn, or within one half turn a departure counterclockwise
      // after the best one's.
      if (best == nullptr || h < best_half ||
          (h == best_half && det_nnp(best->circle, e->circle, wp) > 0)) {
        best = e;
        best_half = h;
      }
    }
    if (e->sprev == nullptr) break;
    e = e->sprev->twin;
    if (e == w->out_sedge) break;
  }
  return best != nullptr ? best->sface : nullptr;
}

Local_item locate(Vertex_const_handle v, const Spherical_point& d) {
  if (v == nullptr || v->structure == nullptr || is_origin(d)) return Local_item();
  const auto svertices = SNC_const_decorator::svertices_of(v);
  const auto shalfedges = SNC_const_decorator::shalfedges_of(v);

  // An svertex at d.
  for (SVertex_const_handle s : svertices)
    if (point_of(s) == d) return found(s);

  // A shalfedge whose arc contains d, the first one in run order.
  std::size_t edge_count = 0;
  for (SHalfedge_const_handle e : shalfedges) {
    ++edge_count;
    if (is_linked(e) && arc_contains(e, d)) return found(e);
  }

  // The loop named by sl.
  const bool has_loop = SNC_navigation::has_shalfloop(v);
  if (has_loop && contains(v->sl->circle, d)) return found(SHalfloop_const_handle(v->sl));

  // A single sface holds every remaining direction.
  const SFace_const_handle sface_end = v->structure->sfaces_end();
  if (v->sfs == nullptr || v->sfs == sface_end) return Local_item();
  if (v->sfs == v->sfe) return found(SFace_const_handle(v->sfs));

  // Otherwise walk from d towards a reference: a point of the loop's circle, whose side of
  // the circle is the provisional answer, or else an svertex (not the one at the antipode of d:
  // the walk's circle would be undetermined).
  Great_arc walk;
  SFace_const_handle answer = nullptr;
  if (has_loop) {
    SHalfloop_const_handle l = v->sl;
    if (l->twin == nullptr) return Local_item();
    walk = Great_arc(d, point_on(l->circle));
    answer = side_of(l->circle, d) > 0 ? l->sface : l->twin->sface;
  } else {
    auto it = svertices.begin();
    if (it == svertices.end()) return Local_item();
    if (point_of(*it) == d.antipode()) {
      ++it;
      if (it == svertices.end()) return Local_item();
    }
    // The reference svertex ends the walk, so the svertex pass below meets it and answers.
    walk = Great_arc(d, point_of(*it));
  }

  // Svertices on the walk end it there; the answer is the sface around them towards d.
  Svertex_set met;
  for (SVertex_const_handle w : svertices) {
    const Spherical_point wp = point_of(w);
    if (!contains(walk, wp)) continue;
    walk = Great_arc(d, wp, walk.circle());
    answer = w->out_sedge == nullptr ? w->sface : wedge_sface(w, d, edge_count);
    met.insert(w);
  }

  // Shalfedges crossing the walk inside both arcs end it at the crossing; the answer is the
  // sface on d's side. Those at svertices met above cannot cross the remaining walk.
  for (SHalfedge_const_handle e : shalfedges) {
    if (!is_linked(e) || met.contains(e->source) || met.contains(e->twin->source)) continue;
    if (same_circle(walk.circle(), e->circle)) continue;
    Spherical_point q = common_point(walk.circle(), e->circle);
    if (is_origin(q)) continue;
    if (!contains(walk, q)) q = q.antipode();
    if (q == d || q == walk.target() || !contains(walk, q) || !arc_interior_contains(e, q))
      continue;
    walk = Great_arc(d, q, walk.circle());
    answer = side_of(e->circle, d) > 0 ? e->sface : e->twin->sface;
  }

  if (answer == nullptr) return Local_item();
  return found(answer);
}

template <class Svh, class Seh, class Slh, class Sfh>
Object_handle wrap(const Local_item& r) {
  if (r.svertex != nullptr) return wrap_value(const_cast<Svh>(r.svertex));
  if (r.shalfedge != nullptr) return wrap_value(const_cast<Seh>(r.shalfedge));
  if (r.shalfloop != nullptr) return wrap_value(const_cast<Slh>(r.shalfloop));
  if (r.sface != nullptr) return wrap_value(const_cast<Sfh>(r.sface));
  return Object_handle();
}

Halffacet_const_handle facet_seen_from_vertex(Vertex_const_handle w, const Ray_3& r) {
  if (w == nullptr) return nullptr;
  const Vector_3 back = r.source() - w->point;  // positive weight: the direction is (hx, hy, hz)
  if (back.is_zero()) return nullptr;
  const Local_item it = locate(w, Spherical_point(back.hx(), back.hy(), back.hz()));
  if (it.sface == nullptr || it.sface->cycle_entries.empty()) return nullptr;
  const Object_handle& first = it.sface->cycle_entries.front();
  if (SHalfedge_handle x = SNC_navigation::as_shalfedge(first))
    return x->twin != nullptr ? x->twin->facet : nullptr;
  if (SHalfloop_handle l = SNC_navigation::as_shalfloop(first))
    return l->twin != nullptr ? l->twin->facet : nullptr;
  return nullptr;
}

// k_a / |n_a| > k_b / |n_b| (angles around an edge, above), with la = |n_a|², lb = |n_b|².
bool smaller_angle(const Gmpz& ka, const Gmpz& la, const Gmpz& kb, const Gmpz& lb) {
  int sa = ka.sign();
  int sb = kb.sign();
  if (sa != sb) return sa > sb;
  if (sa == 0) return false;
  const Gmpz a2 = ka * ka;
  const Gmpz b2 = kb * kb;
  int c = sign_of_difference_of_products(a2, lb, b2, la);
  return sa > 0 ? c > 0 : c < 0;
}

Halffacet_const_handle facet_seen_around_edge(SVertex_const_handle e, const Ray_3& r) {
  if (e == nullptr || e->out_sedge == nullptr) return nullptr;
  const Direction_3 dir = r.direction();
  const Gmpz rx = -dir.dx();
  const Gmpz ry = -dir.dy();
  const Gmpz rz = -dir.dz();
  const Point_3& u = e->point;

  // The rotation around e, bounded by the number of shalfedges of e's vertex.
  std::size_t bound = 0;
  if (e->source != nullptr && e->source->structure != nullptr)
    for (SHalfedge_const_handle s : SNC_const_decorator::shalfedges_of(e->source)) {
      (void)s;
      ++bound;
    }

  SHalfedge_const_handle best = nullptr;
  Gmpz best_k, best_l;
  SHalfedge_const_handle s = e->out_sedge;
  for (std::size_t i = 0; s != nullptr && i < bound; ++i) {
    if (s->source == e && s->facet != nullptr) {
      const Great_circle& n = s->circle;
      Gmpz k = determinant3(n.a(), n.b(), n.c(), u.hx(), u.hy(), u.hz(), rx, ry, rz);
      Gmpz l = n.a() * n.a() + n.b() * n.b() + n.c() * n.c();
      if (best == nullptr || smaller_angle(k, l, best_k, best_l)) {
        best = s;
        best_k = k;
        best_l = l;
      }
    }
    if (s->sprev == nullptr) break;
    s = s->sprev->twin;
    if (s == e->out_sedge) break;
  }
  if (best == nullptr) return nullptr;
  Halffacet_const_handle g = best->facet;
  // The ray runs towards g's positive side: its source sees the other side.
  if (sign_of_dot_product(dir, g->plane.orthogonal_direction()) > 0 && g->twin != nullptr)
    return g->twin;
  return g;
}

}  // namespace

Object_handle locate_direction(Vertex_handle v, const Spherical_point& d) {
  return wrap<SVertex_handle, SHalfedge_handle, SHalfloop_handle, SFace_handle>(locate(v, d));
}

Object_handle locate_direction(Vertex_const_handle v, const Spherical_point& d) {
  return wrap<SVertex_const_handle, SHalfedge_const_handle, SHalfloop_const_handle,
              SFace_const_handle>(locate(v, d));
}

Halffacet_handle visible_facet(Vertex_handle w, const Ray_3& r) {
  return const_cast<Halffacet_handle>(facet_seen_from_vertex(w, r));
}

Halffacet_const_handle visible_facet(Vertex_const_handle w, const Ray_3& r) {
  return facet_seen_from_vertex(w, r);
}

Halffacet_handle visible_facet(SVertex_handle e, const Ray_3& r) {
  return const_cast<Halffacet_handle>(facet_seen_around_edge(e, r));
}

Halffacet_const_handle visible_facet(SVertex_const_handle e, const Ray_3& r) {
  return facet_seen_around_edge(e, r);
}

}  // namespace VORM
