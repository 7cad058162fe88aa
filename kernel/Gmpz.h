#pragma once

// Gmpz: arbitrary-precision integer, the ring type of the exact kernel.
//
// A Gmpz is one tagged word. With the low bit set it holds a signed value of magnitude at most
// 2^62 in its upper 63 bits ("inline"); with the low bit clear it points to a shared
// representation {mpz_t, 32-bit reference count} ("big"). The form is canonical: a big
// representation never holds a value that fits inline, so equal values always have the same form
// and comparisons may decide by form. Copying an inline value is a word copy; arithmetic on two
// inline values is machine arithmetic with overflow checks and falls back to GNU MP beyond.
//
// No representation is ever changed once made: every arithmetic operation, the compound
// assignments included, writes its result into a fresh value, so aliasing handles never see a
// change. Big representations come from a per-thread free-list pool that keeps the GMP limbs of
// released values for reuse. Reference counts are atomic (relaxed increments, acquire-release
// decrements), so values may be shared between threads.
//
// Code that computes on raw mpz_t values gets a GNU MP view through `mpz()` (a temporary that
// spells out an inline value in its own limb) or a one-word `Mpz_ref`, which the exact predicates
// read with machine-integer fast paths before they ever need a view.

#include <gmp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace VORM {

class Gmpz;
class Mpz_ref;

struct Gmpz_rep {
  __mpz_struct z[1];
  union {
    std::int32_t count;
    Gmpz_rep* next_free;
  };
};

namespace gmpz_detail {
constexpr std::int64_t inline_max = (std::int64_t(1) << 62) - 1;
constexpr std::int64_t inline_min = -(std::int64_t(1) << 62);
inline bool fits_inline(std::int64_t v) { return v >= inline_min && v <= inline_max; }
inline std::uintptr_t encode(std::int64_t v) { return (static_cast<std::uintptr_t>(v) << 1) | 1; }
inline std::int64_t decode(std::uintptr_t w) { return static_cast<std::int64_t>(w) >> 1; }
inline bool is_inline_word(std::uintptr_t w) { return (w & 1) != 0; }
inline const Gmpz_rep* rep_of(std::uintptr_t w) { return reinterpret_cast<const Gmpz_rep*>(w); }
// Magnitude of a 64-bit value, without overflow for the most negative one.
inline std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}
// The magnitude and sign of a GNU MP integer of at most one limb.
inline bool one_limb(const __mpz_struct* z, std::uint64_t& m, bool& negative) {
  const int size = z->_mp_size;
  if (size > 1 || size < -1) return false;
  m = size == 0 ? 0 : z->_mp_d[0];
  negative = size < 0;
  return true;
}
}  // namespace gmpz_detail

// Writes v into z as a one-limb GNU MP integer whose limb is `limb` (no branch on the sign).
inline void spell_out(std::int64_t v, __mpz_struct& z, mp_limb_t& limb) noexcept {
  const std::uint64_t negative = static_cast<std::uint64_t>(v >> 63);  // all ones when v < 0
  limb = (static_cast<std::uint64_t>(v) ^ negative) - negative;
  z._mp_alloc = 1;
  z._mp_size = static_cast<int>((v > 0) - (v < 0));
  z._mp_d = &limb;
}

// A read-only GNU MP integer holding the value of a Gmpz. A big value is viewed in place; an
// inline value is written into the view's own limb. A temporary view lives until the end of the
// full expression, so `mpz_mul(r, a.mpz(), b.mpz())` is safe, but a pointer taken from it must not
// be kept beyond that.
class Mpz_view {
 public:
  Mpz_view() noexcept : p_(&z_), limb_(0) {
    z_._mp_alloc = 1;
    z_._mp_size = 0;
    z_._mp_d = &limb_;
  }
  explicit Mpz_view(Mpz_ref r) noexcept;
  Mpz_view(const Mpz_view&) = delete;
  Mpz_view& operator=(const Mpz_view&) = delete;

  // Points the view at another value (the view must stay where it is).
  void bind(Mpz_ref r) noexcept;

  operator const __mpz_struct*() const noexcept { return p_; }
  const __mpz_struct* get() const noexcept { return p_; }

 private:
  void set_inline(std::int64_t v) noexcept {
    spell_out(v, z_, limb_);
    p_ = &z_;
  }

  const __mpz_struct* p_;
  __mpz_struct z_;
  mp_limb_t limb_;
};

