#include "surface/Nef_to_surface.h"

#include <functional>
#include <vector>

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
    Halffacet_const_handle g = from_twin ? f->twin.get() : f;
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

// The volumes the written surface bounds as a solid: the outer volume as marked, and every facet
// crossed flips. For a solid, a solid with cavities and a complement this is just the volume
// marks; where facets separate volumes of equal mark (the boundary of a solid: all volumes
// unmarked) it makes the facets bound the same solid as those of the solid itself.
Identity_map<char> solid_volumes(const SNC_structure& S) {
  Identity_map<std::size_t> index;
  std::vector<Volume_const_handle> volume;
  index.reserve(S.number_of_volumes());
  for (Volume_const_handle c : S.volumes()) {
    index.set(c, volume.size());
    volume.push_back(c);
  }
  std::vector<std::vector<std::size_t>> across(volume.size());
  const std::less<const void*> below;
  for (Halffacet_const_handle f : S.halffacets()) {
    if (!below(f, f->twin) || f->volume == nullptr || f->twin->volume == nullptr) continue;
    const std::size_t* a = index.find(f->volume);
    const std::size_t* b = index.find(f->twin->volume);
    if (a == nullptr || b == nullptr) continue;
    across[*a].push_back(*b);
    across[*b].push_back(*a);
  }
  Identity_map<char> solid;  // 1: the volume belongs to the solid
  solid.reserve(volume.size());
  if (volume.empty()) return solid;
  std::vector<std::size_t> queue{0};
  std::vector<bool> seen(volume.size(), false);
  seen[0] = true;
  solid.set(volume[0], volume[0]->mark ? 1 : 0);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const std::size_t u = queue[next];
    const char inside = *solid.find(volume[u]);
    for (std::size_t v : across[u]) {
      if (seen[v]) continue;
      seen[v] = true;
      solid.set(volume[v], inside ? 0 : 1);
      queue.push_back(v);
    }
  }
  // Volumes no facet reaches keep their marks.
  for (Volume_const_handle c : volume)
    if (!solid.contains(c)) solid.set(c, c->mark ? 1 : 0);
  return solid;
}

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
  const Identity_map<char> solid = solid_volumes(S);
  bool outer = true;
  for (Volume_const_handle c : S.volumes()) {
    if (outer) {
      outer = false;
      continue;
    }
    if (c->shell_entries.empty()) continue;
    SFace_handle f = N::as_sface(c->shell_entries.front());
    if (f == nullptr) continue;
    Facet_visitor visitor{&vertex_index_, &B, *solid.find(c) != 0};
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
