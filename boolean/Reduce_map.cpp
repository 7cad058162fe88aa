#include "boolean/Reduce_map.h"

#include <vector>

#include "boolean/Sphere_map_edit.h"
#include "boolean/Union_find.h"
#include "snc/SNC_SM_decorator.h"

namespace VORM {

void reduce_map(SNC_structure& S0, Vertex_handle v) {
  using N = SNC_navigation;
  SNC_structure& S = v->structure != nullptr ? *v->structure : S0;
  SNC_SM_decorator D(v);

  std::vector<SFace_handle> sfaces;
  for (SFace_handle f : D.sfaces()) sfaces.push_back(f);
  std::vector<SHalfedge_handle> sedges;
  for (SHalfedge_handle e : D.shalfedges()) sedges.push_back(e);
  std::vector<SVertex_handle> svertices;
  for (SVertex_handle s : D.svertices()) svertices.push_back(s);

  // One block per sface, each with an empty boundary.
  Union_find<SFace_handle> blocks;
  blocks.reserve(sfaces.size());
  std::uint64_t position = 0;
  for (SFace_handle f : sfaces) {
    blocks.make_set(f, position++);
    clear_entries(S.sm_entry_map(), f->cycle_entries);
  }

  // Edges whose mark equals both neighbouring sfaces separate nothing: merge the sfaces and drop
  // the edge. An end left without edges lies in the merged face (its sface is set to e's).
  Pending_deletions dead;
  Identity_map<char> seen;
  seen.reserve(sedges.size());
  for (SHalfedge_handle e : sedges) {
    if (seen.contains(e)) continue;
    SHalfedge_handle t = e->twin;
    seen.set(e, true);
    seen.set(t, true);
    if (e->mark != e->sface->mark || e->mark != t->sface->mark) continue;
    blocks.unite(e->sface, t->sface);
    unlink_sedge_pair(e, dead);
  }

  // The loop halves lie in the representatives of their sfaces' blocks (linked after the merges,
  // so that a loop never refers to an sface that is about to go).
  if (D.has_shalfloop()) {
    for (SHalfloop_handle l : {v->sl.get(), v->sl->twin.get()}) {
      SFace_handle f = blocks.find(l->sface);
      l->sface = f;
      S.store_sm_boundary_entry(l, f);
    }
  }

  // Every remaining face cycle belongs to its block's representative.
  Identity_map<char> linked;
  linked.reserve(sedges.size());
  for (SHalfedge_handle e : sedges) {
    if (dead.contains(e) || linked.contains(e)) continue;
    SFace_handle f = blocks.find(e->sface);
    for (SHalfedge_handle x : N::sface_cycle(e)) {
      x->sface = f;
      linked.set(x, true);
    }
    S.store_sm_boundary_entry(e, f);
  }

  // Svertices: through-points of one circle go, isolated points of their face's mark go.
  for (SVertex_handle s : svertices) {
    if (dead.contains(s)) continue;
    if (s->out_sedge != nullptr) {
      SHalfedge_handle first = nullptr;
      SHalfedge_handle second = nullptr;
      if (is_joinable(s, first, second)) join_at_svertex(s, first, second, false, dead);
      continue;
    }
    if (s->sface == nullptr) continue;
    SFace_handle f = blocks.find(s->sface);
    if (s->mark == f->mark) {
      dead.add(s);
    } else {
      s->sface = f;
      S.store_sm_boundary_entry(s, f);
    }
  }

  for (SFace_handle f : sfaces)
    if (!blocks.is_representative(f)) S.delete_sface(v, f);
  dead.flush();
}

}  // namespace VORM
