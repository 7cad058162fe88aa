#include "snc/SNC_validity.h"

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "kernel/Exact_sign.h"
#include "kernel/Parallel.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_SM_decorator.h"
#include "snc/SNC_decorator.h"
#include "snc/SNC_structure.h"
#include "sphere/Sphere_signs.h"

namespace VORM {

namespace {

// ---- narration ---------------------------------------------------------------------------------

const char* const vertex_name = "SNC_items<...>::Vertex";
const char* const svertex_name = "SNC_items<...>::SVertex";
const char* const halffacet_name = "SNC_items<...>::Halffacet";
const char* const volume_name = "SNC_items<...>::Volume";
const char* const shalfedge_name = "SNC_items<...>::SHalfedge";
const char* const sface_name = "SNC_items<...>::SFace";
const char* const sm_decorator_name = "SNC_SM_decorator<...>";
const char* const decorator_name = "SNC_decorator<...>";

const char* verdict(bool valid) { return valid ? "valid." : "NOT VALID."; }

// The begin and end lines of one check; silent when not verbose.
class Narration {
 public:
  Narration(bool verbose, int level, std::ostream& out, const char* name)
      : out_(verbose ? &out : nullptr), name_(name) {
    if (out_ != nullptr)
      *out_ << "begin VORM::" << name_ << "::is_valid( verb=true, level = " << level
            << "):" << std::endl;
  }
  // The structure check's line after one of its phases.
  void phase(bool valid) const {
    if (out_ != nullptr)
      *out_ << "VORM::" << name_ << "::is_valid(): structure is " << verdict(valid) << std::endl;
  }
  bool end(bool valid) const {
    if (out_ != nullptr)
      *out_ << "end of VORM::" << name_ << "::is_valid(): structure is " << verdict(valid)
            << std::endl;
    return valid;
  }

 private:
  std::ostream* out_;
  const char* name_;
};

// ---- counted walks -----------------------------------------------------------------------------

// A budget of steps: every step of a walk along links that should close a cycle costs one, and a
// walk whose steps exceed the bound fails. This is what makes every walk end on broken links.
class Step_counter {
 public:
  explicit Step_counter(std::size_t bound) : bound_(bound) {}
  // One step; false once the bound is exceeded.
  bool step() { return ++k_ <= bound_; }
  void restart() { k_ = 0; }
  std::size_t steps() const { return k_; }
  std::size_t bound() const { return bound_; }

 private:
  std::size_t bound_;
  std::size_t k_ = 0;
};

// The items of a local run first..last in list order. The walk also stops at the list's end
// handle, so a run whose last item does not follow its first still ends.
template <class T>
class Run_walk {
 public:
  Run_walk(T* first, T* last, const T* end)
      : cur_(first == nullptr || first == end ? nullptr : first), last_(last), end_(end) {}
  T* current() const { return cur_; }
  void advance() {
    if (cur_ == last_) {
      cur_ = nullptr;
      return;
    }
    T* n = cur_->next_link;
    cur_ = (n == nullptr || n == end_) ? nullptr : n;
  }

