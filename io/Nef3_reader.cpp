#include "io/Nef3_reader.h"

#include <cstdint>
#include <iostream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "construction/Build_volumes.h"
#include "io/Nef3_link_check.h"
#include "io/Nef3_scanner.h"
#include "point_location/SNC_point_locator.h"
#include "snc/SNC_validity.h"

namespace VORM {

namespace {

// The kinds in file order, with their count labels and the fewest characters a record of the
// kind can take (every token of a record takes at least one character; entry lists may be
// empty, their terminators may not).
enum Kind { vertex_kind, svertex_kind, halffacet_kind, volume_kind, shalfedge_kind,
            shalfloop_kind, sface_kind, kinds };
const char* const count_labels[kinds] = {"vertices", "halfedges", "facets",    "volumes",
                                         "shalfedges", "shalfloops", "sfaces"};
const std::uint64_t record_minimum[kinds] = {19, 15, 14, 4, 24, 14, 10};

// A stream that cannot tell its length (a pipe) is copied into memory first; a longer one is
// refused rather than allowed to fill the memory.
constexpr std::uint64_t unseekable_input_limit = std::uint64_t(1) << 30;

// Characters left in `buffer` from its current position, or -1 when it cannot tell.
std::int64_t remaining_characters(std::streambuf* buffer) {
  using pos = std::streambuf::pos_type;
  const pos here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here == pos(-1)) return -1;
  const pos end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (end == pos(-1)) return -1;
  if (buffer->pubseekpos(here, std::ios_base::in) != here) return -1;
  const std::streamoff n = std::streamoff(end) - std::streamoff(here);
  return n < 0 ? 0 : std::int64_t(n);
}

// One read: the scanner, the structure and one index table per kind.
class Nef3_reader {
 public:
  Nef3_reader(Nef3_scanner& in, SNC_structure& S, std::int64_t available)
      : in_(in), S_(S), available_(available) {}

  bool read() {
    read_header();
    if (!read_counts()) return false;
    create_items();
    for (Vertex_handle v : V_) read_vertex(v);
    for (SVertex_handle s : SV_) read_svertex(s);
    for (Halffacet_handle f : F_) read_halffacet(f);
    for (Volume_handle c : C_) read_volume(c);
    for (SHalfedge_handle e : E_) read_shalfedge(e);
    for (SHalfloop_handle l : L_) read_shalfloop(l);
    for (SFace_handle f : SF_) read_sface(f);
    if (in_.failed()) return false;
    // Every shalfedge must lie on exactly one listed sface cycle.
    return claimed_shalfedges_ == E_.size();
  }

  // The scratch words used to mark claimed shalfedges go back to 0.
  void clear_scratch() {
    for (SHalfedge_handle e : E_) e->info = 0;
  }

 private:
  void read_header() {
    in_.match_text("Selective Nef Complex");
    in_.skip_word();
  }

  bool read_counts() {
    bool seen[kinds] = {};
    for (int k = 0; k < kinds; ++k) {
      if (!in_.match_text(count_labels[k])) continue;
      if (!in_.read_integer(count_[k])) return false;
      seen[k] = true;
    }
    if (in_.failed()) return false;
    // A missing count line, a negative count, or more records than the rest can hold.
    std::uint64_t need = 0;
    const std::uint64_t left =
        std::uint64_t(available_) >= in_.consumed() ? std::uint64_t(available_) - in_.consumed() : 0;
    for (int k = 0; k < kinds; ++k) {
      if (!seen[k] || count_[k] < 0) return fail();
      if (std::uint64_t(count_[k]) > left) return fail();
      need += std::uint64_t(count_[k]) * record_minimum[k];
    }
    if (need > left) return fail();
    return true;
  }

  template <class T, class New>
  static void create(std::vector<T*>& table, std::int64_t n, New make) {
    table.reserve(std::size_t(n));
    for (std::int64_t i = 0; i < n; ++i) table.push_back(make());
  }

  void create_items() {
    create(V_, count_[vertex_kind], [this] { return S_.new_vertex(); });
    create(SV_, count_[svertex_kind], [this] { return S_.new_svertex(); });
    create(F_, count_[halffacet_kind], [this] { return S_.new_halffacet(); });
    create(C_, count_[volume_kind], [this] { return S_.new_volume(); });
    create(E_, count_[shalfedge_kind], [this] { return S_.new_shalfedge(); });
    create(L_, count_[shalfloop_kind], [this] { return S_.new_shalfloop(); });
    create(SF_, count_[sface_kind], [this] { return S_.new_sface(); });
  }

  bool fail() {
    in_.fail();
    return false;
  }

