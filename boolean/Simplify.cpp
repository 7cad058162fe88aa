#include "boolean/Simplify.h"

#include <cstdint>
#include <vector>

#include "boolean/Simplify_vertices.h"
#include "boolean/Sphere_map_edit.h"
#include "boolean/Union_find.h"
#include "construction/Build_facets.h"
#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

using N = SNC_navigation;

// The vertex at the far end of the edge of e's target svertex.
Vertex_handle corner_vertex(SHalfedge_const_handle e) { return e->twin->source->twin->source; }

// Whether the facet cycle of e is the outer boundary of a halffacet with plane h, by the
// synthesis' rule at the cycle's smallest corner (the first one met among equals).
bool is_outer_cycle(SHalfedge_handle e, const Plane_3& h) {
  SHalfedge_handle m = e;
  for (SHalfedge_handle x : N::facet_cycle(e))
    if (compare_lexicographically(corner_vertex(x)->point, corner_vertex(m)->point) < 0) m = x;
  return is_outer_at_smallest_vertex(m, h);
}

// The scratch mark of a shalfedge that a relink pass has passed.
char linked_tag;
void* linked() { return &linked_tag; }

class Simplifier {
 public:
  explicit Simplifier(SNC_structure& S) : S_(S) {}

  bool run() {
    if (!has_redundant_items()) {
      // Nothing to remove: only the boundary entries are laid anew, as the full pass would.
      clear_boundaries();
      relink_sface_cycles();
      relink_facet_cycles();
      relink_volumes();
      return false;
    }
    start_blocks();
    remove_facets();
    facet_blocks();
    remove_edges();
    if (simplify_vertices(S_, true)) changed_ = true;
    rebuild();
    return changed_;
  }

 private:
  // Whether any step below could remove something: a facet between two volumes of its own mark,
  // an edge whose ends could both be joined or that lies isolated inside a volume of its mark, or
  // a redundant vertex. Read-only; it may only err towards running the steps.
  bool has_redundant_items() const {
    for (Halffacet_handle f : S_.halffacets())
      if (f->mark == f->volume->mark && f->mark == f->twin->volume->mark) return true;
    for (SVertex_handle e : S_.svertices()) {
      if (e->out_sedge != nullptr) {
        SHalfedge_handle x1, x2, y1, y2;
        if (is_joinable(e, x1, x2) && is_joinable(e->twin, y1, y2)) return true;
      } else if (e->sface != nullptr && e->mark == e->sface->volume->mark) {
        return true;
      }
    }
    for (Vertex_handle v : S_.vertices())
      if (is_redundant_vertex(v)) return true;
    return false;
  }

  void clear_boundaries() {
    S_.clear_entry_maps();
    for (Volume_handle c : S_.volumes()) c->shell_entries.clear();
    for (SFace_handle f : S_.sfaces()) f->cycle_entries.clear();
    for (Halffacet_handle f : S_.halffacets()) f->cycle_entries.clear();
  }

  // Step 1: blocks of volumes and sfaces, all boundary lists empty.
  void start_blocks() {
    S_.clear_entry_maps();
    volumes_.reserve(S_.number_of_volumes());
    std::uint64_t k = 0;
    for (Volume_handle c : S_.volumes()) {
      volumes_.make_set(c, k++);
      c->shell_entries.clear();
    }
    sfaces_.reserve(S_.number_of_sfaces());
    k = 0;
    for (SFace_handle f : S_.sfaces()) {
      sfaces_.make_set(f, k++);
      f->cycle_entries.clear();
    }
  }

  // Step 2: facets between two volumes of their own mark.
  void remove_facets() {
    std::vector<Halffacet_handle> gone;
    std::vector<SHalfedge_handle> cycle;
    Identity_map<char> seen;
    seen.reserve(S_.number_of_halffacets());
    for (Halffacet_handle f : S_.halffacets()) {
      if (seen.contains(f)) continue;
      seen.set(f, true);
      seen.set(f->twin, true);
      if (f->mark != f->volume->mark || f->mark != f->twin->volume->mark) continue;
      volumes_.unite(f->volume, f->twin->volume);
      for (const Object_handle& o : f->cycle_entries) {
        if (SHalfedge_handle e = N::as_shalfedge(o)) {
          cycle.clear();
          for (SHalfedge_handle x : N::facet_cycle(e)) cycle.push_back(x);
          for (SHalfedge_handle x : cycle) {
            sfaces_.unite(x->sface, x->twin->sface);
            unlink_sedge_pair(x, dead_);
          }
        } else if (SHalfloop_handle l = N::as_shalfloop(o)) {
          sfaces_.unite(l->sface, l->twin->sface);
          S_.delete_shalfloop_pair(l->sface->center_vertex);
        }
      }
      gone.push_back(f);
    }
    for (Halffacet_handle f : gone) S_.delete_halffacet_pair(f);
    dead_.flush();
    if (!gone.empty()) changed_ = true;
  }

