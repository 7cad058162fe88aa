#pragma once

// Step 4 of the synthesis: shells and volumes.
//
// A shell is a connected set of sfaces and halffacets: a halffacet is next to the sfaces on its
// positive side (the sfaces of the twins of its cycle's shalfedges), an sface next to the
// halffacets across its boundary (the facets of the twins of its boundary shalfedges and loops)
// and, through an isolated svertex, to the sface at the other end of that edge.

#include <type_traits>
#include <vector>

#include "snc/Identity_map.h"
#include "snc/SNC_items.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Visits every item of the shell containing f, breadth first, alternating between one halffacet
// and one sface: visitor.visit(Halffacet_handle) and visitor.visit(SFace_handle) for each of them,
// visitor.visit(Vertex_handle) the first time a vertex's sface is reported, and
// visitor.visit(SVertex_handle) for each isolated svertex passed (standing for its edge).
template <class Visitor>
void traverse_shell(SFace_handle f, Visitor& visitor) {
  using N = SNC_navigation;
  Identity_map<char> done;
  std::vector<SFace_handle> sfaces{f};
  std::vector<Halffacet_handle> facets;
  std::size_t next_sface = 0, next_facet = 0;
  done.set(f, 1);
  auto queue_sface = [&](SFace_handle s) {
    if (s != nullptr && !done.contains(s)) {
      done.set(s, 1);
      sfaces.push_back(s);
    }
  };
  auto queue_facet = [&](Halffacet_handle g) {
    if (g != nullptr && !done.contains(g)) {
      done.set(g, 1);
      facets.push_back(g);
    }
  };
  while (next_sface < sfaces.size() || next_facet < facets.size()) {
    if (next_facet < facets.size()) {
      Halffacet_handle g = facets[next_facet++];
      visitor.visit(g);
      N::visit_facet_boundary(g, [&](auto x) { queue_sface(x->twin->sface); });
    }
    if (next_sface < sfaces.size()) {
      SFace_handle s = sfaces[next_sface++];
      visitor.visit(s);
      Vertex_handle v = s->center_vertex;
      if (v != nullptr && !done.contains(v)) {
        done.set(v, 1);
        visitor.visit(v);
      }
      N::visit_sface_boundary(s, [&](auto x) {
        if constexpr (std::is_same_v<decltype(x), SVertex_handle>) {
          if (done.contains(x)) return;
          done.set(x, 1);
          visitor.visit(x);
          if (SVertex_handle t = x->twin) {
            done.set(t, 1);
            queue_sface(t->sface);
          }
        } else {
          queue_facet(x->twin->facet);
        }
      });
    }
  }
}

// The first volume is the outer one, as the volume step makes it and as the point locator answers
// for a point outside everything: nothing lies beyond the smallest vertex towards -x, so that
// direction is in an sface of the first volume. False also for a structure with vertices whose
// sphere map at the smallest vertex does not answer the question (an inconsistent map).
bool outer_volume_comes_first(const SNC_structure& S);

// Sets the volume of every sface and halffacet of the shell of f to c and records f as one of c's
// shell entries.
void attach_shell(SNC_structure& snc, SFace_handle f, Volume_handle c);

}  // namespace VORM
