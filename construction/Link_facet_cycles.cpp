// Step 2 of the synthesis: link the shalfedges around every edge into facet cycles.
//
// Around one end of an edge the shalfedges leaving its svertex come in rotational order, one per
// facet (or facet side) containing the edge; around the other end they come in the opposite
// order. One geometric match (same circle, opposite orientation) fixes the first pair; the rest
// follow by walking the two rotations in opposite senses. A facet cycle enters a vertex through
// the twin of one shalfedge and leaves it through the next.

#include "construction/Synthesis.h"
#include "kernel/Exact_sign.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"

namespace VORM {
namespace {

// h is g with the other orientation: (h.a, h.b, h.c) a negative multiple of (g.a, g.b, g.c), as
// g.opposite() == h would say, without building the opposite circle.
bool is_opposite(const Great_circle& g, const Great_circle& h) {
  if (g.a().sign() != -h.a().sign() || g.b().sign() != -h.b().sign() ||
      g.c().sign() != -h.c().sign())
    return false;
  return sign_of_difference_of_products(g.a(), h.b(), g.b(), h.a()) == 0 &&
         sign_of_difference_of_products(g.a(), h.c(), g.c(), h.a()) == 0 &&
         sign_of_difference_of_products(g.b(), h.c(), g.c(), h.b()) == 0;
}

}  // namespace

void link_facet_cycles(SNC_structure& snc, std::size_t threads) {
  (void)threads;
  using N = SNC_navigation;
  Identity_map<char> done;  // the svertices whose edge has been linked from its other half
  done.reserve(snc.number_of_svertices());
  for (SVertex_handle e : snc.svertices()) {
    if (done.contains(e)) continue;
    SVertex_handle et = e->twin;
    if (et != nullptr) done.set(et, 1);
    if (e->out_sedge == nullptr || et == nullptr || et->out_sedge == nullptr) continue;

    SHalfedge_handle s = e->out_sedge;
    SHalfedge_handle t = nullptr;
    for (SHalfedge_handle c : N::rotation(et->out_sedge)) {
      if (is_opposite(s->circle, c->circle) && c->source->twin == s->source) {
        t = c;
        break;
      }
    }
    if (t == nullptr) continue;

    const SHalfedge_handle start = s;
    do {
      SHalfedge_handle tt = t->twin;
      SHalfedge_handle st = s->twin;
      tt->next = s;
      s->prev = tt;
      st->next = t;
      t->prev = st;
      s = N::next_out_sedge(s);
      t = N::previous_out_sedge(t);
    } while (s != start);
  }
}

}  // namespace VORM