 private:
  T* cur_;
  T* last_;
  const T* end_;
};

// The length of the local run first..last into `n`; false when the run is not a proper stretch of
// its list: both ends must be the end handle (no items), or both items with `last` reached from
// `first` before the list ends.
template <class T>
bool proper_run_length(T* first, T* last, const T* end, std::size_t& n) {
  n = 0;
  if (first == nullptr || last == nullptr) return false;
  if (first == end || last == end) return first == end && last == end;
  bool reached = false;
  for (Run_walk<T> w(first, last, end); w.current() != nullptr; w.advance()) {
    ++n;
    reached = w.current() == last;
  }
  return reached;
}

// A local item of v's sphere map: a shalfedge whose source svertex belongs to v.
bool leaves_from(SHalfedge_const_handle e, Vertex_const_handle v) {
  return e != nullptr && e->source != nullptr && e->source->source == v;
}

// A circle passes through the origin by construction; a proper one has a non-zero normal.
bool is_proper_circle(const Great_circle& c) {
  return !(c.a().is_zero() && c.b().is_zero() && c.c().is_zero());
}

// next_out_sedge and previous_out_sedge that answer null on a missing link instead of following
// it.
SHalfedge_handle next_out(SHalfedge_const_handle e) {
  return e->sprev != nullptr ? e->sprev->twin : nullptr;
}
SHalfedge_handle previous_out(SHalfedge_const_handle e) {
  return e->twin != nullptr ? e->twin->snext : nullptr;
}

bool has_no_shalfedge(const Vertex& v) {
  return v.ses == nullptr || (v.structure != nullptr && v.ses == v.structure->shalfedges_end());
}

bool seen_before(Identity_map<char>& set, const void* item) {
  if (set.contains(item)) return true;
  set.set(item, 1);
  return false;
}

}  // namespace

// ---- item checks -------------------------------------------------------------------------------

bool is_valid(const Vertex& v, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, vertex_name);
  bool valid = v.structure != nullptr && v.svs != nullptr && v.sve != nullptr && v.ses != nullptr &&
               v.see != nullptr && v.sfs != nullptr && v.sfe != nullptr && v.sl != nullptr;
  valid = valid && v.sfs != v.structure->sfaces_end();
  if (valid) {
    const SNC_structure& S = *v.structure;
    const bool has_loop = v.sl != S.shalfloops_end();
    if (v.ses == S.shalfedges_end()) {
      // Without shalfedges the map is one face, or two faces split by the loop.
      valid = has_loop ? v.sfe == v.sfs->next_link : v.sfs == v.sfe;
    }
    if (valid && v.sfs != v.sfe) valid = !v.sfs->cycle_entries.empty();
    if (valid && v.sfs == v.sfe) valid = !has_loop;
  }
  return say.end(valid);
}

bool is_valid(const SVertex& s, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, svertex_name);
  bool valid =
      s.source != nullptr && s.twin != nullptr && (s.out_sedge != nullptr || s.sface != nullptr);
  return say.end(valid);
}

bool is_valid(const Halffacet& f, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, halffacet_name);
  bool valid = f.twin != nullptr && f.volume != nullptr && !f.plane.is_degenerate() &&
               !f.cycle_entries.empty();
  return say.end(valid);
}

bool is_valid(const Volume& c, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, volume_name);
  return say.end(!c.shell_entries.empty());
}

bool is_valid(const SHalfedge& e, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, shalfedge_name);
  bool valid = e.source != nullptr && e.twin != nullptr && e.sprev != nullptr &&
               e.snext != nullptr && e.prev != nullptr && e.next != nullptr && e.sface != nullptr &&
               e.facet != nullptr && is_proper_circle(e.circle);
  return say.end(valid);
}

bool is_valid(const SFace& f, bool verbose, int level, std::ostream& out) {
  Narration say(verbose, level, out, sface_name);
  bool valid = f.center_vertex != nullptr && f.volume != nullptr;
  // A face without boundary is the whole sphere, possible only where no edge arrives.
  valid = valid && (!f.cycle_entries.empty() || has_no_shalfedge(*f.center_vertex));
  return say.end(valid);
}

bool is_valid(const Vertex& v, bool verbose, int level) {
  return is_valid(v, verbose, level, std::cerr);
}
bool is_valid(const SVertex& s, bool verbose, int level) {
  return is_valid(s, verbose, level, std::cerr);
}
bool is_valid(const Halffacet& f, bool verbose, int level) {
  return is_valid(f, verbose, level, std::cerr);
}
bool is_valid(const Volume& c, bool verbose, int level) {
  return is_valid(c, verbose, level, std::cerr);
}
bool is_valid(const SHalfedge& e, bool verbose, int level) {
  return is_valid(e, verbose, level, std::cerr);
}
bool is_valid(const SFace& f, bool verbose, int level) {
  return is_valid(f, verbose, level, std::cerr);
}

