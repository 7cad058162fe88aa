// Step 4 of the synthesis: group sfaces and halffacets into shells, create the volumes and attach
// every shell to the volume it bounds.
//
// A closed shell (one whose halffacets' twins lie in other shells) that does not face outwards
// at its smallest vertex is the outer boundary of a volume of its own. Every other shell lies
// inside the volume found by looking from its smallest vertex towards -x: that of the first facet
// seen there, through the point locator, or of the sface of the first edge or vertex met when no
// facet faces the look, or the outer volume when nothing is seen.

#include "construction/Build_volumes.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Direction_3.h"
#include "kernel/Parallel.h"
#include "kernel/Ray_3.h"
#include "point_location/Locate_direction.h"
#include "snc/SNC_const_decorator.h"
#include "sphere/Spherical_point.h"

namespace VORM {
namespace {

using N = SNC_navigation;

// Handles of the kinds the locator and the sphere-map location answer with.
template <class H>
H extract_item(const Object_handle& o) {
  H h = nullptr;
  if (try_extract(h, o)) return h;
  using Const = const std::remove_pointer_t<H>*;
  Const c = nullptr;
  if (try_extract(c, o)) return const_cast<H>(c);
  return nullptr;
}

class Volume_builder {
 public:
  Volume_builder(SNC_structure& snc, SNC_point_locator* locator, bool list_order)
      : snc_(snc), locator_(locator), list_order_(list_order) {}

  void run() {
    number_shells();
    if (locator_ != nullptr) locator_->initialize(&snc_);
    outer_ = snc_.new_volume();
    outer_->mark = false;
    create_bounded_volumes();
    attach_remaining_shells();
    set_volumes();
    // In list order every shell is entered at its first sface, and a volume's shells follow the
    // shell numbers, which are in the list order of those sfaces.
    if (list_order_)
      for (const Shell& sh : shells_) snc_.store_boundary_entry(sh.first, sh.volume);
  }

 private:
  struct Shell {
    SFace_handle first;    // its first sface in list order
    SFace_handle minimal;  // its first sface met at its smallest vertex (by traverse_shell)
    bool closed = false;   // a twin of one of its halffacets lies in another shell
    bool tied = false;     // another of its sfaces lies at the vertex of `minimal`
    Volume_handle volume = nullptr;
    int stamp = 0;         // the last enclosing_volume call that met it
  };
  static constexpr std::uint32_t none = ~std::uint32_t(0);
  // Halffacets per chunk of the parallel walk over their cycles.
  static constexpr std::size_t facets_per_chunk = 2048;

  static std::uint32_t number(SFace_const_handle f) {
    return f->info;
  }