class Gmpz {
 public:
  Gmpz() noexcept : w_(gmpz_detail::encode(0)) {}
  Gmpz(int i) noexcept : w_(gmpz_detail::encode(i)) {}
  Gmpz(long i) : w_(gmpz_detail::fits_inline(i) ? gmpz_detail::encode(i) : big_word(i)) {}
  Gmpz(long long i) : Gmpz(static_cast<long>(i)) {}
  Gmpz(unsigned i) noexcept : w_(gmpz_detail::encode(i)) {}
  Gmpz(unsigned long i)
      : w_(i <= static_cast<unsigned long>(gmpz_detail::inline_max)
               ? gmpz_detail::encode(static_cast<std::int64_t>(i))
               : big_word_unsigned(i)) {}
  Gmpz(unsigned long long i) : Gmpz(static_cast<unsigned long>(i)) {}
  // The fractional part is truncated toward zero. A non-finite double (infinity, NaN) gives 0:
  // GNU MP would otherwise abort the program on such input.
  explicit Gmpz(double d);
  // Builds the integer from a GNU MP integer (copies its value).
  explicit Gmpz(const __mpz_struct* z);

  Gmpz(const Gmpz& o) noexcept : w_(o.w_) { retain(w_); }
  // The moved-from handle is left holding zero.
  Gmpz(Gmpz&& o) noexcept : w_(o.w_) { o.w_ = gmpz_detail::encode(0); }
  Gmpz& operator=(const Gmpz& o) noexcept {
    retain(o.w_);
    release(w_);
    w_ = o.w_;
    return *this;
  }
  // Move assignment swaps, so both handles stay valid.
  Gmpz& operator=(Gmpz&& o) noexcept {
    swap(o);
    return *this;
  }
  ~Gmpz() { release(w_); }

  void swap(Gmpz& o) noexcept {
    const std::uintptr_t w = w_;
    w_ = o.w_;
    o.w_ = w;
  }

  // Parses an optionally signed decimal integer (the whole string). Returns false, leaving
  // `result` unchanged, when the text is not such a number.
  static bool from_string(const std::string& text, Gmpz& result);

  Gmpz& operator+=(const Gmpz& o) { return *this = *this + o; }
  Gmpz& operator-=(const Gmpz& o) { return *this = *this - o; }
  Gmpz& operator*=(const Gmpz& o) { return *this = *this * o; }
  Gmpz& operator/=(const Gmpz& o);  // truncating division; meant for exact divisions
  // Machine-integer operands are taken as long so that no integer type is silently narrowed.
  Gmpz& operator+=(long i);
  Gmpz& operator-=(long i);
  Gmpz& operator*=(long i);

  Gmpz operator-() const {
    if (is_inline() && inline_value() != gmpz_detail::inline_min)
      return Gmpz(gmpz_detail::encode(-inline_value()), Word_tag{});
    return negate_slow();
  }

  // True when the value is held in the word itself (magnitude at most 2^62); the form follows
  // from the value alone.
  bool is_inline() const { return gmpz_detail::is_inline_word(w_); }
  // The value of an inline Gmpz.
  std::int64_t inline_value() const { return gmpz_detail::decode(w_); }

  int sign() const {
    if (is_inline()) {
      const std::int64_t w = static_cast<std::int64_t>(w_);  // 2v + 1: the sign of v
      return (w > 1) - (w < 0);
    }
    return mpz_sgn(rep()->z);
  }
  bool is_zero() const { return w_ == gmpz_detail::encode(0); }
  // Truncated toward zero, as GNU MP converts (exact up to 2^53).
  double to_double() const {
    if (is_inline()) {
      const std::int64_t v = inline_value();
      if (v >= -(std::int64_t(1) << 53) && v <= (std::int64_t(1) << 53)) return static_cast<double>(v);
    }
    return to_double_slow();
  }
  std::string to_string() const;
  // Number of bits of the magnitude (1 for zero).
  std::size_t bit_size() const {
    if (!is_inline()) return mpz_sizeinbase(rep()->z, 2);
    const std::uint64_t m = gmpz_detail::magnitude(inline_value());
    return m == 0 ? 1 : static_cast<std::size_t>(64 - __builtin_clzll(m));
  }
  // Read access as a GNU MP integer, for code that computes on raw mpz_t values.
  Mpz_view mpz() const;
  // True when both handles hold the same word: one inline value, or one shared representation.
  bool identical(const Gmpz& o) const { return w_ == o.w_; }
  // Handles sharing the representation of a big value; 1 for an inline value.
  int use_count() const {
    if (is_inline()) return 1;
    Rep* r = reinterpret_cast<Rep*>(w_);
    return std::atomic_ref<std::int32_t>(r->count).load(std::memory_order_relaxed);
  }