// ---- sphere map of one vertex
// --------------------------------------------------------------------

namespace {

// The lengths of a vertex's three runs.
struct Run_lengths {
  std::size_t svertices = 0, shalfedges = 0, sfaces = 0;

  Run_lengths& operator+=(const Run_lengths& o) {
    svertices += o.svertices;
    shalfedges += o.shalfedges;
    sfaces += o.sfaces;
    return *this;
  }
};

// The sphere-map check, with the items met recorded in and tested against `seen` when given, and
// the run lengths of a valid map left in `lengths` when given.
bool check_sphere_map(Vertex_const_handle v, SM_seen_sets* seen, bool verbose, int level,
                      std::ostream& out, Run_lengths* lengths) {
  Narration say(verbose, level, out, sm_decorator_name);
  if (v->structure == nullptr) return say.end(false);
  const SNC_structure& S = *v->structure;
  const SVertex* sv_end = S.svertices_end();
  const SHalfedge* se_end = S.shalfedges_end();
  const SFace* sf_end = S.sfaces_end();

  // The runs are proper stretches of their lists; every item met in them must belong to v, so the
  // runs of two vertices never overlap and every local link stays inside v's sphere map.
  std::size_t n_svertices = 0, n_shalfedges = 0, n_sfaces = 0;
  bool valid = proper_run_length(v->svs.get(), v->sve.get(), sv_end, n_svertices) &&
               proper_run_length(v->ses.get(), v->see.get(), se_end, n_shalfedges) &&
               proper_run_length(v->sfs.get(), v->sfe.get(), sf_end, n_sfaces);
  Step_counter local(n_sfaces + 2 * (n_svertices + n_shalfedges) + 2);

  // 1. svertices: each leaves v, along its out_sedge or from inside an sface of v; count the
  // isolated ones.
  std::size_t isolated = 0;
  for (Run_walk<SVertex> w(v->svs, v->sve, sv_end); valid && w.current() != nullptr; w.advance()) {
    SVertex_const_handle s = w.current();
    valid = (seen == nullptr || !seen_before(seen->svertices, s)) && s->source == v &&
            (s->out_sedge != nullptr ? s->out_sedge->source == s : s->sface != nullptr) &&
            (s->sface == nullptr || s->sface->center_vertex == v);
    if (s->out_sedge == nullptr) ++isolated;
    valid = valid && local.step();
  }

  // 2. shalfedges: twins, the local cycle links and the face they bound, all of v.
  for (Run_walk<SHalfedge> w(v->ses, v->see, se_end); valid && w.current() != nullptr;
       w.advance()) {
    SHalfedge_const_handle e = w.current();
    valid = is_valid(*e, verbose, level, out) && leaves_from(e, v) && leaves_from(e->twin, v) &&
            leaves_from(e->snext, v) && leaves_from(e->sprev, v) && e->sface->center_vertex == v &&
            e != e->twin && e->twin->twin == e && e->snext->sprev == e &&
            ((e->sprev == e) == (e->snext == e)) && e->sface == e->snext->sface &&
            e->sface == e->sprev->sface;
    valid = valid && (seen == nullptr || !seen_before(seen->shalfedges, e));
    valid = valid && local.step();
  }

  // 3. the loop pair.
  const bool has_loop = v->sl != nullptr && v->sl != S.shalfloops_end();
  if (valid && has_loop) {
    SHalfloop_const_handle l = v->sl;
    SHalfloop_const_handle lt = l->twin;
    auto proper = [](SHalfloop_const_handle x) {
      return x->twin != nullptr && x->sface != nullptr && x->facet != nullptr &&
             is_proper_circle(x->circle);
    };
    valid = lt != nullptr && proper(l) && proper(lt) && l != lt && lt->twin == l &&
            l->sface->center_vertex == v && lt->sface->center_vertex == v;
  }

  // 4. sfaces, with their cycle entries counted by kind.
  std::size_t loop_entries = 0, shalfedge_entries = 0, svertex_entries = 0;
  for (Run_walk<SFace> w(v->sfs, v->sfe, sf_end); valid && w.current() != nullptr; w.advance()) {
    SFace_const_handle f = w.current();
    valid = is_valid(*f, verbose, level, out) && f->center_vertex == v &&
            (seen == nullptr || !seen_before(seen->sfaces, f));
    for (auto it = f->cycle_entries.begin(); valid && it != f->cycle_entries.end(); ++it) {
      SHalfedge_handle e = nullptr;
      SHalfloop_handle l = nullptr;
      SVertex_handle s = nullptr;
      if (try_extract(e, *it))
        ++shalfedge_entries;
      else if (try_extract(l, *it))
        ++loop_entries;
      else if (try_extract(s, *it))
        ++svertex_entries;
      valid = local.step();
    }
    valid = valid && local.step();
  }

  // 5. both loops are entries exactly when the map has its loop pair.
  valid = valid && loop_entries == (has_loop ? 2u : 0u);
  // 6. edge cycles are entries when there are shalfedges, isolated svertices always.
  valid = valid && (n_shalfedges > 0 ? shalfedge_entries > 0 : shalfedge_entries == 0);
  valid = valid && isolated == svertex_entries;
  if (valid && lengths != nullptr) *lengths = Run_lengths{n_svertices, n_shalfedges, n_sfaces};
  return say.end(valid);
}

}  // namespace

