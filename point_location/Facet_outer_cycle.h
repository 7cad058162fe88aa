#pragma once

#include "snc/SNC_items.h"

namespace VORM {

// Visits the vertices met along a halffacet's first boundary cycle (its outer cycle), walking the
// cycle by next: visit(vertex) for each shalfedge's vertex, in cycle order; for a first cycle that
// is a shalfloop, its single vertex. visit returns false to stop the walk early.
template <class Visit>
void visit_outer_cycle_vertices(Halffacet_const_handle f, Visit&& visit) {
  if (f->cycle_entries.empty()) return;
  const Object_handle& first = f->cycle_entries.front();
  SHalfedge_handle e = nullptr;
  if (try_extract(e, first)) {
    SHalfedge_handle x = e;
    do {
      if (!visit(static_cast<Vertex_const_handle>(x->source->source))) return;
      x = x->next;
    } while (x != nullptr && x != e);
    return;
  }
  SHalfloop_handle l = nullptr;
  if (try_extract(l, first)) visit(static_cast<Vertex_const_handle>(l->sface->center_vertex));
}

}  // namespace VORM