  // Sface blocks over the sface numbers, each represented by its smallest number.
  std::uint32_t root(std::uint32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void join(std::uint32_t a, std::uint32_t b) {
    a = root(a);
    b = root(b);
    if (a != b) parent_[a > b ? a : b] = a < b ? a : b;
  }

  // The sfaces across the whole boundary of g (its cycles' twins and its loops' twins), as joins
  // of `first` (the first of them, or none) with the others.
  template <class Join>
  static std::uint32_t across_boundary(Halffacet_const_handle g, Join&& join_to) {
    std::uint32_t first = none;
    auto add = [&](SFace_const_handle f) {
      if (f == nullptr) return;
      if (first == none)
        first = number(f);
      else
        join_to(first, number(f));
    };
    for (const Object_handle& o : g->cycle_entries) {
      if (SHalfedge_handle e = entry_as<SHalfedge_handle>(o)) {
        for (SHalfedge_handle x : N::facet_cycle(e)) add(x->twin->sface);
      } else if (SHalfloop_handle l = entry_as<SHalfloop_handle>(o)) {
        add(l->twin->sface);
      }
    }
    return first;
  }

  // The shells as traverse_shell reaches them: a halffacet is in the shell of the sfaces across
  // its boundary, an sface in the shell of the halffacets across its own, and an isolated
  // svertex joins the sfaces at its two ends. The blocks are kept over sface numbers (in the
  // sfaces' scratch words, in list order); the halffacets' cycles are walked in chunks.
  void number_shells() {
    // The sfaces and halffacets by list position only while the shells are numbered: neither is
    // alive while the point locator builds.
    const std::vector<SFace_handle> sfaces = parallel::listed<SFace_handle>(snc_.sfaces(), snc_.number_of_sfaces());
    for (std::size_t i = 0; i < sfaces.size(); ++i)
      sfaces[i]->info = static_cast<Scratch_word>(i);
    parent_.resize(sfaces.size());
    for (std::uint32_t i = 0; i < parent_.size(); ++i) parent_[i] = i;
    const std::vector<Halffacet_handle> facets =
        parallel::listed<Halffacet_handle>(snc_.halffacets(), snc_.number_of_halffacets());
    facet_first_.assign(facets.size(), none);
    struct Chunk_joins {
      std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    };
    std::vector<Chunk_joins> joins(parallel::chunk_count(facets.size(), facets_per_chunk));
    parallel::for_each_chunk_merged(
        joins.size(),
        [&](std::size_t c) {
          const std::size_t last = std::min(facets.size(), (c + 1) * facets_per_chunk);
          auto& pairs = joins[c].pairs;
          for (std::size_t i = c * facets_per_chunk; i < last; ++i)
            facet_first_[i] = across_boundary(facets[i], [&](std::uint32_t a, std::uint32_t b) { pairs.emplace_back(a, b); });
        },
        [&](std::size_t c) {
          for (const auto& [a, b] : joins[c].pairs) join(a, b);
          joins[c] = Chunk_joins();
        });
    for (SVertex_handle e : snc_.svertices())
      if (e->out_sedge == nullptr && e->sface != nullptr && e->twin != nullptr && e->twin->sface != nullptr)
        join(number(e->sface), number(e->twin->sface));
    // Shells in the list order of their first sfaces, which represent their blocks.
    shell_of_.resize(sfaces.size());
    for (std::uint32_t i = 0; i < sfaces.size(); ++i) {
      const std::uint32_t r = root(i);
      SFace_handle s = sfaces[i];
      if (r == i) {
        shell_of_[i] = static_cast<int>(shells_.size());
        shells_.push_back(Shell{s, s});
        continue;
      }
      Shell& sh = shells_[shell_of_[i] = shell_of_[r]];
      if (s->center_vertex == sh.minimal->center_vertex) {
        sh.tied = true;
      } else if (compare_lexicographically(s->center_vertex->point, sh.minimal->center_vertex->point) < 0) {
        sh.minimal = s;
        sh.tied = false;
      }
    }
    std::vector<std::uint32_t>().swap(parent_);
    // Where a shell has several sfaces at its smallest vertex, the walk decides which it meets first.
    for (Shell& sh : shells_)
      if (sh.tied) sh.minimal = minimal_by_walk(sh.first);
    // Halves of a pair in two shells close both (a pair is made as two neighbours in the list).
    for (std::size_t i = 0; i < facets.size(); ++i) {
      const Halffacet_handle twin = facets[i]->twin;
      const bool next_is_twin = i + 1 < facets.size() && facets[i + 1] == twin;
      const int k = facet_shell(i);
      const int t = next_is_twin ? facet_shell(i + 1) : shell(twin);
      if (k >= 0 && t >= 0 && k != t) shells_[k].closed = shells_[t].closed = true;
      if (next_is_twin) ++i;
    }
  }

  // The first sface that traverse_shell meets at the smallest vertex of the shell of f.
  static SFace_handle minimal_by_walk(SFace_handle f) {
    struct Minimal {
      SFace_handle m;
      void visit(SFace_handle s) {
        if (s->center_vertex != m->center_vertex &&
            compare_lexicographically(s->center_vertex->point, m->center_vertex->point) < 0)
          m = s;
      }
      void visit(Halffacet_handle) {}
      void visit(Vertex_handle) {}
      void visit(SVertex_handle) {}
    } minimal{f};
    traverse_shell(f, minimal);
    return minimal.m;
  }

  // The shell of the halffacet at list position i; -1 for none.
  int facet_shell(std::size_t i) const {
    return facet_first_[i] != none ? shell_of_[facet_first_[i]] : -1;
  }

  // The shell of an sface or halffacet of this structure; -1 for none.
  int shell(SFace_const_handle s) const {
    if (s == nullptr) return -1;
    const std::uint32_t i = number(s);
    return i < shell_of_.size() ? shell_of_[i] : -1;
  }
  int shell(Halffacet_const_handle g) const {
    if (g == nullptr) return -1;
    const std::uint32_t first = across_boundary(g, [](std::uint32_t, std::uint32_t) {});
    return first != none ? shell_of_[first] : -1;
  }

  // Records c as the volume of shell k; entry is the shell's entry in the synthesis order.
  void attach(int k, SFace_handle entry, Volume_handle c) {
    shells_[k].volume = c;
    if (!list_order_) snc_.store_boundary_entry(entry, c);
  }

  // Every sface and halffacet takes the volume of its shell; the scratch words are cleared.
  void set_volumes() {
    std::uint32_t i = 0;
    for (SFace_handle f : snc_.sfaces()) {
      f->volume = shells_[shell_of_[i++]].volume;
      f->info = 0;
    }
    std::size_t k = 0;
    for (Halffacet_handle g : snc_.halffacets())
      if (const int sh = facet_shell(k++); sh >= 0) g->volume = shells_[sh].volume;
  }

  // A closed shell whose smallest vertex does not see one of its own sfaces towards -x bounds a
  // new volume from outside; the volume takes the mark of the shell's minimal sface.
  void create_bounded_volumes() {
    const Spherical_point minus_x(Gmpz(-1), Gmpz(0), Gmpz(0));
    for (std::size_t i = 0; i < shells_.size(); ++i) {
      if (!shells_[i].closed) continue;
      SFace_handle m = shells_[i].minimal;
      SFace_handle s = extract_item<SFace_handle>(locate_direction(m->center_vertex, minus_x));
      if (shell(s) == static_cast<int>(i)) continue;
      Volume_handle c = snc_.new_volume();
      c->mark = m->mark;
      attach(static_cast<int>(i), m, c);
    }
  }

  // The shells in the order of their first sfaces, which is the list order in which their
  // sfaces are first met without a volume.
  void attach_remaining_shells() {
    for (std::size_t i = 0; i < shells_.size(); ++i) {
      if (shells_[i].volume != nullptr) continue;
      SFace_handle s = shells_[i].first;
      Volume_handle c = enclosing_volume(s);
      c->mark = s->mark;
      attach(static_cast<int>(i), s, c);
    }
  }

  // The volume containing the shell of s from outside. When the item seen below the shell has no
  // volume yet, the shell it belongs to (for a facet, the shell on its positive side) is resolved
  // first (and attached), and so on down.
  Volume_handle enclosing_volume(SFace_handle s) {
    std::vector<SFace_handle> chain;  // shells resolved on the way, nearest first
    // Shells met on this descent (a guard against inputs outside the contract), by stamp.
    const int call = ++calls_;
    Volume_handle c = outer_;
    for (SFace_handle cur = s;;) {
      int k = shell(cur);
      if (k < 0 || shells_[k].stamp == call) break;
      shells_[k].stamp = call;
      const Seen_below below = seen_below(shells_[k].minimal->center_vertex);
      SFace_handle next = below.sface;
      if (below.facet != nullptr) {
        if (Volume_handle d = volume_of(shell(below.facet))) {
          c = d;
          break;
        }
        next = first_positive_sface(below.facet);
      } else if (Volume_handle d = volume_of(shell(next))) {
        c = d;
        break;
      }
      if (next == nullptr) break;
      chain.push_back(next);
      cur = next;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const int k = shell(*it);
      if (k >= 0 && shells_[k].volume == nullptr) attach(k, *it, c);
    }
    return c;
  }

  Volume_handle volume_of(int k) const { return k >= 0 ? shells_[k].volume : nullptr; }

  // The sface on g's positive side next to g's first boundary cycle.
  static SFace_handle first_positive_sface(Halffacet_handle g) {
    if (g->cycle_entries.empty()) return nullptr;
    const Object_handle& o = g->cycle_entries.front();
    if (SHalfedge_handle x = entry_as<SHalfedge_handle>(o)) return x->twin->sface;
    if (SHalfloop_handle l = entry_as<SHalfloop_handle>(o)) return l->twin->sface;
    return nullptr;
  }

  // What v sees towards -x: a halffacet facing v, or else the sface of the first vertex or edge
  // met whose side faces v (a vertex or edge without a facet facing v, such as an edge inside a
  // volume); both null when nothing is met. That sface lies in the volume of v, but its shell may
  // reach much further (an edge hanging from a facet belongs to the facet's shell), so it is the
  // sface itself that decides, not the smallest vertex of its shell.
  struct Seen_below {
    Halffacet_handle facet = nullptr;
    SFace_handle sface = nullptr;
  };

  Seen_below seen_below(Vertex_handle v) {
    Seen_below below;
    if (locator_ == nullptr) return below;
    const Direction_3 minus_x(Gmpz(-1), Gmpz(0), Gmpz(0));
    const Ray_3 ray(v->point, minus_x);
    const Object_handle o = locator_->shoot(ray, 255);
    if (Vertex_handle w = extract_item<Vertex_handle>(o)) {
      below.facet = visible_facet(w, ray);
      if (below.facet == nullptr) {
        const Spherical_point plus_x(Gmpz(1), Gmpz(0), Gmpz(0));
        below.sface = extract_item<SFace_handle>(locate_direction(w, plus_x));
        if (below.sface == nullptr) below.sface = w->sfs;
      }
    } else if (SVertex_handle e = extract_item<SVertex_handle>(o)) {
      below.facet = visible_facet(e, ray);
      if (below.facet == nullptr) below.sface = N::is_isolated(e) ? e->sface.get() : e->source->sfs.get();
    } else if (Halffacet_handle g = extract_item<Halffacet_handle>(o)) {
      below.facet = g->plane.oriented_side(v->point) < 0 ? g->twin.get() : g;
    }
    return below;
  }

  SNC_structure& snc_;
  SNC_point_locator* locator_;
  bool list_order_;  // shell entries recorded at the end, in list order
  Volume_handle outer_ = nullptr;
  std::vector<Shell> shells_;             // in the list order of their first sfaces
  std::vector<std::uint32_t> parent_;     // the sface blocks, while the shells are numbered
  std::vector<int> shell_of_;             // by sface number
  std::vector<std::uint32_t> facet_first_;  // by halffacet: the first sface across it, or none
  int calls_ = 0;
};

// The sface entries of v laid anew as the relink lays them: cycles by their first shalfedges in
// list order, then isolated svertices in list order, then loops in list order.
void relink_sface_entries(SNC_structure& snc, Vertex_handle v) {
  for (SFace_handle f : SNC_const_decorator::sfaces_of(v)) {
    if (snc.entry_records_deferred()) {
      f->cycle_entries.clear();  // nothing recorded yet
      continue;
    }
    while (!f->cycle_entries.empty()) {
      const Object_handle& o = f->cycle_entries.front();
      if (!snc.undo_sm_boundary_entry(o.raw())) f->cycle_entries.pop_front();
    }
  }
  constexpr Scratch_word met = 1;
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(v)) {
    if (e->info == met) continue;
    for (SHalfedge_handle x : N::sface_cycle(e)) x->info = met;
    snc.store_sm_boundary_entry(e, e->sface);
  }
  for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(v)) e->info = 0;
  for (SVertex_handle s : SNC_const_decorator::svertices_of(v))
    if (s->out_sedge == nullptr) snc.store_sm_boundary_entry(s, s->sface);
  if (N::has_shalfloop(v)) {
    SHalfloop_handle l = v->sl;
    if (l->twin->next_link == l) l = l->twin;  // the first of the pair in list order
    snc.store_sm_boundary_entry(l, l->sface);
    snc.store_sm_boundary_entry(l->twin, l->twin->sface);
  }
}

// Every sface entry in list order. An sface whose only entry is a shalfedge has one cycle: its
// entry becomes the cycle's first shalfedge in list order, replaced in place; any other sphere map
// is laid anew. When entries were replaced, the sphere-map entry map is then recorded afresh from
// the sfaces' lists, one insertion per entry instead of an erasure and an insertion per change
// (or later with the other records, while the structure defers them).
void order_sface_entries(SNC_structure& snc) {
  bool replaced = false;
  std::vector<SHalfedge_handle> run;  // the shalfedges of one vertex, in list order
  for (Vertex_handle v : snc.vertices()) {
    bool simple = true;
    for (SFace_handle f : SNC_const_decorator::sfaces_of(v)) {
      f->info = 0;
      if (f->cycle_entries.size() != 1 || N::as_shalfedge(f->cycle_entries.front()) == nullptr) simple = false;
    }
    if (!simple) {
      relink_sface_entries(snc, v);
      continue;
    }
    // The first shalfedge of every sface, by its place in the run plus one, in the sfaces'
    // scratch words.
    run.clear();
    for (SHalfedge_handle e : SNC_const_decorator::shalfedges_of(v)) {
      run.push_back(e);
      if (e->sface->info == 0) e->sface->info = static_cast<Scratch_word>(run.size());
    }
    for (SFace_handle f : SNC_const_decorator::sfaces_of(v)) {
      SHalfedge_handle first = f->info != 0 ? run[f->info - 1] : nullptr;
      f->info = 0;
      Object_handle& o = f->cycle_entries.front();
      if (first == nullptr || first == N::as_shalfedge(o)) continue;
      o = wrap_value(first);
      replaced = true;
    }
  }
  // Deferred records are made from the lists later, as they now stand.
  if (!replaced || snc.entry_records_deferred()) return;
  SNC_structure::Entry_map& map = snc.sm_entry_map();
  const std::size_t records = map.size();
  map.clear();
  map.reserve(records);
  for (SFace_handle f : snc.sfaces())
    for (Entry_iterator it = f->cycle_entries.begin(); it != f->cycle_entries.end(); ++it)
      map.set(it->raw(), SNC_structure::Entry_position{&f->cycle_entries, it});
}

}  // namespace

