#include "sphere/Sphere_map_overlay.h"

#include "kernel/Object_handle.h"
#include "point_location/Locate_direction.h"
#include "snc/Identity_map.h"
#include "sphere/Overlay_state.h"
#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_signs.h"
#include "sphere/Sphere_sweep.h"

namespace VORM {

using namespace overlay_detail;

namespace overlay_detail {

namespace {

Spherical_point point_of(SVertex_const_handle s) { return Spherical_point(s->point); }
Spherical_point unit(int x, int y, int z) { return Spherical_point(Gmpz(x), Gmpz(y), Gmpz(z)); }
Great_circle circle(int a, int b, int c) { return Great_circle(Gmpz(a), Gmpz(b), Gmpz(c)); }

const Gmpz& coordinate(const Spherical_point& p, int axis) {
  return axis == 0 ? p.hx() : axis == 1 ? p.hy() : p.hz();
}

void add_arc(std::vector<Arc>& arcs, const Great_arc& a, int input, Support origin) {
  Arc r;
  r.arc = a;
  r.input = input;
  r.origin = origin;
  arcs.push_back(r);
}

// The item of an input map that holds a direction; exactly one handle is set.
struct Located {
  SFace_const_handle sface = nullptr;
  SVertex_const_handle svertex = nullptr;
  SHalfedge_const_handle shalfedge = nullptr;
  SHalfloop_const_handle shalfloop = nullptr;
};

Located locate(Vertex_const_handle v, const Spherical_point& d) {
  const Object_handle o = locate_direction(v, d);
  Located r;
  if (!try_extract(r.sface, o) && !try_extract(r.svertex, o) && !try_extract(r.shalfedge, o))
    try_extract(r.shalfloop, o);
  return r;
}

// Whether the circle x leaves the svertex s strictly between the shalfedges with circles u and v
// (v the next one counterclockwise after u). The departure of a circle n at s is n × s, a quarter
// turn of n about s, so departures are ordered as the normals themselves: ccw(a, b) is the sign of
// det(a, b, s).
bool leaves_between(const Great_circle& u, const Great_circle& v, const Great_circle& x,
                    const Spherical_point& s) {
  auto ccw = [&s](const Great_circle& a, const Great_circle& b) {
    return sphere_signs::det3(a.a(), a.b(), a.c(), b.a(), b.b(), b.c(), s.hx(), s.hy(), s.hz());
  };
  const int uv = ccw(u, v), ux = ccw(u, x), xv = ccw(x, v);
  if (uv > 0) return ux > 0 && xv > 0;
  if (uv < 0) return ux > 0 || xv > 0;
  if (u == v) return x != u;  // one edge only: every other departure lies in its wedge
  return ux > 0;              // opposite departures: the half turn counterclockwise after u
}

// The mark of the face of s's map that the circle c enters when it leaves the svertex s (with an
// edge exactly along c, the face on that edge's right).
Mark mark_along(SVertex_const_handle s, const Great_circle& c) {
  for (SHalfedge_const_handle r : SNC_navigation::out_sedges(s))
    if (r->circle == c) return r->twin->sface->mark;
  const Spherical_point sp = point_of(s);
  SHalfedge_const_handle last = nullptr;
  for (SHalfedge_const_handle r : SNC_navigation::out_sedges(s)) {
    last = r;
    SHalfedge_const_handle n = SNC_navigation::next_out_sedge(r);
    if (leaves_between(r->circle, n->circle, c, sp)) return r->sface->mark;
  }
  return last != nullptr ? last->sface->mark : false;
}

}  // namespace

SVertex_handle Overlay_state::new_svertex(const Spherical_point& p, int h) {
  SVertex_handle s = D.new_svertex(p.point(), false);
  svertex_records.emplace_back();
  s->info = static_cast<Scratch_word>(svertex_records.size());
  half_svertices[h].push_back(s);
  return s;
}

SHalfedge_handle Overlay_state::new_edge(SVertex_handle s, int h) {
  SHalfedge_handle e = D.new_shalfedge_pair();
  e->source = s;
  edge_records.emplace_back();
  Edge_record& r = edge_records.back();
  r.forward = e;
  e->info = e->twin->info = static_cast<Scratch_word>(edge_records.size());
  half_edges[h].push_back(e);
  return e;
}

void Overlay_state::release() {
  if (!attached) return;
  for (SVertex_handle s : D.svertices()) s->info = 0;
  for (SHalfedge_handle e : D.shalfedges()) e->info = 0;
  for (SFace_handle f : D.sfaces()) f->info = 0;
  svertex_records.clear();
  edge_records.clear();
  attached = false;
}

// Every isolated svertex gives a degenerate arc; every shalfedge pair its arc (a closed edge the
// two halves of its circle split at its svertex); a loop the two halves of its circle.
void collect_input_arcs(Overlay_state& st) {
  st.input_arcs.clear();
  Identity_map<char> seen;
  for (int i = 0; i < 2; ++i) {
    Vertex_const_handle v = st.input[i];
    for (SVertex_const_handle s : SNC_const_decorator::svertices_of(v)) {
      if (s->out_sedge != nullptr) continue;
      const Spherical_point p = point_of(s);
      add_arc(st.input_arcs, Great_arc(p, p), i, Support::of(s));
    }
    seen.clear();
    for (SHalfedge_const_handle e : SNC_const_decorator::shalfedges_of(v)) {
      if (seen.contains(e->twin)) continue;
      seen.set(e, 1);
      const Spherical_point p = point_of(e->source);
      if (e->source == e->twin->source) {
        auto two = halves(e->circle, p);
        add_arc(st.input_arcs, two.first, i, Support::of(e));
        add_arc(st.input_arcs, two.second, i, Support::of(e));
      } else {
        add_arc(st.input_arcs, Great_arc(p, point_of(e->twin->source), e->circle), i,
                Support::of(e));
      }
    }
    if (SNC_navigation::has_shalfloop(v)) {
      SHalfloop_const_handle l = v->sl;
      auto two = halves(l->circle);
      add_arc(st.input_arcs, two.first, i, Support::of(l));
      add_arc(st.input_arcs, two.second, i, Support::of(l));
    }
  }
}

// One half-sphere when every arc lies in a closed half-sphere that no arc runs along or leaves;
// otherwise both halves of the z axis, cut at z = 0.
void choose_half_spheres(Overlay_state& st) {
  bool pos[3] = {false, false, false}, neg[3] = {false, false, false};
  for (const Arc& a : st.input_arcs) {
    for (const Spherical_point* p : {&a.arc.source(), &a.arc.target()}) {
      for (int k = 0; k < 3; ++k) {
        const int sg = coordinate(*p, k).sign();
        if (sg > 0) pos[k] = true;
        if (sg < 0) neg[k] = true;
      }
    }
  }
  // Some arc lies on the circle of the axis (both ends on it) or is longer than a half circle.
  auto blocked = [&st](int axis) {
    for (const Arc& a : st.input_arcs)
      if ((coordinate(a.arc.source(), axis).sign() == 0 &&
           coordinate(a.arc.target(), axis).sign() == 0) ||
          is_longer_than_half(a.arc))
        return true;
    return false;
  };
  int choice = -1;
  if (!pos[2]) {
    if (blocked(2))
      pos[2] = true;
    else
      choice = 4;
  }
  if (choice < 0 && !neg[2] && !blocked(2)) choice = 5;
  if (choice < 0 && !pos[0] && !blocked(0)) choice = 0;
  if (choice < 0 && !neg[0] && !blocked(0)) choice = 1;
  if (choice < 0 && !pos[1] && !blocked(1)) choice = 2;
  if (choice < 0 && !neg[1] && !blocked(1)) choice = 3;

  // axis, side, equator (half-sphere on its positive side), second circle
  struct Row {
    int axis, side;
    int e[3], f[3];
  };
  static const Row rows[6] = {{0, -1, {-1, 0, 0}, {0, 0, -1}}, {0, 1, {1, 0, 0}, {0, 0, -1}},
                              {1, -1, {0, -1, 0}, {1, 0, 0}},  {1, 1, {0, 1, 0}, {1, 0, 0}},
                              {2, -1, {0, 0, -1}, {1, 0, 0}},  {2, 1, {0, 0, 1}, {1, 0, 0}}};
  auto set = [&st](int h, const Row& r) {
    st.half[h].axis = r.axis;
    st.half[h].side = r.side;
    st.half[h].equator = circle(r.e[0], r.e[1], r.e[2]);
    st.half[h].second = circle(r.f[0], r.f[1], r.f[2]);
  };
  if (choice >= 0) {
    st.halves = 1;
    set(0, rows[choice]);
  } else {
    st.halves = 2;
    set(0, rows[5]);
    set(1, rows[4]);
  }
}

// The marks of each input at the start pole of each swept half-sphere, read on the side of the
// half-sphere's boundary circle that the sweep starts from.
void compute_pole_marks(Overlay_state& st) {
  for (int h = 0; h < st.halves; ++h) {
    const int axis = st.half[h].axis;
    const int side = st.half[h].side;
    const Spherical_point start = axis == 1 ? unit(0, 0, 1) : unit(0, -1, 0);
    const Great_circle boundary = axis == 0   ? circle(1, 0, 0)
                                  : axis == 1 ? circle(0, 1, 0)
                                              : circle(0, 0, 1);
    for (int i = 0; i < 2; ++i) {
      const Located at = locate(st.input[i], start);
      Mark m = false;
      if (at.sface != nullptr) {
        m = at.sface->mark;
      } else if (at.svertex != nullptr) {
        SVertex_const_handle s = at.svertex;
        if (s->out_sedge == nullptr)
          m = s->sface->mark;
        else
          m = mark_along(s, side > 0 ? boundary : boundary.reversed());
      } else if (at.shalfedge != nullptr || at.shalfloop != nullptr) {
        const Great_circle& c =
            at.shalfedge != nullptr ? at.shalfedge->circle : at.shalfloop->circle;
        const int a = c.a().sign(), b = c.b().sign(), z = c.c().sign();
        const bool flip = axis == 0   ? (z < 0 || (z == 0 && a < 0))
                          : axis == 1 ? (a > 0 || (a == 0 && b < 0))
                                      : (a > 0 || (a == 0 && z < 0));
        // h: the found half, or its twin; the positive half-sphere reads the face of h's twin.
        SFace_const_handle h_face, twin_face;
        if (at.shalfedge != nullptr) {
          SHalfedge_const_handle x = flip ? at.shalfedge->twin : at.shalfedge;
          h_face = x->sface;
          twin_face = x->twin->sface;
        } else {
          SHalfloop_const_handle x = flip ? at.shalfloop->twin : at.shalfloop;
          h_face = x->sface;
          twin_face = x->twin->sface;
        }
        m = side > 0 ? twin_face->mark : h_face->mark;
      }
      st.pole[i][h] = m;
    }
  }
}

// The arcs of one half-sphere: cut at its boundary when both halves are swept, arcs on the
// boundary circle split by the second circle, half circles bisected, and (both halves) the
// boundary itself as four quarter arcs without origin. Every arc is then turned to start first in
// the sweep order and numbered.
void build_arc_list(Overlay_state& st, int h) {
  const Half_sphere& hs = st.half[h];
  const bool cut = st.halves == 2;
  std::vector<Arc>& arcs = st.arcs;
  std::vector<Arc>& tmp = st.scratch_arcs;
  arcs.clear();
  for (const Arc& a : st.input_arcs) {
    if (!cut) {
      arcs.push_back(a);
      continue;
    }
    for (const Great_arc& piece : clip_arc_to_side(a.arc, hs.equator))
      add_arc(arcs, piece, a.input, a.origin);
  }
  // Degenerate arcs are points: they stay whatever circle they were given.
  tmp.clear();
  for (const Arc& a : arcs) {
    if (a.is_degenerate() || !same_circle(a.arc.circle(), hs.equator)) {
      tmp.push_back(a);
      continue;
    }
    for (const Great_circle& f : {hs.second, hs.second.reversed()})
      for (const Great_arc& piece : clip_arc_to_side(a.arc, f))
        if (!piece.is_degenerate()) add_arc(tmp, piece, a.input, a.origin);
  }
  arcs.clear();
  for (const Arc& a : tmp) {
    if (!a.is_degenerate() && spans_half_circle(a.arc)) {
      auto two = bisect_half_circle(a.arc);
      add_arc(arcs, two.first, a.input, a.origin);
      add_arc(arcs, two.second, a.input, a.origin);
    } else {
      arcs.push_back(a);
    }
  }
  if (cut) {
    const Spherical_point south = unit(0, -1, 0), north = unit(0, 1, 0);
    for (const Great_circle& c : {hs.equator, hs.equator.reversed()}) {
      auto two = bisect_half_circle(Great_arc(south, north, c));
      add_arc(arcs, two.first, -1, Support());
      add_arc(arcs, two.second, -1, Support());
    }
  }
  int index = 0;
  for (Arc& a : arcs) {
    if (sweep_order(a.arc.source(), a.arc.target(), hs.axis, hs.side) > 0) a.arc = a.arc.reversed();
    a.index = index++;
    a.edge = nullptr;
  }
}

}  // namespace overlay_detail

Sphere_map_overlay::Sphere_map_overlay(SNC_structure& S, Vertex_handle result)
    : state_(std::make_unique<Overlay_state>(S, result)) {}

Sphere_map_overlay::~Sphere_map_overlay() { state_->release(); }

void Sphere_map_overlay::overlay_maps(Vertex_const_handle in0, Vertex_const_handle in1) {
  Overlay_state& st = *state_;
  st.release();
  st.input[0] = in0;
  st.input[1] = in1;
  for (int h = 0; h < 2; ++h) {
    st.half_svertices[h].clear();
    st.half_edges[h].clear();
  }
  st.step_faces.clear();
  st.attached = true;

  collect_input_arcs(st);
  choose_half_spheres(st);
  compute_pole_marks(st);
  for (int h = 0; h < st.halves; ++h) {
    build_arc_list(st, h);
    sweep_half_sphere(st, h);
  }
  for (int h = 0; h < st.halves; ++h) make_faces(st, h);
  assign_circles(st);
  for (int h = 0; h < st.halves; ++h) propagate_marks(st, h);
  complete_faces(st);
}

void Sphere_map_overlay::assign_marks_table(const bool table[2][2]) {
  Overlay_state& st = *state_;
  if (!st.attached) return;
  auto combine = [table](const Mark_pair& m) { return table[m[0] ? 1 : 0][m[1] ? 1 : 0]; };
  for (SVertex_handle s : st.D.svertices()) s->mark = combine(st.record(s).mark);
  for (SHalfedge_handle e : st.D.shalfedges()) e->mark = combine(st.record(e).mark);
  for (SFace_handle f : st.D.sfaces()) f->mark = combine(Overlay_state::face_pair(f));
  st.release();
}

Mark_pair Sphere_map_overlay::mark_pair(SVertex_const_handle s) const {
  return state_->record(s).mark;
}
Mark_pair Sphere_map_overlay::mark_pair(SHalfedge_const_handle e) const {
  return state_->record(e).mark;
}
Mark_pair Sphere_map_overlay::mark_pair(SFace_const_handle f) const {
  return Overlay_state::face_pair(f);
}

int Sphere_map_overlay::number_of_sweeps() const { return state_->halves; }

}  // namespace VORM