bool is_valid_sphere_map(Vertex_const_handle v, SM_seen_sets& seen, bool verbose, int level,
                         std::ostream& out) {
  return check_sphere_map(v, &seen, verbose, level, out, nullptr);
}

// ---- the whole structure
// ---------------------------------------------------------------------------

namespace {

// Items per chunk of the phases that run on several threads (adjustable parameters).
constexpr std::size_t vertices_per_chunk = 64;  // each with its whole sphere map
constexpr std::size_t points_per_chunk = 1024;
constexpr std::size_t svertices_per_chunk = 512;
constexpr std::size_t halffacets_per_chunk = 256;
constexpr std::size_t shalfedges_per_chunk = 1024;
constexpr std::size_t sfaces_per_chunk = 512;

class Structure_check {
 public:
  Structure_check(const SNC_structure& S, bool verbose, int level, std::ostream& out)
      : S_(S),
        verbose_(verbose),
        level_(level),
        out_(out),
        count_(S.number_of_vertices() + S.number_of_svertices() + S.number_of_halffacets() +
               S.number_of_volumes() + S.number_of_shalfloops() + S.number_of_sfaces() +
               2 * S.number_of_shalfedges()) {}

  bool run() {
    Narration say(verbose_, level_, out_, decorator_name);
    // Each phase has the whole budget: the bound covers the steps of any single phase on a
    // consistent structure. Once a phase has failed, the later ones are skipped.
    bool valid = true;
    auto phase = [this, &valid](bool (Structure_check::*check)()) {
      count_.restart();
      valid = valid && (this->*check)();
    };
    phase(&Structure_check::vertices);
    say.phase(valid);
    phase(&Structure_check::distinct_points);
    say.phase(valid);
    phase(&Structure_check::edges);
    say.phase(valid);
    phase(&Structure_check::halffacets);
    say.phase(valid);
    phase(&Structure_check::volumes);
    say.phase(valid);
    phase(&Structure_check::facet_cycles);
    say.phase(valid);
    phase(&Structure_check::shalfloops);
    say.phase(valid);
    phase(&Structure_check::sfaces);
    return say.end(valid);
  }

 private:
  // Whether the items of a phase are checked in chunks on several threads: not when narrating
  // (the narration is written in order as the items are met), nor on one thread, nor when the
  // items fill one chunk.
  bool in_chunks(std::size_t n, std::size_t grain) const {
    return !verbose_ && n > grain && parallel::thread_count() > 1;
  }