void attach_shell(SNC_structure& snc, SFace_handle f, Volume_handle c) {
  struct Attach {
    Volume_handle c;
    void visit(SFace_handle s) { s->volume = c; }
    void visit(Halffacet_handle g) { g->volume = c; }
    void visit(Vertex_handle) {}
    void visit(SVertex_handle) {}
  } visitor{c};
  traverse_shell(f, visitor);
  snc.store_boundary_entry(f, c);
}

void build_volumes(SNC_structure& snc, SNC_point_locator* locator) {
  build_volumes(snc, locator, Entry_order::synthesis);
}

void build_volumes(SNC_structure& snc, SNC_point_locator* locator, Entry_order order) {
  Volume_builder(snc, locator, order == Entry_order::list_order).run();
  if (order == Entry_order::list_order) order_sface_entries(snc);
}

bool outer_volume_comes_first(const SNC_structure& S) {
  if (S.number_of_vertices() == 0) return true;
  Vertex_const_handle smallest = S.vertices_begin();
  for (Vertex_const_handle v : S.vertices())
    if (compare_lexicographically(v->point, smallest->point) < 0) smallest = v;
  const Object_handle o = locate_direction(smallest, Spherical_point(Gmpz(-1), Gmpz(0), Gmpz(0)));
  SFace_const_handle f = nullptr;
  return try_extract(f, o) && f != nullptr && f->volume == S.volumes_begin();
}

}  // namespace VORM