  // An index into `table`: -1 gives `none`, anything else outside 0 .. size-1 fails.
  template <class T>
  T* item(const std::vector<T*>& table, T* none) {
    std::int64_t i = 0;
    if (!in_.read_integer(i)) return none;
    if (i == -1) return none;
    if (i < 0 || std::uint64_t(i) >= table.size()) {
      in_.fail();
      return none;
    }
    return table[std::size_t(i)];
  }
  template <class T>
  T* item(const std::vector<T*>& table) {
    return item<T>(table, nullptr);
  }
  // A field of a vertex record: any negative index names the end handle of its kind.
  template <class T>
  T* vertex_field(const std::vector<T*>& table, T* end) {
    std::int64_t i = 0;
    if (!in_.read_integer(i)) return end;
    if (i < 0) return end;
    if (std::uint64_t(i) >= table.size()) {
      in_.fail();
      return end;
    }
    return table[std::size_t(i)];
  }
  // A list entry index (never negative: the list ends at the first non-digit).
  template <class T>
  bool list_item(const std::vector<T*>& table, T*& x) {
    std::int64_t i = 0;
    if (!in_.next_list_index(i)) return false;
    if (std::uint64_t(i) >= table.size()) {
      in_.fail();
      return false;
    }
    x = table[std::size_t(i)];
    return true;
  }

  void skip_index() {
    std::int64_t ignored = 0;
    in_.read_integer(ignored);
  }
  void separator() { in_.skip_word(); }

  bool four(Gmpz& a, Gmpz& b, Gmpz& c, Gmpz& d) {
    return in_.read_gmpz(a) && in_.read_gmpz(b) && in_.read_gmpz(c) && in_.read_gmpz(d);
  }

  void read_vertex(Vertex_handle v) {
    skip_index();
    separator();
    v->svs = vertex_field(SV_, S_.svertices_end());
    v->sve = vertex_field(SV_, S_.svertices_end());
    separator();
    v->ses = vertex_field(E_, S_.shalfedges_end());
    v->see = vertex_field(E_, S_.shalfedges_end());
    separator();
    v->sfs = vertex_field(SF_, S_.sfaces_end());
    v->sfe = vertex_field(SF_, S_.sfaces_end());
    separator();
    v->sl = vertex_field(L_, S_.shalfloops_end());
    separator();
    Gmpz x, y, z, w;
    if (four(x, y, z, w)) {
      // A point needs a non-zero homogenising value.
      if (w.is_zero()) in_.fail();
      v->point = Point_3(x, y, z, w);
    }
    separator();
    in_.read_mark(v->mark);
    v->structure = &S_;
  }

  void read_svertex(SVertex_handle s) {
    skip_index();
    separator();
    s->twin = item(SV_);
    separator();
    s->source = item(V_);
    separator();
    std::int64_t flag = 0;
    in_.read_integer(flag);
    if (flag != 0)
      s->sface = item(SF_);
    else
      s->out_sedge = item(E_);
    separator();
    Gmpz x, y, z, ignored;
    if (four(x, y, z, ignored)) {
      // The direction of an edge is never the zero vector.
      if (x.is_zero() && y.is_zero() && z.is_zero()) in_.fail();
      s->point = Point_3(x, y, z);
    }
    separator();
    in_.read_mark(s->mark);
  }

  void read_halffacet(Halffacet_handle f) {
    skip_index();
    separator();
    f->twin = item(F_);
    separator();
    SHalfedge_handle e = nullptr;
    while (list_item(E_, e)) store_facet_entry(e, f);
    SHalfloop_handle l = nullptr;
    while (list_item(L_, l)) store_facet_entry(l, f);
    f->volume = item(C_);
    separator();
    Gmpz a, b, c, d;
    if (four(a, b, c, d)) f->plane = Plane_3(a, b, c, d);
    separator();
    in_.read_mark(f->mark);
  }

  void read_volume(Volume_handle c) {
    skip_index();
    separator();
    SFace_handle f = nullptr;
    while (list_item(SF_, f)) store_facet_entry(f, c);
    in_.read_mark(c->mark);
  }

  // Entries of halffacets and volumes are recorded in the facet entry map, so that the maps
  // describe the entry lists exactly, as everywhere else in the system. An item may be the
  // entry of one list only.
  template <class H, class Owner>
  void store_facet_entry(H x, Owner owner) {
    if (S_.is_boundary_entry(x)) {
      in_.fail();
      return;
    }
    S_.store_boundary_entry(x, owner);
  }

  void read_shalfedge(SHalfedge_handle e) {
    skip_index();
    separator();
    e->twin = item(E_);
    separator();
    e->sprev = item(E_);
    separator();
    e->snext = item(E_);
    separator();
    e->source = item(SV_);
    separator();
    e->sface = item(SF_);
    separator();
    e->prev = item(E_);
    separator();
    e->next = item(E_);
    separator();
    e->facet = item(F_);
    separator();
    Gmpz a, b, c, d;
    if (four(a, b, c, d)) e->circle = Great_circle(a, b, c);
    separator();
    in_.read_mark(e->mark);
  }

