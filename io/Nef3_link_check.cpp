#include "io/Nef3_link_check.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "point_location/Locate_direction.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

// Around an svertex the shalfedges leaving it follow one another: the successor of e on its sface
// cycle leaves where e's twin leaves, so rotations around an svertex always close. (The validity
// check has already tied every shalfedge's links to its own sphere map.)
bool cycles_turn_around_svertices(const SNC_structure& S) {
  for (SHalfedge_const_handle e : S.shalfedges())
    if (e->snext->source != e->twin->source) return false;
  return true;
}

bool loops_belong_to_vertices(const SNC_structure& S) {
  Identity_map<char> claimed;
  for (Vertex_const_handle v : S.vertices()) {
    SHalfloop_const_handle l = v->sl;
    if (l == nullptr) return false;
    if (l == S.shalfloops_end()) continue;
    SHalfloop_const_handle t = l->twin;
    if (t == nullptr || t == l || t->twin != l) return false;
    if (l->sface == nullptr || t->sface == nullptr) return false;
    if (l->sface->center_vertex != v || t->sface->center_vertex != v) return false;
    if (claimed.contains(l) || claimed.contains(t)) return false;
    claimed.set(l, 1);
    claimed.set(t, 1);
  }
  return claimed.size() == S.number_of_shalfloops();
}

bool entries_point_back(const SNC_structure& S) {
  for (SFace_const_handle f : S.sfaces()) {
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
        if (e->sface != f) return false;
      } else if (SVertex_handle s = SNC_navigation::as_svertex(o)) {
        if (s->out_sedge != nullptr || s->sface != f) return false;
      } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
        if (l->sface != f) return false;
      } else {
        return false;
      }
    }
  }
  for (Halffacet_const_handle f : S.halffacets()) {
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
        if (e->facet != f) return false;
      } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
        if (l->facet != f) return false;
      } else {
        return false;
      }
    }
  }
  for (Volume_const_handle c : S.volumes()) {
    for (const Object_handle& o : c->shell_entries) {
      SFace_handle f = SNC_navigation::as_sface(o);
      if (f == nullptr || f->volume != c) return false;
    }
  }
  return true;
}

// A walk along `step` from e that must come back to e within `bound` steps; f(x) for each member
// must hold.
template <class Step, class F>
bool closed_walk(SHalfedge_handle e, std::size_t bound, Step step, F f) {
  SHalfedge_handle x = e;
  for (std::size_t i = 0; i < bound; ++i) {
    if (x == nullptr || !f(x)) return false;
    x = step(x);
    if (x == e) return true;
  }
  return false;
}

// The marker a claimed shalfedge carries in its scratch word.
constexpr Scratch_word claimed = 1;

bool lists_every_facet_cycle_once(SNC_structure& S) {
  const std::size_t bound = S.number_of_shalfedges();
  std::size_t members = 0, loops = 0;
  for (Halffacet_handle f : S.halffacets()) {
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
        const bool ok = closed_walk(e, bound, [](SHalfedge_handle x) { return x->next; },
                                    [f, &members](SHalfedge_handle x) {
                                      if (x->facet != f || x->info != 0) return false;
                                      x->info = claimed;
                                      ++members;
                                      return true;
                                    });
        if (!ok) return false;
      } else {
        ++loops;
      }
    }
  }
  return members == S.number_of_shalfedges() && loops == S.number_of_shalfloops();
}

// The shell of `start`, walked as the synthesis groups shells: an sface reaches the facets of the
// twins of its cycle members, the sface of its isolated svertices' twins and the facet of its
// loop's twin; a halffacet reaches the sfaces of the twins of its cycle members and of its loops'
// twins. Counts what it reaches; false when it meets an item of another volume or of a shell met
// before.
class Shell_walk {
 public:
  explicit Shell_walk(SNC_structure& S) : bound_(S.number_of_shalfedges()) {}