  friend Gmpz operator+(const Gmpz& a, const Gmpz& b) {
    if (a.is_inline() && b.is_inline()) return from_int64(a.inline_value() + b.inline_value());
    return add_slow(a, b);
  }
  friend Gmpz operator-(const Gmpz& a, const Gmpz& b) {
    if (a.is_inline() && b.is_inline()) return from_int64(a.inline_value() - b.inline_value());
    return sub_slow(a, b);
  }
  friend Gmpz operator*(const Gmpz& a, const Gmpz& b) {
    std::int64_t p;
    if (a.is_inline() && b.is_inline() &&
        !__builtin_mul_overflow(a.inline_value(), b.inline_value(), &p))
      return from_int64(p);
    return mul_slow(a, b);
  }
  friend Gmpz operator/(const Gmpz& a, const Gmpz& b);
  friend Gmpz operator%(const Gmpz& a, const Gmpz& b);
  friend Gmpz abs(const Gmpz& a);
  friend Gmpz gcd(const Gmpz& a, const Gmpz& b);
  friend int compare(const Gmpz& a, const Gmpz& b);
  friend int compare(const Gmpz& a, long b);
  friend class Mpz_ref;

  using Rep = Gmpz_rep;

 private:
  struct Word_tag {};
  Gmpz(std::uintptr_t w, Word_tag) noexcept : w_(w) {}
  explicit Gmpz(Rep* r) noexcept : w_(reinterpret_cast<std::uintptr_t>(r)) {}

  // Any 64-bit value: inline when it fits, else a fresh representation.
  static Gmpz from_int64(std::int64_t v) {
    return Gmpz(gmpz_detail::fits_inline(v) ? gmpz_detail::encode(v) : big_word(v), Word_tag{});
  }
  // The value just computed into a fresh representation, in canonical form (the representation
  // goes back to the pool when the value fits inline).
  static Gmpz from_rep(Rep* r) noexcept;
  static std::uintptr_t big_word(long i);
  static std::uintptr_t big_word_unsigned(unsigned long i);
  static Gmpz add_slow(const Gmpz& a, const Gmpz& b);
  static Gmpz sub_slow(const Gmpz& a, const Gmpz& b);
  static Gmpz mul_slow(const Gmpz& a, const Gmpz& b);
  Gmpz negate_slow() const;
  double to_double_slow() const;

  const Rep* rep() const { return gmpz_detail::rep_of(w_); }
  static Rep* acquire();  // a fresh rep with count 1 and an unspecified value
  static void retain(std::uintptr_t w) noexcept {
    if (!gmpz_detail::is_inline_word(w))
      std::atomic_ref<std::int32_t>(reinterpret_cast<Rep*>(w)->count)
          .fetch_add(1, std::memory_order_relaxed);
  }
  static void release(std::uintptr_t w) noexcept {
    if (gmpz_detail::is_inline_word(w)) return;
    Rep* r = reinterpret_cast<Rep*>(w);
    if (std::atomic_ref<std::int32_t>(r->count).fetch_sub(1, std::memory_order_acq_rel) == 1)
      dispose(r);
  }
  static void dispose(Rep* r) noexcept;

  std::uintptr_t w_;
};

static_assert(sizeof(Gmpz) == sizeof(void*), "a Gmpz is one word");

inline void swap(Gmpz& a, Gmpz& b) noexcept { a.swap(b); }

Gmpz operator+(const Gmpz& a, const Gmpz& b);
Gmpz operator-(const Gmpz& a, const Gmpz& b);
Gmpz operator*(const Gmpz& a, const Gmpz& b);
Gmpz operator/(const Gmpz& a, const Gmpz& b);
Gmpz operator%(const Gmpz& a, const Gmpz& b);
Gmpz abs(const Gmpz& a);
Gmpz gcd(const Gmpz& a, const Gmpz& b);  // non-negative

// A borrowed read-only reference to the value of a Gmpz: one word and no reference count, valid
// while the Gmpz it was taken from (or a copy sharing its representation) lives. The exact
// predicates take their operands this way and read inline values without touching GNU MP.
class Mpz_ref {
 public:
  Mpz_ref() noexcept = default;
  Mpz_ref(const Gmpz& z) noexcept : w_(z.w_) {}