  // check(x) for the items of a phase in list order, stopping at the first that fails. In chunks,
  // each chunk has a silent checker of its own with the whole budget, so its walks end as the
  // sequential ones do; the items pass when every chunk passed and the chunks' steps together
  // stay within the budget, which is exactly when they pass in order. When they do not, the
  // phase runs again in order on the calling thread: that finds and narrates the first failure
  // as the sequential check does.
  template <class H, class Range>
  bool every_item(const Range& items, std::size_t n, std::size_t grain,
                  bool (Structure_check::*check)(H)) {
    if (in_chunks(n, grain) && every_item_in_chunks(parallel::listed<H>(items, n), grain, check)) return true;
    count_.restart();
    met_ = Run_lengths{};
    for (H x : items)
      if (!(this->*check)(x)) return false;
    return true;
  }

  template <class H>
  bool every_item_in_chunks(const std::vector<H>& items, std::size_t grain,
                            bool (Structure_check::*check)(H)) {
    struct Chunk {
      bool valid = false;
      std::size_t steps = 0;
      Run_lengths met;
    };
    const std::size_t chunks = parallel::chunk_count(items.size(), grain);
    std::vector<Chunk> results(chunks);
    std::atomic<bool> failed{false};
    parallel::for_each_chunk(chunks, [&](std::size_t c) {
      if (failed.load(std::memory_order_relaxed)) return;  // the phase runs again in order
      Structure_check worker(S_, false, level_, out_);
      worker.svertex_order_ = svertex_order_;
      const std::size_t end = std::min(items.size(), (c + 1) * grain);
      bool valid = true;
      for (std::size_t i = c * grain; valid && i < end; ++i) valid = (worker.*check)(items[i]);
      results[c] = Chunk{valid, worker.count_.steps(), worker.met_};
      if (!valid) failed.store(true, std::memory_order_relaxed);
    });
    if (failed.load(std::memory_order_relaxed)) return false;
    std::size_t steps = 0;
    Run_lengths met;
    for (const Chunk& r : results) {
      steps += r.steps;
      met += r.met;
    }
    if (steps > count_.bound()) return false;
    met_ = met;
    return true;
  }

  // 1. Vertices with their sphere maps, stopping at the first failure. Together the runs hold
  // every local item (each map checks that the items of its runs are its own). A run walks
  // distinct items of its list, so no item of one map can be met twice and no seen sets are kept.
  bool vertices() {
    if (!every_item(S_.vertices(), S_.number_of_vertices(), vertices_per_chunk,
                    &Structure_check::vertex_and_map))
      return false;
    return met_.svertices == S_.number_of_svertices() &&
           met_.shalfedges == S_.number_of_shalfedges() && met_.sfaces == S_.number_of_sfaces();
  }

  bool vertex_and_map(Vertex_const_handle v) {
    Run_lengths n;
    bool valid = v->structure == &S_ && is_valid(*v, verbose_, level_, out_) &&
                 check_sphere_map(v, nullptr, verbose_, level_, out_, &n) && count_.step();
    if (valid) met_ += n;
    return valid;
  }

  // 2. No two vertices at one point: neighbours in lexicographic order differ. Any sort gives the
  // same verdict, so chunks are sorted side by side and merged in pairs.
  bool distinct_points() {
    std::vector<Vertex_const_handle> sorted =
        parallel::listed<Vertex_const_handle>(S_.vertices(), S_.number_of_vertices());
    parallel::sort_total(
        sorted.data(), sorted.size(),
        [](Vertex_const_handle a, Vertex_const_handle b) {
          return compare_lexicographically(a->point, b->point) < 0;
        },
        points_per_chunk);
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (compare_lexicographically(sorted[i - 1]->point, sorted[i]->point) == 0) return false;
    return true;
  }

