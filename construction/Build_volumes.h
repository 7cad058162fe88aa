#pragma once

// Step 4 of the synthesis: shells and volumes.
//
// A shell is a connected set of sfaces and halffacets: a halffacet is next to the sfaces on its
// positive side (the sfaces of the twins of its cycle's shalfedges), an sface next to the
// halffacets across its boundary (the facets of the twins of its boundary shalfedges and loops)
// and, through an isolated svertex, to the sface at the other end of that edge.

#include <vector>

#include "construction/Build_facets.h"
#include "kernel/Object_handle.h"

#include "snc/Identity_map.h"
#include "snc/SNC_items.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The handle an entry holds when it holds an H, else null.
template <class H>
H entry_as(const Object_handle& o) {
  H h = nullptr;
  return try_extract(h, o) ? h : nullptr;
}

// The walk behind traverse_shell, with the record of what has been met left to `seen`:
// seen.first(x) records x (an SFace, Halffacet, Vertex or SVertex handle) and tells whether it
// was new.
template <class Seen, class Visitor>
void walk_shell(SFace_handle f, Seen& seen, Visitor& visitor) {
  std::vector<SFace_handle> sfaces{f};
  std::vector<Halffacet_handle> facets;
  std::size_t next_sface = 0, next_facet = 0;
  seen.first(f);
  auto queue_sface = [&](SFace_handle s) {
    if (s != nullptr && seen.first(s)) sfaces.push_back(s);
  };
  auto queue_facet = [&](Halffacet_handle g) {
    if (g != nullptr && seen.first(g)) facets.push_back(g);
  };
  while (next_sface < sfaces.size() || next_facet < facets.size()) {
    if (next_facet < facets.size()) {
      Halffacet_handle g = facets[next_facet++];
      visitor.visit(g);
      for (const Object_handle& o : g->cycle_entries) {
        if (SHalfedge_handle e = entry_as<SHalfedge_handle>(o)) {
          for (SHalfedge_handle x : SNC_navigation::facet_cycle(e)) queue_sface(x->twin->sface);
        } else if (SHalfloop_handle l = entry_as<SHalfloop_handle>(o)) {
          queue_sface(l->twin->sface);
        }
      }
    }
    if (next_sface < sfaces.size()) {
      SFace_handle s = sfaces[next_sface++];
      visitor.visit(s);
      Vertex_handle v = s->center_vertex;
      if (v != nullptr && seen.first(v)) visitor.visit(v);
      for (const Object_handle& o : s->cycle_entries) {
        if (SHalfedge_handle e = entry_as<SHalfedge_handle>(o)) {
          for (SHalfedge_handle x : SNC_navigation::sface_cycle(e)) queue_facet(x->twin->facet);
        } else if (SHalfloop_handle l = entry_as<SHalfloop_handle>(o)) {
          queue_facet(l->twin->facet);
        } else if (SVertex_handle x = entry_as<SVertex_handle>(o)) {
          if (!seen.first(x)) continue;
          visitor.visit(x);
          if (SVertex_handle t = x->twin) {
            seen.first(t);
            queue_sface(t->sface);
          }
        }
      }
    }
  }
}

// Visits every item of the shell containing f, breadth first, alternating between one halffacet
// and one sface: visitor.visit(Halffacet_handle) and visitor.visit(SFace_handle) for each of them,
// visitor.visit(Vertex_handle) the first time a vertex's sface is reported, and
// visitor.visit(SVertex_handle) for each isolated svertex passed (standing for its edge).
template <class Visitor>
void traverse_shell(SFace_handle f, Visitor& visitor) {
  struct Seen {
    Identity_map<char> done;
    bool first(const void* x) {
      if (done.contains(x)) return false;
      done.set(x, 1);
      return true;
    }
  } seen;
  walk_shell(f, seen, visitor);
}

// The first volume is the outer one, as the volume step makes it and as the point locator answers
// for a point outside everything: nothing lies beyond the smallest vertex towards -x, so that
// direction is in an sface of the first volume. False also for a structure with vertices whose
// sphere map at the smallest vertex does not answer the question (an inconsistent map).
bool outer_volume_comes_first(const SNC_structure& S);

class SNC_point_locator;

// build_volumes (step 4 of the synthesis) with the shell entries recorded in `order`. In list
// order the sface entries are laid in that order too, after the shells are found.
void build_volumes(SNC_structure& snc, SNC_point_locator* locator, Entry_order order);

// Sets the volume of every sface and halffacet of the shell of f to c and records f as one of c's
// shell entries.
void attach_shell(SNC_structure& snc, SFace_handle f, Volume_handle c);

}  // namespace VORM