  void read_shalfloop(SHalfloop_handle l) {
    skip_index();
    separator();
    l->twin = item(L_);
    separator();
    l->sface = item(SF_);
    separator();
    l->facet = item(F_);
    separator();
    Gmpz a, b, c, d;
    if (four(a, b, c, d)) l->circle = Great_circle(a, b, c);
    separator();
    in_.read_mark(l->mark);
  }

  void read_sface(SFace_handle f) {
    skip_index();
    separator();
    f->center_vertex = item(V_);
    separator();
    SHalfedge_handle e = nullptr;
    while (list_item(E_, e)) {
      if (!claim_cycle(e, f)) return;
      S_.store_sm_boundary_entry(e, f);
    }
    SVertex_handle s = nullptr;
    while (list_item(SV_, s)) store_sm_entry(s, f);
    SHalfloop_handle l = nullptr;
    while (list_item(L_, l)) store_sm_entry(l, f);
    f->volume = item(C_);
    separator();
    in_.read_mark(f->mark);
  }

  template <class H>
  void store_sm_entry(H x, SFace_handle f) {
    if (S_.is_sm_boundary_entry(x)) {
      in_.fail();
      return;
    }
    S_.store_sm_boundary_entry(x, f);
  }

  // Sets the sface of every shalfedge of e's cycle (by snext) to f. The walk must come back to e
  // within the number of shalfedges, and no shalfedge may lie on two listed cycles: a claimed
  // shalfedge carries 1 in its scratch word until the read ends.
  bool claim_cycle(SHalfedge_handle e, SFace_handle f) {
    SHalfedge_handle x = e;
    std::size_t steps = 0;
    do {
      if (x == nullptr || x->info != 0 || ++steps > E_.size()) return fail();
      x->info = 1;
      x->sface = f;
      ++claimed_shalfedges_;
      x = x->snext;
    } while (x != e);
    return true;
  }

  Nef3_scanner& in_;
  SNC_structure& S_;
  std::int64_t available_;
  std::int64_t count_[kinds] = {};
  std::size_t claimed_shalfedges_ = 0;
  std::vector<Vertex_handle> V_;
  std::vector<SVertex_handle> SV_;
  std::vector<Halffacet_handle> F_;
  std::vector<Volume_handle> C_;
  std::vector<SHalfedge_handle> E_;
  std::vector<SHalfloop_handle> L_;
  std::vector<SFace_handle> SF_;
};

bool read_from_buffer(std::streambuf* buffer, std::int64_t available, SNC_structure& S) {
  Nef3_scanner scanner(buffer, std::uint64_t(available));
  Nef3_reader reader(scanner, S, available);
  const bool ok = reader.read();
  reader.clear_scratch();
  return ok && is_valid_structure(S, false, 0, std::cerr) && has_consistent_links(S) &&
         lists_every_cycle_and_shell_once(S) && outer_volume_comes_first(S);
}

// The rest of `buffer`, or false when it is longer than the limit.
bool copy_rest(std::streambuf* buffer, std::string& text) {
  char chunk[1 << 16];
  for (;;) {
    const std::streamsize n = buffer->sgetn(chunk, sizeof chunk);
    if (n <= 0) return true;
    text.append(chunk, std::size_t(n));
    if (text.size() > unseekable_input_limit) return false;
  }
}

}  // namespace

bool read_nef3(std::istream& in, SNC_structure& S) {
  S.clear();
  std::istream::sentry sentry(in, true);
  bool ok = false;
  bool broken = false;
  if (sentry) {
    // A stream buffer may throw on a read error (a directory, a failing device); as in the
    // stream's own reads, that leaves the stream bad.
    try {
      std::streambuf* buffer = in.rdbuf();
      const std::int64_t available = remaining_characters(buffer);
      if (available >= 0) {
        ok = read_from_buffer(buffer, available, S);
      } else {
        std::string text;
        if (copy_rest(buffer, text)) {
          std::stringbuf whole(text, std::ios_base::in);
          ok = read_from_buffer(&whole, std::int64_t(text.size()), S);
        }
      }
    } catch (...) {
      ok = false;
      broken = true;
    }
  }
  if (!ok) {
    S.clear();
    in.setstate(broken ? std::ios_base::badbit | std::ios_base::failbit : std::ios_base::failbit);
  }
  return ok;
}

bool read_nef3(std::istream& in, Nef_polyhedron_3& N) {
  if (!read_nef3(in, N.snc())) return false;
  if (SNC_point_locator* pl = N.point_locator()) pl->initialize(&N.snc());
  return true;
}

}  // namespace VORM