  // 3. Svertices and, once per edge, the facets around its two ends: from the end first in list
  // order.
  bool edges() {
    const std::size_t n = S_.number_of_svertices();
    if (in_chunks(n, svertices_per_chunk)) {
      // Whether the other end came first, read from positions in the list by the chunks.
      Identity_map<std::uint32_t> order;
      order.reserve(n);
      std::uint32_t i = 0;
      for (SVertex_const_handle s : S_.svertices()) order.set(s, i++);
      svertex_order_ = &order;
      const bool valid = every_item_in_chunks(parallel::listed<SVertex_const_handle>(S_.svertices(), n),
                                              svertices_per_chunk, &Structure_check::edge_end);
      svertex_order_ = nullptr;
      if (valid) return true;
    }
    count_.restart();
    met_svertices_ = Identity_map<char>();
    met_svertices_.reserve(n);
    for (SVertex_const_handle s : S_.svertices())
      if (!edge_end(s)) return false;
    return true;
  }

  bool edge_end(SVertex_const_handle s) {
    if (!(is_valid(*s, verbose_, level_, out_) && s->twin != s && s->twin->twin == s &&
          points_at_twin_vertex(s) && count_.step()))
      return false;
    if (other_end_met_first(s)) return true;  // the edge was handled from its other end
    if (s->out_sedge != nullptr && s->twin->out_sedge != nullptr)
      return facets_match_around(s->out_sedge, s->twin->out_sedge);
    return true;
  }

  // Whether s's twin comes before s in the list (a twin outside the list never does). In order,
  // the svertices met so far are recorded; in chunks, their positions are looked up.
  bool other_end_met_first(SVertex_const_handle s) {
    if (svertex_order_ == nullptr) {
      met_svertices_.set(s, 1);
      return met_svertices_.contains(s->twin);
    }
    const std::uint32_t* t = svertex_order_->find(s->twin);
    return t != nullptr && *t < *svertex_order_->find(s);
  }

  // The direction of an svertex is that of its edge: from its vertex towards its twin's. The
  // difference of the two points is formed in the scratch integers, with the weight sign apart.
  bool points_at_twin_vertex(SVertex_const_handle s) {
    const Vertex_const_handle far = s->twin->source;
    if (far == nullptr) return false;
    const Point_3& p = s->source->point;
    const Point_3& q = far->point;
    int weight_sign = s->point.hw().sign();
    // Small coordinates compute in the integers' own words, so this allocates nothing for them.
    Gmpz edge[3];
    if (p.hw() == 1 && q.hw() == 1) {
      for (int i = 0; i < 3; ++i) edge[i] = q.homogeneous(i) - p.homogeneous(i);
    } else {
      for (int i = 0; i < 3; ++i) edge[i] = q.homogeneous(i) * p.hw() - p.homogeneous(i) * q.hw();
      weight_sign *= p.hw().sign() * q.hw().sign();
    }
    const Gmpz* const d[3] = {&s->point.hx(), &s->point.hy(), &s->point.hz()};
    const Gmpz* const e[3] = {&edge[0], &edge[1], &edge[2]};
    return positive_multiples(d, e, weight_sign);
  }

  // u and v are positive multiples of each other (their scales related by `weight_sign`), or both
  // zero.
  static bool positive_multiples(const Gmpz* const u[3], const Gmpz* const v[3], int weight_sign) {
    int i = 0;
    while (i < 3 && u[i]->sign() == 0) ++i;
    if (i == 3) return v[0]->sign() == 0 && v[1]->sign() == 0 && v[2]->sign() == 0;
    if (u[i]->sign() * v[i]->sign() * weight_sign <= 0) return false;
    for (int j = 0; j < 3; ++j)
      if (j != i && sign_of_difference_of_products(*u[i], *v[j], *u[j], *v[i]) != 0) return false;
    return true;
  }

  // Around one edge, the facets met rotating one way at one end are the twins of those met
  // rotating the other way at the other end: m turns backwards at its end, o forwards at the
  // other, after o has been aligned (within one turn) with m's partner.
  bool facets_match_around(SHalfedge_const_handle m, SHalfedge_const_handle o) {
    SHalfedge_const_handle o_start = o;
    while (o->twin == nullptr || o->twin->facet != m->facet) {
      o = next_out(o);
      if (o == nullptr || o == o_start || !count_.step()) return false;
    }
    SHalfedge_const_handle m0 = m;
    SHalfedge_const_handle o0 = o;
    do {
      if (m->facet == nullptr || o->facet == nullptr || m->facet != o->facet->twin) return false;
      m = previous_out(m);
      o = next_out(o);
      if (m == nullptr || o == nullptr || !count_.step()) return false;
    } while (m != m0);
    return o == o0;
  }

