#include "boolean/Sphere_map_edit.h"

namespace VORM {

void Pending_deletions::add(SHalfedge_handle e) {
  if (marked_.contains(e)) return;
  marked_.set(e, true);
  sedges_.push_back(e);
}

void Pending_deletions::add(SVertex_handle s) {
  if (marked_.contains(s)) return;
  marked_.set(s, true);
  svertices_.push_back(s);
}

void Pending_deletions::flush() {
  for (SHalfedge_handle e : sedges_) {
    Vertex_handle v = e->source->source;
    v->structure->delete_shalfedge(v, e);
  }
  for (SVertex_handle s : svertices_) s->source->structure->delete_svertex(s->source, s);
  sedges_.clear();
  svertices_.clear();
  marked_.clear();
}

namespace {

void make_isolated(SVertex_handle s, SFace_handle f) {
  s->out_sedge = nullptr;
  s->sface = f;
}

// s loses the out edge `gone`; `stay` is another edge leaving s.
void move_out_sedge(SVertex_handle s, SHalfedge_handle gone, SHalfedge_handle gone_too,
                    SHalfedge_handle stay) {
  if (s->out_sedge == gone || s->out_sedge == gone_too) s->out_sedge = stay;
}

void link(SHalfedge_handle a, SHalfedge_handle b) {  // b follows a in a face cycle
  a->snext = b;
  b->sprev = a;
}

}  // namespace

void unlink_sedge_pair(SHalfedge_handle e, Pending_deletions& dead) {
  SHalfedge_handle t = e->twin;
  SVertex_handle s = e->source;
  SVertex_handle u = t->source;
  SFace_handle f = e->sface;
  const bool e_alone = e->snext == e;  // only a closed edge (s == u) can follow itself
  const bool t_alone = t->snext == t;
  if (s != u || (!e_alone && !t_alone)) {
    // At s: the cycle arriving by sprev(e) continues with snext(t), which leaves s.
    if (e->sprev == t) {
      make_isolated(s, f);
    } else {
      link(e->sprev, t->snext);
      move_out_sedge(s, e, t, t->snext);
    }
    // At u: the cycle arriving by sprev(t) continues with snext(e).
    if (s != u) {
      if (t->sprev == e) {
        make_isolated(u, f);
      } else {
        link(t->sprev, e->snext);
        move_out_sedge(u, t, e, e->snext);
      }
    } else {
      link(t->sprev, e->snext);
    }
  } else if (e_alone && t_alone) {
    make_isolated(s, f);
  } else if (e_alone) {
    // e's side of the closed edge holds nothing else: t is cut out of its cycle.
    link(t->sprev, t->snext);
    move_out_sedge(s, e, t, t->snext);
  } else {
    link(e->sprev, e->snext);
    move_out_sedge(s, e, t, e->snext);
  }
  dead.add(e);
  dead.add(t);
}

bool is_joinable(SVertex_handle s, SHalfedge_handle& first, SHalfedge_handle& second) {
  SHalfedge_handle x1 = s->out_sedge;
  if (x1 == nullptr) return false;
  SHalfedge_handle x2 = x1->sprev->twin;  // next_out_sedge
  if (x2 == x1 || x2->sprev->twin != x1) return false;
  if (x1->mark != s->mark || x2->mark != s->mark) return false;
  if (x2->twin->circle == x1->circle) {
    first = x1;
    second = x2;
    return true;
  }
  if (x1->twin->circle == x2->circle) {
    first = x2;
    second = x1;
    return true;
  }
  return false;
}

SHalfloop_handle join_at_svertex(SVertex_handle s, SHalfedge_handle first, SHalfedge_handle second,
                                 bool relink_facet_cycles, Pending_deletions& dead) {
  Vertex_handle v = s->source;
  SNC_structure& S = *v->structure;
  SHalfloop_handle loop = nullptr;
  if (second == first->twin) {
    // A closed edge from s around the whole circle back to s.
    SHalfloop_handle l = S.new_shalfloop_pair(v);
    SHalfloop_handle lt = l->twin;
    SHalfedge_handle ft = first->twin;
    l->circle = first->circle;
    l->sface = first->sface;
    l->mark = first->mark;
    l->facet = first->facet;
    lt->circle = ft->circle;
    lt->sface = ft->sface;
    lt->mark = ft->mark;
    lt->facet = ft->facet;
    replace_entry(S.sm_entry_map(), first, l);
    replace_entry(S.sm_entry_map(), ft, lt);
    replace_entry(S.facet_entry_map(), first, l);
    replace_entry(S.facet_entry_map(), ft, lt);
    loop = l;
  } else {
    // first: s -> a, second: s -> b. p = twin(second) runs b -> s on first's circle and is
    // extended to a; r = twin(first) runs a -> s and is extended to b.
    SHalfedge_handle p = second->twin;
    SHalfedge_handle r = first->twin;
    link(p, first->snext);
    link(r, second->snext);
    p->twin = r;
    r->twin = p;
    if (relink_facet_cycles) {
      p->next = first->next;
      first->next->prev = p;
      r->next = second->next;
      second->next->prev = r;
    }
    replace_entry(S.sm_entry_map(), first, p);
    replace_entry(S.sm_entry_map(), second, r);
    replace_entry(S.facet_entry_map(), first, p);
    replace_entry(S.facet_entry_map(), second, r);
  }
  dead.add(first);
  dead.add(second);
  dead.add(s);
  return loop;
}

void unlink_from_facet_cycle(SNC_structure& S, SHalfedge_handle e) {
  SHalfedge_handle p = e->prev;
  SHalfedge_handle n = e->next;
  if (p == nullptr || n == nullptr) return;
  p->next = n;
  n->prev = p;
  if (n != e) replace_entry(S.facet_entry_map(), e, n);
}

void clear_entries(SNC_structure::Entry_map& map, Entry_list& list) {
  if (!map.empty()) {
    for (Entry_iterator it = list.begin(); it != list.end(); ++it) {
      const void* key = it->raw();
      const SNC_structure::Entry_position* p = map.find(key);
      if (p != nullptr && p->list == &list && p->position == it) map.erase(key);
    }
  }
  list.clear();
}

}  // namespace VORM
