#include "surface/Nef_to_surface.h"

#include <functional>

#include "construction/Build_volumes.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_navigation.h"
#include "surface/Polyhedron_incremental_builder_3.h"

namespace VORM {

namespace {

using N = SNC_navigation;

// Exactly two shalfedges leave s in its rotation.
bool has_two_facets(SVertex_const_handle s) {
  SHalfedge_handle e = s->out_sedge;
  if (e == nullptr) return false;
  SHalfedge_handle e2 = N::next_out_sedge(e);
  return e2 != e && N::next_out_sedge(e2) == e;
}

// Hands every halffacet of a shell to the builder as one polygon: the corners of the outer cycle
// of the side facing out of the solid.
struct Facet_visitor {
  const Identity_map<std::size_t>* vertex_index;
  Polyhedron_incremental_builder_3* builder;
  bool from_twin;  // the shell belongs to a marked volume

  void visit(Halffacet_handle f) {
    Halffacet_const_handle g = from_twin ? f->twin : f;
    builder->begin_facet();
    if (!g->cycle_entries.empty()) {
      if (SHalfedge_handle e = N::as_shalfedge(g->cycle_entries.front())) {
        for (SHalfedge_handle x : N::facet_cycle(e))
          if (const std::size_t* i = vertex_index->find(x->source->source))
            builder->add_vertex_to_facet(*i);
      }
    }
    builder->close_facet();
  }
  void visit(SFace_handle) {}
  void visit(Vertex_handle) {}
  void visit(SVertex_handle) {}
};

}  // namespace

bool is_simple_solid(const SNC_structure& S) {
  const std::less<const void*> below;
  for (SVertex_const_handle s : S.svertices()) {
    if (below(s, s->twin)) continue;  // the edge is checked from its other half
    if (!has_two_facets(s)) return false;
  }
  for (Vertex_const_handle v : S.vertices()) {
    if (v->sfs == nullptr || v->sfs == S.sfaces_end() || v->sfs->next_link != v->sfe) return false;
  }
  for (Halffacet_const_handle f : S.halffacets()) {
    if (f->cycle_entries.empty()) continue;
    if (f->cycle_entries.size() != 1 || N::as_shalfedge(f->cycle_entries.front()) == nullptr)
      return false;
  }
  return true;
}

void Build_polyhedron::operator()(HalfedgeDS_default& hds) {
  const SNC_structure& S = *snc_;
  Polyhedron_incremental_builder_3 B(hds, true);
  B.start_surface(S.number_of_vertices(), S.number_of_halffacets() / 2,
                  S.number_of_svertices() / 2,
                  Polyhedron_incremental_builder_3::RELATIVE_INDEXING);
  vertex_index_.reserve(S.number_of_vertices());
  std::size_t index = 0;
  for (Vertex_const_handle v : S.vertices()) {
    vertex_index_.set(v, index++);
    B.add_vertex(v->point);
  }
  bool outer = true;
  for (Volume_const_handle c : S.volumes()) {
    if (outer) {
      outer = false;
      continue;
    }
    if (c->shell_entries.empty()) continue;
    SFace_handle f = N::as_sface(c->shell_entries.front());
    if (f == nullptr) continue;
    Facet_visitor visitor{&vertex_index_, &B, c->mark};
    traverse_shell(f, visitor);
  }
  if (B.error()) B.discard_additions();
}

void to_polyhedral_surface(const SNC_structure& S, Polyhedron_3& P) {
  Build_polyhedron modifier(S);
  P.delegate(modifier);
}

bool Nef_polyhedron_3::is_simple_solid() const { return VORM::is_simple_solid(snc()); }

void Nef_polyhedron_3::to_polyhedral_surface(Polyhedron_3& P) const {
  VORM::to_polyhedral_surface(snc(), P);
}

}  // namespace VORM