  // 4. Halffacets: twins, opposite planes, and the geometry of every boundary cycle.
  bool halffacets() {
    return every_item(S_.halffacets(), S_.number_of_halffacets(), halffacets_per_chunk,
                      &Structure_check::halffacet);
  }

  bool halffacet(Halffacet_const_handle f) {
    bool valid = is_valid(*f, verbose_, level_, out_) && f->twin != f && f->twin->twin == f &&
                 opposite_oriented(f->twin->plane, f->plane);
    if (valid) {
      // The shalfedges of a halffacet's cycles lie on circles opposite to its plane (the facet
      // made for a cycle on circle -h has plane h), and they bound sfaces on the negative side
      // of the plane, inside the volume of the twin.
      const Plane_3& expected = f->twin->plane;  // the opposite plane, checked just above
      for (auto it = f->cycle_entries.begin(); valid && it != f->cycle_entries.end(); ++it) {
        SHalfedge_handle e = nullptr;
        SHalfloop_handle l = nullptr;
        if (try_extract(e, *it)) {
          valid = e != nullptr && cycle_lies_in(e, f, expected) && e->sface != nullptr &&
                  e->sface->volume == f->twin->volume;
        } else if (try_extract(l, *it)) {
          valid = l != nullptr;
        } else {
          valid = false;
        }
        valid = valid && count_.step();
      }
      valid = valid && count_.step();
    }
    return valid;
  }

  // Every shalfedge w of the facet cycle of e sits at a vertex on f's plane, on the circle
  // parallel to the plane `expected` (the plane through the vertex with the circle's normal is
  // `expected` up to a positive factor). For a vertex with positive weight on the plane, that is
  // the circle's normal pointing along the normal of `expected`, which needs no plane built.
  bool cycle_lies_in(SHalfedge_const_handle e, Halffacet_const_handle f, const Plane_3& expected) {
    SHalfedge_const_handle w = e;
    do {
      // The next few shalfedges are looked up first and their svertices requested from memory,
      // so that the cycle's scattered items arrive together rather than one after the other.
      constexpr int batch = 8;
      SHalfedge_const_handle ahead[batch];
      int n = 0;
      for (SHalfedge_const_handle x = w; n < batch && x != nullptr && (n == 0 || x != e);
           x = x->next) {
        ahead[n++] = x;
        __builtin_prefetch(x->source);
      }
      for (int i = 0; i < n; ++i) {
        w = ahead[i];
        if (w->source == nullptr || w->source->source == nullptr) return false;
        const Point_3& p = w->source->source->point;
        if (!f->plane.has_on(p)) return false;
        const Great_circle& c = w->circle;
        const bool parallel =
            p.hw().sign() > 0
                ? sphere_signs::same_ray(c.a(), c.b(), c.c(), expected.a(), expected.b(), expected.c())
                : Plane_3(p, c.orthogonal_direction()) == expected;
        if (!parallel) return false;
        w = w->next;
        if (w == nullptr || !count_.step()) return false;
      }
    } while (w != e);
    return true;
  }

  // 5. Volumes. A structure without vertices is the empty or the complete polyhedron: exactly one
  // volume, without shells.
  bool volumes() {
    if (S_.number_of_vertices() == 0)
      return S_.number_of_volumes() == 1 && S_.volumes_begin()->shell_entries.empty();
    bool valid = true;
    for (Volume_const_handle c : S_.volumes()) {
      valid = valid && is_valid(*c, verbose_, level_, out_);
      for (auto it = c->shell_entries.begin(); valid && it != c->shell_entries.end(); ++it) {
        SFace_handle sf = nullptr;
        valid = try_extract(sf, *it) && sf != nullptr && count_.step();
      }
      valid = valid && count_.step();
    }
    return valid;
  }

