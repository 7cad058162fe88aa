// After the sweeps: the sfaces of each half-sphere from its face cycles, the circles of the result
// edges, the Mark_pairs of svertices, edges and faces carried along the sweep order, and the
// completion of the map (the outer face of a single half-sphere, or the merge of two halves along
// their common boundary circle).

#include <cassert>
#include <vector>

#include "boolean/Sphere_map_edit.h"
#include "sphere/Overlay_state.h"
#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_sweep.h"

namespace VORM::overlay_detail {

namespace {

using N = SNC_navigation;

Spherical_point point_of(SVertex_const_handle s) { return Spherical_point(s->point); }

int& cycle_of(const Overlay_state& st, SHalfedge_const_handle e) {
  Edge_record& r = st.record(e);
  return r.cycle[r.side(e)];
}

void assign_cycle(const Overlay_state& st, SHalfedge_handle e, SFace_handle f) {
  for (SHalfedge_handle x : N::sface_cycle(e)) x->sface = f;
  st.S.store_sm_boundary_entry(e, f);
}

struct Cycle {
  SHalfedge_handle min_edge = nullptr;  // the edge whose target comes first in the sweep
  bool outer = false;                   // the cycle bounds its face from outside
  bool resolved = false;
  SFace_handle face = nullptr;
};

// The mark that input support g gives a result item at point p (an svertex, or a shalfedge
// meeting p at one of its ends), or `fallback` without support.
Mark svertex_mark(const Support& g, const Spherical_point& p, Mark fallback) {
  if (SVertex_const_handle s = g.as_svertex()) return s->mark;
  if (SHalfedge_const_handle e = g.as_shalfedge()) {
    if (point_of(e->source) == p) return e->source->mark;
    if (point_of(e->twin->source) == p) return e->twin->source->mark;
    return e->mark;
  }
  if (SHalfloop_const_handle l = g.as_shalfloop()) return l->mark;
  return fallback;
}

}  // namespace

// Face cycles of one half: number them (cycle 0 bounds the half-sphere from outside), give every
// cycle that bounds its face from outside a new sface, hang every hole into the face of the edge
// below its first point, and isolated svertices likewise.
void make_faces(Overlay_state& st, int h) {
  const int axis = st.half[h].axis;
  const int side = st.half[h].side;
  std::vector<Cycle> cycles;
  auto number = [&](SHalfedge_handle start, int id) {
    Cycle c;
    bool first = true;
    for (SHalfedge_handle x : N::sface_cycle(start)) {
      cycle_of(st, x) = id;
      SHalfedge_handle n = x->snext;
      if (first) {
        c.min_edge = x;
        first = false;
        continue;
      }
      const int o =
          sweep_order(point_of(N::target(x)), point_of(N::target(c.min_edge)), axis, side);
      // Among visits of the first point, one that does not turn left shows a hole.
      if (o < 0 || (o == 0 && half_sphere_turn(point_of(x->source), point_of(N::target(x)),
                                               point_of(N::target(n)), st.half[h]) <= 0))
        c.min_edge = x;
    }
    SHalfedge_handle e = c.min_edge;
    c.outer = half_sphere_turn(point_of(e->source), point_of(N::target(e)),
                               point_of(N::target(e->snext)), st.half[h]) > 0;
    cycles.push_back(c);
  };

  const std::vector<SVertex_handle>& svertices = st.half_svertices[h];
  if (svertices.empty()) return;
  if (SHalfedge_handle out = svertices.front()->out_sedge)
    number(out->twin, 0);
  else
    cycles.push_back(Cycle());
  cycles[0] = Cycle();  // cycle 0: the outside, without an sface here
  cycles[0].resolved = true;
  for (SHalfedge_handle e : st.half_edges[h])
    for (SHalfedge_handle x : {e, e->twin.get()})
      if (cycle_of(st, x) < 0) number(x, static_cast<int>(cycles.size()));

  for (std::size_t k = 1; k < cycles.size(); ++k) {
    Cycle& c = cycles[k];
    if (!c.outer) continue;
    c.face = st.D.new_sface();
    st.step_faces.push_back(c.face);
    assign_cycle(st, c.min_edge, c.face);
    c.resolved = true;
  }

  // The face above the edge below an svertex (null when there is none, or it is the outside).
  auto face_above = [&](SVertex_const_handle s) -> SFace_handle {
    SHalfedge_handle below = st.record(s).below;
    return below != nullptr ? cycles[cycle_of(st, below)].face : nullptr;
  };
  std::vector<int> chain;
  for (std::size_t k = 1; k < cycles.size(); ++k) {
    // Follow the holes below until a cycle whose face is known, then link the chain into it.
    chain.clear();
    int j = static_cast<int>(k);
    // Each step goes to a cycle whose first point comes earlier, so a chain never returns; the
    // bound only keeps a broken input from looping.
    while (!cycles[j].resolved && chain.size() < cycles.size()) {
      chain.push_back(j);
      SHalfedge_handle below = st.record(N::target(cycles[j].min_edge)).below;
      if (below == nullptr) break;
      j = cycle_of(st, below);
    }
    SFace_handle f = cycles[j].resolved ? cycles[j].face : nullptr;
    for (int c : chain) {
      cycles[c].resolved = true;
      cycles[c].face = f;
      if (f != nullptr) assign_cycle(st, cycles[c].min_edge, f);
    }
  }

  for (SVertex_handle s : svertices) {
    if (s->out_sedge != nullptr) continue;
    if (SFace_handle f = face_above(s)) {
      s->sface = f;
      st.S.store_sm_boundary_entry(s, f);
    }
  }
}

// Every result edge lies on the circle of the short arc between its ends.
void assign_circles(Overlay_state& st) {
  for (int h = 0; h < st.halves; ++h)
    for (SHalfedge_handle e : st.half_edges[h]) {
      e->circle = Great_arc(point_of(e->source), point_of(N::target(e))).circle();
      e->twin->circle = e->circle.reversed();
    }
}

// The Mark_pairs of one half's svertices and edges, and the face pairs beside the edges, in sweep
// order: each svertex starts from the face pair just below it, takes its own marks from the input
// items under it, and carries the face pair upwards across its new edges.
void propagate_marks(Overlay_state& st, int h) {
  Mark_pair current;
  const Mark_pair pole = [&] {
    Mark_pair m;
    m[0] = st.pole[0][h];
    m[1] = st.pole[1][h];
    return m;
  }();
  bool first = true;
  for (SVertex_handle v : st.half_svertices[h]) {
    Svertex_record& rv = st.record(v);
    if (first)
      current = pole;
    else if (rv.below != nullptr)
      current = st.left_of(rv.below);
    else if (st.halves == 1)
      current = pole;  // nothing below: the outside of the half-sphere
    else if (v->out_sedge != nullptr)
      current = st.left_of(v->out_sedge->sprev);
    first = false;

    const Spherical_point p = point_of(v);
    for (int i = 0; i < 2; ++i) rv.mark[i] = svertex_mark(rv.support[i], p, current[i]);

    if (v->out_sedge == nullptr) continue;
    for (SHalfedge_handle e : N::out_sedges(v)) {
      Edge_record& r = st.record(e);
      if (r.forward != e) break;
      for (int i = 0; i < 2; ++i) {
        const Support& g = r.support[i];
        Mark edge = current[i], left = current[i], right = current[i];
        if (SHalfedge_const_handle x = g.as_shalfedge()) {
          if (x->circle != e->circle) x = x->twin;
          edge = x->mark;
          left = x->sface->mark;
          right = x->twin->sface->mark;
        } else if (SHalfloop_const_handle l = g.as_shalfloop()) {
          if (l->circle != e->circle) l = l->twin;
          edge = l->mark;
          left = l->sface->mark;
          right = l->twin->sface->mark;
        }
        r.mark[i] = edge;
        r.left[0][i] = left;
        r.left[1][i] = right;
        current[i] = left;
      }
    }
  }
}

namespace {

// The positive half's outside cycle runs along the equator; so does the negative half's. Each
// negative svertex there is merged into the positive one at its point, each positive edge of the
// cycle takes the place of the negative edge beside it in the negative face cycle, and the
// negative edge pairs go.
void merge_halves(Overlay_state& st) {
  SVertex_handle s_pos = st.half_svertices[0].front();
  SVertex_handle s_neg = st.half_svertices[1].front();
  std::vector<SHalfedge_handle> pos_edges, neg_edges;
  SHalfedge_handle a0 = s_pos->out_sedge->twin->snext;
  SHalfedge_handle d = s_neg->out_sedge->twin;
  SHalfedge_handle a = a0;
  do {
    pos_edges.push_back(a);
    neg_edges.push_back(d);
    a = a->snext;
    d = d->sprev;
  } while (a != a0);

  // Merge the svertices: the negative svertex at the source of a is the target of d.
  std::vector<SVertex_handle> gone;
  gone.reserve(neg_edges.size());
  for (SHalfedge_handle d_k : neg_edges) gone.push_back(N::target(d_k));
  for (std::size_t k = 0; k < pos_edges.size(); ++k) {
    assert(Spherical_point(gone[k]->point) == Spherical_point(pos_edges[k]->source->point));
    for (SHalfedge_handle x : N::out_sedges(gone[k])) x->source = pos_edges[k]->source;
  }
  for (std::size_t k = 0; k < pos_edges.size(); ++k)
    st.record(neg_edges[k]->twin).replacement = pos_edges[k];
  // Only the inner halves (beside the outside cycle 0 of the negative half) are replaced.
  auto repl = [&st](SHalfedge_handle x) {
    const Edge_record& r = st.record(x);
    return r.replacement != nullptr && r.cycle[r.side(x)] != 0 ? r.replacement : x;
  };
  for (std::size_t k = 0; k < pos_edges.size(); ++k) {
    SHalfedge_handle t = neg_edges[k]->twin;
    SHalfedge_handle na = pos_edges[k];
    SHalfedge_handle pv = repl(t->sprev);
    SHalfedge_handle nx = repl(t->snext);
    na->sprev = pv;
    pv->snext = na;
    na->snext = nx;
    nx->sprev = na;
    na->sface = t->sface;
    replace_entry(st.S.sm_entry_map(), t, na);
  }
  // The negative svertices on the equator and the negative equator edges go.
  for (SVertex_handle g : gone) {
    g->info = 0;
    g->out_sedge = nullptr;
    st.D.delete_svertex(g);
  }
  for (SHalfedge_handle d_k : neg_edges) {
    d_k->info = d_k->twin->info = 0;
    st.D.delete_shalfedge_pair(d_k);
  }
}

}  // namespace

void complete_faces(Overlay_state& st) {
  for (SFace_handle f : st.step_faces) {
    SHalfedge_handle e = N::as_shalfedge(f->cycle_entries.front());
    Overlay_state::set_face_pair(f, st.left_of(e));
  }
  if (st.halves == 2) {
    merge_halves(st);
    return;
  }
  SFace_handle f = st.D.new_sface();
  Mark_pair pole;
  pole[0] = st.pole[0][0];
  pole[1] = st.pole[1][0];
  Overlay_state::set_face_pair(f, pole);
  for (SHalfedge_handle e : st.half_edges[0])
    for (SHalfedge_handle x : {e, e->twin.get()})
      if (x->sface == nullptr) assign_cycle(st, x, f);
  for (SVertex_handle s : st.half_svertices[0])
    if (s->out_sedge == nullptr && s->sface == nullptr) {
      s->sface = f;
      st.S.store_sm_boundary_entry(s, f);
    }
}

}  // namespace VORM::overlay_detail
