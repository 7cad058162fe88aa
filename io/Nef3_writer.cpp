/*
 * Writes a structure as nef3 text: a header, seven counts and one record per item, in which items
 * refer to each other by number. All items are numbered before the first record goes out, because
 * records point forward as well as back. The numbers overwrite the scratch words of five kinds,
 * which are reset to 0 at the end. Text gathers the output and passes it on in pieces; write_nef3
 * can first bring the structure into canonical order.
 */
#include "io/Nef3_writer.h"

#include <gmp.h>

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "io/Canonical_form.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

// Written for a missing reference. Being below every real number, it also serves as the starting
// value of a maximum.
constexpr std::int64_t none = -1;

// Numbers of the items with a scratch word live there (as number + 1); halffacets and volumes,
// which have none, are numbered in maps.
template <class T>
std::int64_t number(const T* x) {
  // The shift by one keeps 0 free for an item without a number: the first item holds 1 and is
  // written as 0.
  if (x == nullptr || x->info == 0) return none;
  return std::int64_t(x->info) - 1;
}
template <class T>
std::int64_t number(Item_ref<T> x) {
  return number(x.get());
}
template <class Range>
void number_items(Range items) {
  std::size_t n = 0;
  for (auto* x : items) x->info = static_cast<Scratch_word>(++n);
}
template <class Range>
void clear_scratch(Range items) {
  for (auto* x : items) x->info = 0;
}
template <class Range>
void number_items(Range items, Identity_map<std::int64_t>& map) {
  // No shift here: an item without a number is simply absent from the map.
  std::int64_t n = 0;
  for (auto* x : items) map.set(x, n++);
}
std::int64_t lookup(const Identity_map<std::int64_t>& map, const void* x) {
  if (x == nullptr) return none;
  const std::int64_t* n = map.find(x);
  return n != nullptr ? *n : none;
}

// The text is assembled in a buffer and handed to the stream in large pieces.
class Text {
 public:
  // A piece is added only while the buffer is below capacity, so with this margin pieces of up to
  // 256 characters never make it grow.
  explicit Text(std::ostream& out) : out_(out) { buffer_.reserve(capacity + 256); }
  ~Text() { flush(); }