  bool walk(SFace_handle start, Volume_const_handle c) {
    c_ = c;
    ok_ = start != nullptr;
    ++walk_;
    mark_ = static_cast<Scratch_word>(walk_);
    smallest_ = nullptr;
    sfaces_.clear();
    facets_.clear();
    if (ok_) reach(start);
    while (ok_ && (!sfaces_.empty() || !facets_.empty())) {
      if (!facets_.empty()) {
        Halffacet_handle g = facets_.back();
        facets_.pop_back();
        for (const Object_handle& o : g->cycle_entries) {
          if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
            closed_walk(e, bound_, [](SHalfedge_handle x) { return x->next; },
                        [this](SHalfedge_handle x) { return visit(x->twin->sface); });
          } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
            visit(l->twin->sface);
          }
        }
      } else {
        SFace_handle s = sfaces_.back();
        sfaces_.pop_back();
        for (const Object_handle& o : s->cycle_entries) {
          if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
            closed_walk(e, bound_, [](SHalfedge_handle x) { return x->snext; },
                        [this](SHalfedge_handle x) { return visit(x->twin->facet); });
          } else if (SVertex_handle v = SNC_navigation::as_svertex(o)) {
            visit(v->twin->sface);
          } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
            visit(l->twin->facet);
          }
        }
      }
    }
    return ok_;
  }

  // After a successful walk: whether the shell bounds its volume from outside. At the shell's
  // smallest vertex, the direction -x leaves a bounded volume (nothing of it lies further that
  // way), so it falls into an sface of another shell; a shell that sees one of its own sfaces there
  // has its volume around it.
  bool bounds_from_outside() const {
    const Object_handle o = locate_direction(Vertex_const_handle(smallest_),
                                             Spherical_point(Gmpz(-1), Gmpz(0), Gmpz(0)));
    SFace_const_handle f = nullptr;
    return !(try_extract(f, o) && f != nullptr && f->info == mark_);
  }

  std::size_t sfaces_reached() const { return sfaces_reached_; }
  std::size_t facets_reached() const { return seen_facets_.size(); }

 private:
  // A shell entry starts a new shell: it must not have been reached before.
  void reach(SFace_handle f) {
    if (f->info != 0) {
      ok_ = false;
      return;
    }
    visit(f);
  }
  // Items already in this walk are passed over; an item of another volume, or one that another
  // shell reached, fails the walk.
  bool visit(SFace_handle f) {
    if (f == nullptr || f->volume != c_) return ok_ = false;
    if (f->info == mark_) return true;
    if (f->info != 0) return ok_ = false;
    f->info = mark_;
    ++sfaces_reached_;
    if (smallest_ == nullptr || compare_lexicographically(f->center_vertex->point, smallest_->point) < 0)
      smallest_ = f->center_vertex;
    sfaces_.push_back(f);
    return true;
  }
  bool visit(Halffacet_handle g) {
    if (g == nullptr || g->volume != c_) return ok_ = false;
    if (const std::uintptr_t* seen = seen_facets_.find(g)) return *seen == walk_ ? true : (ok_ = false);
    seen_facets_.set(g, walk_);
    facets_.push_back(g);
    return true;
  }

  std::size_t bound_;
  Volume_const_handle c_ = nullptr;
  bool ok_ = true;
  std::uintptr_t walk_ = 0;  // the number of the current walk, its mark in the scratch words
  Scratch_word mark_ = 0;
  Vertex_handle smallest_ = nullptr;  // the smallest vertex of the current walk's sfaces
  std::size_t sfaces_reached_ = 0;
  std::vector<SFace_handle> sfaces_;
  std::vector<Halffacet_handle> facets_;
  Identity_map<std::uintptr_t> seen_facets_;
};

// Also: every volume but the first (the outer one) is bounded, with a shell around it.
bool lists_every_shell_once(SNC_structure& S) {
  Shell_walk walk(S);
  for (Volume_handle c : S.volumes()) {
    bool bounded = c == S.volumes_begin();
    for (const Object_handle& o : c->shell_entries) {
      if (!walk.walk(SNC_navigation::as_sface(o), c)) return false;
      bounded = bounded || walk.bounds_from_outside();
    }
    if (!bounded) return false;
  }
  return walk.sfaces_reached() == S.number_of_sfaces() &&
         walk.facets_reached() == S.number_of_halffacets();
}

}  // namespace

bool lists_every_cycle_and_shell_once(SNC_structure& S) {
  const bool ok = lists_every_facet_cycle_once(S) && lists_every_shell_once(S);
  for (SHalfedge_handle e : S.shalfedges()) e->info = 0;
  for (SFace_handle f : S.sfaces()) f->info = 0;
  return ok;
}

bool has_consistent_links(const SNC_structure& S) {
  return cycles_turn_around_svertices(S) && loops_belong_to_vertices(S) && entries_point_back(S);
}

}  // namespace VORM