  // Step 3: blocks of the remaining halffacets. The key orders pairs by the list position of their
  // first side, so that the representatives of two twin blocks are twins again.
  void facet_blocks() {
    Identity_map<std::uint32_t> position;
    position.reserve(S_.number_of_halffacets());
    std::uint32_t k = 0;
    for (Halffacet_handle f : S_.halffacets()) position.set(f, k++);
    facets_.reserve(S_.number_of_halffacets());
    for (Halffacet_handle f : S_.halffacets()) {
      const std::uint64_t mine = *position.find(f);
      const std::uint64_t other = *position.find(f->twin);
      facets_.make_set(f, 2 * (mine < other ? mine : other) + (mine < other ? 0 : 1));
      f->cycle_entries.clear();
    }
  }

  // Step 4: edges where two facets meet flat, and edges inside a volume of their mark.
  void remove_edges() {
    std::vector<SVertex_handle> ends;
    ends.reserve(S_.number_of_svertices());
    for (SVertex_handle e : S_.svertices()) ends.push_back(e);
    Identity_map<char> seen;
    seen.reserve(ends.size());
    for (SVertex_handle e : ends) {
      if (seen.contains(e) || dead_.contains(e)) continue;
      SVertex_handle t = e->twin;
      seen.set(e, true);
      seen.set(t, true);
      if (e->out_sedge != nullptr) {
        SHalfedge_handle x1, x2, y1, y2;
        if (!is_joinable(e, x1, x2) || !is_joinable(t, y1, y2)) continue;
        facets_.unite(x1->facet, x2->twin->facet);
        facets_.unite(x1->twin->facet, x2->facet);
        join_at_svertex(e, x1, x2, true, dead_);
        join_at_svertex(t, y1, y2, true, dead_);
        changed_ = true;
      } else if (e->sface != nullptr && e->mark == e->sface->volume->mark) {
        while (SHalfedge_handle x = t->out_sedge) {
          unlink_from_facet_cycle(S_, x);
          unlink_from_facet_cycle(S_, x->twin);
          unlink_sedge_pair(x, dead_);
        }
        dead_.add(e);
        dead_.add(t);
        changed_ = true;
      }
    }
    dead_.flush();
  }

  // Step 6: the surviving items and the boundaries rebuilt over them.
  void rebuild() {
    delete_non_representatives();
    relink_sface_cycles();
    relink_facet_cycles();
    relink_volumes();
  }

  void delete_non_representatives() {
    std::vector<SFace_handle> sf;
    for (SFace_handle f : S_.sfaces())
      if (!sfaces_.is_representative(f)) sf.push_back(f);
    for (SFace_handle f : sf) S_.delete_sface(f);
    std::vector<Halffacet_handle> hf;
    for (Halffacet_handle f : S_.halffacets())
      if (!facets_.is_representative(f)) hf.push_back(f);
    for (Halffacet_handle f : hf) S_.delete_halffacet(f);
    std::vector<Volume_handle> vc;
    for (Volume_handle c : S_.volumes())
      if (!volumes_.is_representative(c)) vc.push_back(c);
    for (Volume_handle c : vc) S_.delete_volume(c);
  }

  // Each cycle is entered at its first shalfedge in list order; the walk marks what it passed in
  // the shalfedges' scratch fields, cleared after the pass.
  void relink_sface_cycles() {
    for (SHalfedge_handle e : S_.shalfedges()) {
      if (e->info == linked()) continue;
      SFace_handle f = sfaces_.find(e->sface);
      for (SHalfedge_handle x : N::sface_cycle(e)) {
        x->sface = f;
        x->info = linked();
      }
      S_.store_sm_boundary_entry(e, f);
    }
    clear_marks();
    for (SVertex_handle s : S_.svertices()) {
      if (s->out_sedge != nullptr) continue;
      s->sface = sfaces_.find(s->sface);
      S_.store_sm_boundary_entry(s, s->sface);
    }
    for (SHalfloop_handle l : S_.shalfloops()) {
      l->sface = sfaces_.find(l->sface);
      S_.store_sm_boundary_entry(l, l->sface);
    }
  }