  Text& operator<<(const char* s) {
    buffer_ += s;
    return spill();
  }
  Text& operator<<(std::int64_t n) {
    // A 64-bit integer takes at most 20 characters, sign included, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    buffer_.append(digits, r.ptr);
    return spill();
  }
  Text& operator<<(const Gmpz& z) {
    if (mpz_fits_slong_p(z.mpz())) return *this << std::int64_t(mpz_get_si(z.mpz()));
    const std::size_t old = buffer_.size();
    // mpz_sizeinbase counts digits without the sign and may be one too high in base 10. The 2
    // makes room for the sign and the terminating zero; the second resize cuts the text back to
    // its real length.
    buffer_.resize(old + mpz_sizeinbase(z.mpz(), 10) + 2);
    mpz_get_str(buffer_.data() + old, 10, z.mpz());
    buffer_.resize(old + std::char_traits<char>::length(buffer_.data() + old));
    return spill();
  }
  void flush() {
    out_.write(buffer_.data(), std::streamsize(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t capacity = 1 << 16;
  Text& spill() {
    if (buffer_.size() >= capacity) flush();
    return *this;
  }
  std::ostream& out_;
  std::string buffer_;
};

class Nef3_writer {
 public:
  Nef3_writer(std::ostream& out, SNC_structure& S) : text_(out), S_(S) {}

  void write() {
    number_items(S_.vertices());
    number_items(S_.svertices());
    number_items(S_.shalfedges());
    number_items(S_.shalfloops());
    number_items(S_.sfaces());
    facet_numbers_.reserve(S_.number_of_halffacets());
    volume_numbers_.reserve(S_.number_of_volumes());
    number_items(S_.halffacets(), facet_numbers_);
    number_items(S_.volumes(), volume_numbers_);

    text_ << "Selective Nef Complex\n"
          << "standard\n";
    // Labels and their order must match the reader's table. The "halfedges" line carries the
    // number of svertices, the "facets" line that of halffacets.
    count("vertices   ", S_.number_of_vertices());
    count("halfedges  ", S_.number_of_svertices());
    count("facets     ", S_.number_of_halffacets());
    count("volumes    ", S_.number_of_volumes());
    count("shalfedges ", S_.number_of_shalfedges());
    count("shalfloops ", S_.number_of_shalfloops());
    count("sfaces     ", S_.number_of_sfaces());
    // i follows the same list order as the numbering, so a record starts with the number that
    // others use for it. The reader skips that number and goes by position, so the order of
    // sections and records carries meaning.
    std::int64_t i = 0;
    for (Vertex_const_handle v : S_.vertices()) write(i++, v);
    i = 0;
    for (SVertex_const_handle s : S_.svertices()) write(i++, s);
    i = 0;
    for (Halffacet_const_handle f : S_.halffacets()) write(i++, f);
    i = 0;
    for (Volume_const_handle c : S_.volumes()) write(i++, c);
    i = 0;
    for (SHalfedge_const_handle e : S_.shalfedges()) write(i++, e);
    i = 0;
    for (SHalfloop_const_handle l : S_.shalfloops()) write(i++, l);
    i = 0;
    for (SFace_const_handle f : S_.sfaces()) write(i++, f);
    // The reader stops after the last sface record and does not read this line.
    text_ << "/* end Selective Nef complex */\n";
    text_.flush();

    clear_scratch(S_.vertices());
    clear_scratch(S_.svertices());
    clear_scratch(S_.shalfedges());
    clear_scratch(S_.shalfloops());
    clear_scratch(S_.sfaces());
  }

 private:
  void count(const char* label, std::size_t n) {
    text_ << label << std::int64_t(n) << "\n";
  }
  std::int64_t facet(Halffacet_const_handle f) const { return lookup(facet_numbers_, f); }
  std::int64_t volume(Volume_const_handle c) const { return lookup(volume_numbers_, c); }

  // The smallest and largest number on the walk from first to last in list order (at most the
  // list's length of steps, ending at the end handle).
  template <class T>
  void run(const T* first, const T* last, const T* end, std::size_t length) {
    // An empty run leaves both at none and prints "-1 -1", which the reader turns into end
    // handles.
    std::int64_t lo = none, hi = none;
    if (first != nullptr && first != end) {
      const T* x = first;
      for (std::size_t k = 0; x != nullptr && x != end && k < length; ++k, x = x->next_link) {
        const std::int64_t n = number(x);
        // lo needs the test for none, as -1 would otherwise win as the smallest; hi starts at -1
        // and does not.
        if (n != none && (lo == none || n < lo)) lo = n;
        if (n > hi) hi = n;
        // Tested after counting x, so last belongs to the run: items 4, 5, 6 print "4 6", and a
        // single item 4 prints "4 4".
        if (x == last) break;
      }
    }
    text_ << lo << " " << hi;
  }

  void four(const Gmpz& a, const Gmpz& b, const Gmpz& c, const Gmpz& d) {
    text_ << a << " " << b << " " << c << " " << d;
  }

  void write(std::int64_t i, Vertex_const_handle v) {
    text_ << i << " { ";
    run<SVertex>(v->svs, v->sve, S_.svertices_end(), S_.number_of_svertices());
    text_ << ", ";
    run<SHalfedge>(v->ses, v->see, S_.shalfedges_end(), S_.number_of_shalfedges());
    text_ << ", ";
    run<SFace>(v->sfs, v->sfe, S_.sfaces_end(), S_.number_of_sfaces());
    text_ << ", " << number(v->sl) << " | ";
    const Point_3& p = v->point;
    four(p.hx(), p.hy(), p.hz(), p.hw());
    text_ << " } " << std::int64_t(v->mark) << "\n";
  }

  void write(std::int64_t i, SVertex_const_handle s) {
    text_ << i << " { " << number(s->twin) << ", " << number(s->source) << ", ";
    // The leading flag tells the reader which field follows: 0 for out_sedge, 1 for sface.
    if (s->out_sedge != nullptr)
      text_ << "0 " << number(s->out_sedge);
    else
      text_ << "1 " << number(s->sface);
    text_ << " | ";
    const Point_3& p = s->point;
    // The reader takes the fourth value but drops it, building the point from the first three.
    four(p.hx(), p.hy(), p.hz(), p.hw());
    text_ << " } " << std::int64_t(s->mark) << "\n";
  }

  void write(std::int64_t i, Halffacet_const_handle f) {
    text_ << i << " { " << facet(f->twin) << ", ";
    // One list holds both kinds of entry, while the text wants shalfedges first and loops second,
    // hence two passes. Entries shalfedge 3, loop 0, shalfedge 7 give "3 7 , 0 , ".
    for (const Object_handle& o : f->cycle_entries)
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) text_ << number(e) << " ";
    text_ << ", ";
    for (const Object_handle& o : f->cycle_entries)
      if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) text_ << number(l) << " ";
    text_ << ", " << volume(f->volume) << " | ";
    const Plane_3& h = f->plane;
    four(h.a(), h.b(), h.c(), h.d());
    text_ << " } " << std::int64_t(f->mark) << "\n";
  }

  void write(std::int64_t i, Volume_const_handle c) {
    text_ << i << " { ";
    for (const Object_handle& o : c->shell_entries)
      if (SFace_handle f = SNC_navigation::as_sface(o)) text_ << number(f) << " ";
    // The brace doubles as the terminator of the shell list, so the mark follows it with no
    // further separator.
    text_ << "} " << std::int64_t(c->mark) << "\n";
  }

  void write(std::int64_t i, SHalfedge_const_handle e) {
    // The reader assigns these fields purely by position, so their order must stay in step with
    // read_shalfedge. The blank after each comma matters too: without it the separator skip would
    // swallow the next number.
    text_ << i << " { " << number(e->twin) << ", " << number(e->sprev) << ", "
          << number(e->snext) << ", " << number(e->source) << ", " << number(e->sface) << ", "
          << number(e->prev) << ", " << number(e->next) << ", " << facet(e->facet) << " | ";
    four(e->circle.a(), e->circle.b(), e->circle.c(), e->circle.d());
    text_ << " } " << std::int64_t(e->mark) << "\n";
  }

  void write(std::int64_t i, SHalfloop_const_handle l) {
    text_ << i << " { " << number(l->twin) << ", " << number(l->sface) << ", "
          << facet(l->facet) << " | ";
    four(l->circle.a(), l->circle.b(), l->circle.c(), l->circle.d());
    text_ << " } " << std::int64_t(l->mark) << "\n";
  }

  void write(std::int64_t i, SFace_const_handle f) {
    text_ << i << " { " << number(f->center_vertex) << ", ";
    // Three passes, in the order in which read_sface expects the lists: shalfedges, svertices,
    // loops. An empty list still gets its comma, which is what ends it for the reader.
    for (const Object_handle& o : f->cycle_entries)
      if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) text_ << number(e) << " ";
    text_ << ", ";
    for (const Object_handle& o : f->cycle_entries)
      if (SVertex_handle s = SNC_navigation::as_svertex(o)) text_ << number(s) << " ";
    text_ << ", ";
    // A loop entry has no blank after it; should there be more than one, blanks part them.
    bool first = true;
    for (const Object_handle& o : f->cycle_entries) {
      if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
        if (!first) text_ << " ";
        text_ << number(l);
        first = false;
      }
    }
    text_ << ", " << volume(f->volume) << " } " << std::int64_t(f->mark) << "\n";
  }

  Text text_;
  // Not const, because numbering writes into the items' scratch words.
  SNC_structure& S_;
  Identity_map<std::int64_t> facet_numbers_;
  Identity_map<std::int64_t> volume_numbers_;
};

}  // namespace

void write_nef3(std::ostream& out, SNC_structure& S, bool sort) {
  // Sorting acts on S itself, so the caller's structure stays reordered after the write.
  if (sort) make_canonical(S);
  // The temporary writer is destroyed at the end of this statement, so its text has reached the
  // stream before the stream is flushed.
  Nef3_writer(out, S).write();
  out.flush();
}

}  // namespace VORM
