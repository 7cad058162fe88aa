// Step 2 of the synthesis: link the shalfedges around every edge into facet cycles.
//
// Around one end of an edge the shalfedges leaving its svertex come in rotational order, one per
// facet (or facet side) containing the edge; around the other end they come in the opposite
// order. One geometric match (same circle, opposite orientation) fixes the first pair; the rest
// follow by walking the two rotations in opposite senses. A facet cycle enters a vertex through
// the twin of one shalfedge and leaves it through the next.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Exact_sign.h"
#include "kernel/Parallel.h"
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

// The facet cycles through the edge of e and its twin et: one geometric match fixes the first
// pair, the rest follow by walking the two rotations in opposite senses. Writes the prev links
// of the shalfedges leaving e and et and the next links of those entering them, nothing else.
void link_edge(SVertex_handle e, SVertex_handle et) {
  using N = SNC_navigation;
  SHalfedge_handle s = e->out_sedge;
  SHalfedge_handle t = nullptr;
  for (SHalfedge_handle c : N::rotation(et->out_sedge)) {
    if (is_opposite(s->circle, c->circle) && c->source->twin == s->source) {
      t = c;
      break;
    }
  }
  if (t == nullptr) return;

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

// Svertices per chunk of the parallel pass.
constexpr std::size_t svertices_per_chunk = 8192;

// The edges one by one in list order, each from the first of its two svertices.
void link_in_list_order(SNC_structure& snc) {
  Identity_map<char> done;  // the svertices whose edge has been linked from its other half
  done.reserve(snc.number_of_svertices());
  for (SVertex_handle e : snc.svertices()) {
    if (done.contains(e)) continue;
    SVertex_handle et = e->twin;
    if (et != nullptr) done.set(et, 1);
    if (e->out_sedge == nullptr || et == nullptr || et->out_sedge == nullptr) continue;
    link_edge(e, et);
  }
}

}  // namespace

void link_facet_cycles(SNC_structure& snc, std::size_t threads) {
  if (threads == 0) threads = parallel::thread_count();
  if (threads < 2 || snc.number_of_svertices() <= svertices_per_chunk) {
    link_in_list_order(snc);
    return;
  }
  // Every edge is linked from the svertex that comes first in the list, as in list order; the
  // edges write disjoint links, so chunks of the list link theirs side by side. The local runs of
  // the vertices are contiguous, so of two svertices at different vertices the one whose vertex's
  // run comes first in the list comes first. Twins that are not mutual, an edge from a vertex to
  // itself or a run that does not start at its vertex's first svertex leave the order to the
  // walk in list order.
  std::vector<SVertex_handle> svertices;
  svertices.reserve(snc.number_of_svertices());
  Identity_map<std::uint32_t> run_rank;  // a vertex's place among the runs in list order
  run_rank.reserve(snc.number_of_vertices());
  for (SVertex_handle e : snc.svertices()) {
    SVertex_handle et = e->twin;
    if (et != nullptr && (et->twin != e || et->source == e->source)) {
      link_in_list_order(snc);
      return;
    }
    if (e->source->svs == e) run_rank.set(e->source, static_cast<std::uint32_t>(run_rank.size()));
    svertices.push_back(e);
  }
  for (SVertex_handle e : svertices) {
    if (!run_rank.contains(e->source)) {
      link_in_list_order(snc);
      return;
    }
  }
  const std::size_t n = svertices.size();
  parallel::for_each_chunk(
      parallel::chunk_count(n, svertices_per_chunk),
      [&](std::size_t c) {
        for (std::size_t i = c * svertices_per_chunk; i < std::min(n, (c + 1) * svertices_per_chunk); ++i) {
          SVertex_handle e = svertices[i];
          SVertex_handle et = e->twin;
          if (e->out_sedge == nullptr || et == nullptr || et->out_sedge == nullptr) continue;
          if (*run_rank.find(et->source) < *run_rank.find(e->source)) continue;  // linked from et
          link_edge(e, et);
        }
      },
      threads);
}

}  // namespace VORM