  // 6. Facet cycles: next and prev inverse to each other and to the twins' cycles, facets and
  // volumes consistent across each shalfedge.
  bool facet_cycles() {
    return every_item(S_.shalfedges(), S_.number_of_shalfedges(), shalfedges_per_chunk,
                      &Structure_check::facet_cycle_links);
  }

  bool facet_cycle_links(SHalfedge_const_handle e) {
    SHalfedge_const_handle n = e->next;
    SHalfedge_const_handle p = e->prev;
    SHalfedge_const_handle t = e->twin;
    bool valid = n != nullptr && p != nullptr && t != nullptr && n != e && p != e &&
                 n->prev == e && p->next == e && n->twin != nullptr && p->twin != nullptr &&
                 t == n->twin->next && t == p->twin->prev;
    valid = valid && e->facet != nullptr && t->facet != nullptr && t->facet == e->facet->twin &&
            e->mark == e->facet->mark;
    valid = valid && e->sface != nullptr && t->facet->volume == e->sface->volume;
    return valid && count_.step();
  }

  // 7. A loop carries the mark of its facet.
  bool shalfloops() {
    for (SHalfloop_const_handle l : S_.shalfloops())
      if (l->facet == nullptr || l->mark != l->facet->mark) return false;
    return true;
  }

  // 8. An sface carries the mark of its volume and bounds its own edge cycles.
  bool sfaces() {
    return every_item(S_.sfaces(), S_.number_of_sfaces(), sfaces_per_chunk,
                      &Structure_check::sface_marks_and_cycles);
  }

  bool sface_marks_and_cycles(SFace_const_handle f) {
    if (f->volume == nullptr || f->mark != f->volume->mark) return false;
    for (const Object_handle& o : f->cycle_entries) {
      SHalfedge_handle e = nullptr;
      if (try_extract(e, o) && (e == nullptr || e->sface != f)) return false;
    }
    return true;
  }

  const SNC_structure& S_;
  bool verbose_;
  int level_;
  std::ostream& out_;
  Step_counter count_;
  Run_lengths met_;  // the run lengths of the vertices checked so far
  Identity_map<char> met_svertices_;  // the svertices checked so far, when in order
  const Identity_map<std::uint32_t>* svertex_order_ = nullptr;  // list positions, when in chunks
};

}  // namespace

bool is_valid_structure(const SNC_structure& S, bool verbose, int level, std::ostream& out) {
  return Structure_check(S, verbose, level, out).run();
}

bool internal_checks_enabled() {
  const char* value = std::getenv("POLYSTACK_CHECK");
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// ---- the members that run the checks ------------------------------------------------------------

bool SNC_SM_decorator::is_valid(SM_seen_sets& seen, bool verbose, int level) const {
  return is_valid_sphere_map(v_, seen, verbose, level, std::cerr);
}
bool SNC_SM_decorator::is_valid(SM_seen_sets& seen, bool verbose, int level,
                                std::ostream& out) const {
  return is_valid_sphere_map(v_, seen, verbose, level, out);
}

bool SNC_decorator::is_valid(bool verbose, int level) const {
  return is_valid_structure(*snc_, verbose, level, std::cerr);
}
bool SNC_decorator::is_valid(bool verbose, int level, std::ostream& out) const {
  return is_valid_structure(*snc_, verbose, level, out);
}

bool Nef_polyhedron_3::is_valid(bool verbose, int level) const {
  return is_valid(verbose, level, std::cerr);
}
bool Nef_polyhedron_3::is_valid(bool verbose, int level, std::ostream& out) const {
  Narration say(verbose, level, out, "Nef_polyhedron_3<...>");
  return say.end(SNC_decorator(snc_).is_valid(verbose, level, out));
}

}  // namespace VORM
