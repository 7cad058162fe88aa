// Step 2 of the synthesis: link the shalfedges around every edge into facet cycles.
//
// Around one end of an edge the shalfedges leaving its svertex come in rotational order, one per
// facet (or facet side) containing the edge; around the other end they come in the opposite
// order. One geometric match (same circle, opposite orientation) fixes the first pair; the rest
// follow by walking the two rotations in opposite senses. A facet cycle enters a vertex through
// the twin of one shalfedge and leaves it through the next.

#include <algorithm>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Exact_sign.h"
#include "kernel/Parallel.h"
#include "snc/SNC_const_decorator.h"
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

// e's side of the facet cycles through the edge of e and its twin et: one geometric match fixes
// the first pair, the rest follow by walking the two rotations in opposite senses. Writes the
// prev links of the shalfedges leaving e and the next links of those entering e, all items of
// e's sphere map; the side of et is linked from et. Both sides find the same pairs, since every
// circle leaves an svertex once.
void link_side(SVertex_handle e, SVertex_handle et) {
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
    s->prev = t->twin;
    s->twin->next = t;
    s = N::next_out_sedge(s);
    t = N::previous_out_sedge(t);
  } while (s != start);
}

void link_sides(SVertex_handle e) {
  SVertex_handle et = e->twin;
  if (e->out_sedge == nullptr || et == nullptr || et->out_sedge == nullptr) return;
  link_side(e, et);
}

// Vertices per chunk of the parallel pass.
constexpr std::size_t vertices_per_chunk = 1024;

}  // namespace

void link_facet_cycles(SNC_structure& snc, std::size_t threads) {
  // Every svertex links its own side of its edge, so the result depends neither on the order nor
  // on how often a side is linked. Chunks of vertices link the svertices of their runs side by
  // side, each writing only the items of its own vertices' sphere maps; when the runs miss an
  // svertex, the whole list is walked on the calling thread afterwards.
  if (threads == 0) threads = parallel::thread_count();
  if (threads < 2 || snc.number_of_vertices() <= vertices_per_chunk) {
    for (SVertex_handle e : snc.svertices()) link_sides(e);
    return;
  }
  const std::vector<Vertex_handle> vertices =
      parallel::listed<Vertex_handle>(snc.vertices(), snc.number_of_vertices());
  const std::size_t chunks = parallel::chunk_count(vertices.size(), vertices_per_chunk);
  std::vector<std::size_t> linked(chunks, 0);
  parallel::for_each_chunk(
      chunks,
      [&](std::size_t c) {
        for (std::size_t i = c * vertices_per_chunk; i < std::min(vertices.size(), (c + 1) * vertices_per_chunk); ++i)
          for (SVertex_handle e : SNC_const_decorator::svertices_of(vertices[i])) {
            link_sides(e);
            ++linked[c];
          }
      },
      threads);
  std::size_t in_runs = 0;
  for (std::size_t n : linked) in_runs += n;
  if (in_runs != snc.number_of_svertices())
    for (SVertex_handle e : snc.svertices()) link_sides(e);
}

}  // namespace VORM