  void relink_facet_cycles() {
    std::vector<Halffacet_handle> several;  // halffacets that received more than one cycle
    for (SHalfedge_handle e : S_.shalfedges()) {
      if (e->info == linked()) continue;
      Halffacet_handle f = facets_.find(e->facet);
      for (SHalfedge_handle x : N::facet_cycle(e)) {
        x->facet = f;
        x->info = linked();
      }
      if (f->cycle_entries.size() == 1) several.push_back(f);
      S_.store_boundary_entry(e, f);
    }
    clear_marks();
    // A merged halffacet may have met a hole cycle first; its outer cycle leads the list.
    for (Halffacet_handle f : several) {
      Entry_list& cycles = f->cycle_entries;
      for (Entry_iterator it = cycles.begin(); it != cycles.end(); ++it) {
        if (!is_outer_cycle(N::as_shalfedge(*it), f->plane)) continue;
        if (it != cycles.begin()) cycles.splice(cycles.begin(), cycles, it);
        break;
      }
    }
    for (SHalfloop_handle l : S_.shalfloops()) {
      l->facet = facets_.find(l->facet);
      S_.store_boundary_entry(l, l->facet);
    }
  }

  void clear_marks() {
    for (SHalfedge_handle e : S_.shalfedges()) e->info = nullptr;
  }

  // One shell entry per shell, its first sface in list order. A shell is what traverse_shell
  // reaches: with the cycles relinked, an sface meets the halffacet on the far side of each of
  // its shalfedges and loops, a halffacet the sfaces on the far side of its cycles, and an
  // isolated svertex the sface of its twin. So the sfaces around one halffacet, and those at the
  // two ends of an isolated svertex, share a shell; the blocks of that relation are the shells,
  // found with sface numbers kept in the sfaces' scratch fields instead of a walk with hash sets.
  void relink_volumes() {
    for (SFace_handle f : S_.sfaces()) f->volume = volumes_.find(f->volume);
    for (Halffacet_handle f : S_.halffacets()) f->volume = volumes_.find(f->volume);
    std::vector<std::uint32_t>& parent = shell_parent_;
    parent.clear();
    for (SFace_handle f : S_.sfaces()) {
      f->info = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent.size()));
      parent.push_back(static_cast<std::uint32_t>(parent.size()));
    }
    auto number = [](SFace_const_handle f) {
      return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f->info));
    };
    auto root = [&parent](std::uint32_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    auto join = [&](std::uint32_t a, std::uint32_t b) {
      if (a >= parent.size() || b >= parent.size()) return;  // not an sface of this structure
      a = root(a);
      b = root(b);
      if (a != b) parent[a > b ? a : b] = a < b ? a : b;
    };
    for (Halffacet_handle g : S_.halffacets()) {
      SFace_handle first = nullptr;
      N::visit_facet_boundary(g, [&](auto x) {
        SFace_handle f = x->twin->sface;
        if (f == nullptr) return;
        if (first == nullptr)
          first = f;
        else
          join(number(first), number(f));
      });
    }
    for (SVertex_handle s : S_.svertices())
      if (s->out_sedge == nullptr && s->sface != nullptr && s->twin->sface != nullptr)
        join(number(s->sface), number(s->twin->sface));
    std::uint32_t k = 0;
    for (SFace_handle f : S_.sfaces()) {
      f->info = nullptr;
      if (root(k) == k) S_.store_boundary_entry(f, f->volume);
      ++k;
    }
  }

  SNC_structure& S_;
  Union_find<Volume_handle> volumes_;
  Union_find<SFace_handle> sfaces_;
  Union_find<Halffacet_handle> facets_;
  Pending_deletions dead_;
  std::vector<std::uint32_t> shell_parent_;  // sface blocks while the shells are relinked
  bool changed_ = false;
};

}  // namespace

bool simplify(SNC_structure& S) { return Simplifier(S).run(); }

}  // namespace VORM
