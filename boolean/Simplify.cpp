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
constexpr Scratch_word linked() { return 1; }

class Simplifier {
 public:
  Simplifier(SNC_structure& S, Entry_order order) : S_(S), order_(order) {}

  bool run() {
    if (!has_redundant_items()) {
      // Nothing to remove: only the boundary entries are laid anew, as the full pass would,
      // unless they already lie in its order.
      if (order_ == Entry_order::list_order) return false;
      clear_boundaries();
      relink_boundaries();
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
    relink_boundaries();
  }

  // The sphere-map cycles first: the facet cycles and shells read the sfaces they leave.
  void relink_boundaries() {
    relink_sface_cycles();
    number_sfaces();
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

  // The shells are the blocks of one relation: the sfaces on the far side of the cycles of one
  // halffacet (of its shalfedges and loops) share a shell, and so do the sfaces at the two ends
  // of an isolated svertex; that is what traverse_shell reaches with the cycles relinked. The
  // blocks are kept over sface numbers (in the sfaces' scratch fields, in list order), and the
  // block of a number is represented by its smallest member.
  void number_sfaces() {
    std::vector<std::uint32_t>& parent = shell_parent_;
    parent.clear();
    for (SFace_handle f : S_.sfaces()) {
      f->info = static_cast<Scratch_word>(parent.size());
      parent.push_back(static_cast<std::uint32_t>(parent.size()));
    }
  }

  static std::uint32_t number(SFace_const_handle f) {
    return f->info;
  }

  std::uint32_t shell_root(std::uint32_t i) {
    std::vector<std::uint32_t>& parent = shell_parent_;
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }

  void join_shells(SFace_const_handle f, SFace_const_handle g) {
    const std::uint32_t n = static_cast<std::uint32_t>(shell_parent_.size());
    std::uint32_t a = number(f), b = number(g);
    if (a >= n || b >= n) return;  // not an sface of this structure
    a = shell_root(a);
    b = shell_root(b);
    if (a != b) shell_parent_[a > b ? a : b] = a < b ? a : b;
  }

  // Joins the sfaces on the far side of the whole boundary of g.
  void join_facet_boundary(Halffacet_const_handle g) {
    SFace_handle first = nullptr;
    N::visit_facet_boundary(g, [&](auto x) {
      SFace_handle f = x->twin->sface;
      if (f == nullptr) return;
      if (first == nullptr)
        first = f;
      else
        join_shells(first, f);
    });
  }

  // Each cycle is entered at its first shalfedge in list order. The walk also joins the shells
  // met across each cycle; a halffacet that receives more than one entry is joined across all
  // of them afterwards.
  void relink_facet_cycles() {
    std::vector<Halffacet_handle> several;  // halffacets that received more than one cycle
    std::vector<Halffacet_handle> with_loops;  // halffacets that received a loop beside an entry
    for (SHalfedge_handle e : S_.shalfedges()) {
      if (e->info == linked()) continue;
      Halffacet_handle f = facets_.find(e->facet);
      SFace_handle first = nullptr;
      for (SHalfedge_handle x : N::facet_cycle(e)) {
        x->facet = f;
        x->info = linked();
        if (SFace_handle s = x->twin->sface) {
          if (first == nullptr)
            first = s;
          else
            join_shells(first, s);
        }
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
      if (l->facet->cycle_entries.size() == 1) with_loops.push_back(l->facet);
      S_.store_boundary_entry(l, l->facet);
    }
    for (Halffacet_handle f : several) join_facet_boundary(f);
    for (Halffacet_handle f : with_loops) join_facet_boundary(f);
  }

  void clear_marks() {
    for (SHalfedge_handle e : S_.shalfedges()) e->info = 0;
  }

  // One shell entry per shell, its first sface in list order, in the order of those sfaces.
  void relink_volumes() {
    for (SFace_handle f : S_.sfaces()) f->volume = volumes_.find(f->volume);
    for (Halffacet_handle f : S_.halffacets()) f->volume = volumes_.find(f->volume);
    for (SVertex_handle s : S_.svertices())
      if (s->out_sedge == nullptr && s->sface != nullptr && s->twin->sface != nullptr)
        join_shells(s->sface, s->twin->sface);
    std::uint32_t k = 0;
    for (SFace_handle f : S_.sfaces()) {
      f->info = 0;
      if (shell_root(k) == k) S_.store_boundary_entry(f, f->volume);
      ++k;
    }
  }

  SNC_structure& S_;
  Entry_order order_;
  Union_find<Volume_handle> volumes_;
  Union_find<SFace_handle> sfaces_;
  Union_find<Halffacet_handle> facets_;
  Pending_deletions dead_;
  std::vector<std::uint32_t> shell_parent_;  // sface blocks while the shells are relinked
  bool changed_ = false;
};

}  // namespace

bool simplify(SNC_structure& S, Entry_order entries) { return Simplifier(S, entries).run(); }

}  // namespace VORM