  bool is_inline() const { return gmpz_detail::is_inline_word(w_); }
  std::int64_t inline_value() const { return gmpz_detail::decode(w_); }
  // The representation of a big value.
  const __mpz_struct* big() const { return gmpz_detail::rep_of(w_)->z; }
  Mpz_view mpz() const { return Mpz_view(*this); }

 private:
  std::uintptr_t w_;
};

inline Mpz_view::Mpz_view(Mpz_ref r) noexcept { bind(r); }

inline void Mpz_view::bind(Mpz_ref r) noexcept {
  if (r.is_inline())
    set_inline(r.inline_value());
  else
    p_ = r.big();
}

inline Mpz_view Gmpz::mpz() const { return Mpz_view(Mpz_ref(*this)); }

// Three-way comparison of raw GNU MP integers: -1, 0 or +1. Values of at most one limb are
// compared inline; a normalised size (signed limb count) that differs already decides, since a
// longer magnitude is larger and the sign goes with the size.
inline int compare_mpz(const __mpz_struct* a, const __mpz_struct* b) {
  const int sa = a->_mp_size;
  const int sb = b->_mp_size;
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 1 || sa == -1) {
    const mp_limb_t la = a->_mp_d[0], lb = b->_mp_d[0];
    const int c = (la > lb) - (la < lb);
    return sa > 0 ? c : -c;
  }
  if (sa == 0) return 0;
  const int c = mpz_cmp(a, b);
  return (c > 0) - (c < 0);
}

// Three-way comparison: -1, 0 or +1. Two inline values compare as machine integers; a big value
// lies beyond every inline one, so against an inline value its sign decides.
inline int compare(Mpz_ref a, Mpz_ref b) {
  if (a.is_inline()) {
    if (b.is_inline()) {
      const std::int64_t x = a.inline_value(), y = b.inline_value();
      return (x > y) - (x < y);
    }
    return -mpz_sgn(b.big());
  }
  if (b.is_inline()) return mpz_sgn(a.big());
  return compare_mpz(a.big(), b.big());
}

inline int compare(const Gmpz& a, const Gmpz& b) { return compare(Mpz_ref(a), Mpz_ref(b)); }
inline int compare(const Gmpz& a, long b) {
  if (a.is_inline()) {
    const std::int64_t x = a.inline_value();
    return (x > b) - (x < b);
  }
  const int c = mpz_cmp_si(a.rep()->z, b);
  return (c > 0) - (c < 0);
}

inline bool operator==(const Gmpz& a, const Gmpz& b) { return compare(a, b) == 0; }
inline bool operator!=(const Gmpz& a, const Gmpz& b) { return compare(a, b) != 0; }
inline bool operator<(const Gmpz& a, const Gmpz& b) { return compare(a, b) < 0; }
inline bool operator>(const Gmpz& a, const Gmpz& b) { return compare(a, b) > 0; }
inline bool operator<=(const Gmpz& a, const Gmpz& b) { return compare(a, b) <= 0; }
inline bool operator>=(const Gmpz& a, const Gmpz& b) { return compare(a, b) >= 0; }

inline bool operator==(const Gmpz& a, long b) { return compare(a, b) == 0; }
inline bool operator!=(const Gmpz& a, long b) { return compare(a, b) != 0; }
inline bool operator<(const Gmpz& a, long b) { return compare(a, b) < 0; }
inline bool operator>(const Gmpz& a, long b) { return compare(a, b) > 0; }
inline bool operator<=(const Gmpz& a, long b) { return compare(a, b) <= 0; }
inline bool operator>=(const Gmpz& a, long b) { return compare(a, b) >= 0; }
inline bool operator==(long a, const Gmpz& b) { return b == a; }
inline bool operator!=(long a, const Gmpz& b) { return b != a; }
inline bool operator<(long a, const Gmpz& b) { return b > a; }
inline bool operator>(long a, const Gmpz& b) { return b < a; }
inline bool operator<=(long a, const Gmpz& b) { return b >= a; }
inline bool operator>=(long a, const Gmpz& b) { return b <= a; }

// Decimal digits, with a leading minus for negative values.
std::ostream& operator<<(std::ostream& os, const Gmpz& z);
// Reads an optionally signed decimal integer after skipping white space; sets the fail bit (and
// leaves z unchanged) when no digits follow.
std::istream& operator>>(std::istream& is, Gmpz& z);

}  // namespace VORM
