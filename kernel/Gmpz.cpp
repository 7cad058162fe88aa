#include "kernel/Gmpz.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "kernel/Rep_pool.h"  // the pool switch under AddressSanitizer
#include "kernel/Small_integer.h"

namespace VORM {

namespace {

// Released representations keep their initialised mpz_t (and its limbs) on this list. Values that
// grew large give their limbs back instead, so the pool never pins much memory. Each thread has
// its own list; a representation released by another thread than the one that made it simply
// joins the releasing thread's list.
#ifndef POLYSTACK_KERNEL_NO_POOL
constexpr int max_free_reps = 1 << 14;
constexpr int max_pooled_limbs = 32;

thread_local Gmpz::Rep* free_head = nullptr;
thread_local int free_count = 0;
#endif

static_assert(sizeof(long long) == sizeof(long), "Gmpz assumes 64-bit long");

#ifndef POLYSTACK_KERNEL_NO_POOL
// GMP's own memory: the limbs of values of at most two limbs, nearly every number of a complex,
// are 16-byte slots cut from chunks and reused through a free list; larger blocks go to the heap.
// A block is a slot exactly when its size (GMP always passes the current size) is at most 16
// bytes, so releasing or growing never needs to look the address up. Blocks of that size that
// the heap handed out before these functions were installed are at least as large as a slot and
// may safely become slots. The slot lists are per thread, like the representation list.
constexpr std::size_t slot_bytes = 16;
constexpr std::size_t slots_per_chunk = 4096;

struct Slot {
  Slot* next;
};
thread_local Slot* slot_head = nullptr;
thread_local char* slot_chunk = nullptr;
thread_local std::size_t slots_left = 0;

[[noreturn]] void out_of_memory() {
  std::fputs("GNU MP: Cannot allocate memory\n", stderr);
  std::abort();
}

void* heap_block(std::size_t n) {
  void* p = std::malloc(n);
  if (p == nullptr) out_of_memory();
  return p;
}

void* slot_allocate() {
  if (slot_head != nullptr) {
    Slot* s = slot_head;
    slot_head = s->next;
    return s;
  }
  if (slots_left == 0) {
    slot_chunk = static_cast<char*>(heap_block(slot_bytes * slots_per_chunk));
    slots_left = slots_per_chunk;
  }
  --slots_left;
  void* p = slot_chunk;
  slot_chunk += slot_bytes;
  return p;
}

void slot_release(void* p) {
  Slot* s = static_cast<Slot*>(p);
  s->next = slot_head;
  slot_head = s;
}

void* limb_allocate(std::size_t n) { return n <= slot_bytes ? slot_allocate() : heap_block(n); }

void limb_free(void* p, std::size_t n) {
  if (n <= slot_bytes)
    slot_release(p);
  else
    std::free(p);
}

void* limb_reallocate(void* p, std::size_t old_size, std::size_t n) {
  if (old_size <= slot_bytes && n <= slot_bytes) return p;
  if (old_size > slot_bytes && n > slot_bytes) {
    void* q = std::realloc(p, n);
    if (q == nullptr) out_of_memory();
    return q;
  }
  void* q = limb_allocate(n);
  std::memcpy(q, p, old_size < n ? old_size : n);
  limb_free(p, old_size);
  return q;
}

struct Install_limb_functions {
  Install_limb_functions() { mp_set_memory_functions(limb_allocate, limb_reallocate, limb_free); }
} install_limb_functions;
#endif

}  // namespace

#ifndef POLYSTACK_KERNEL_NO_POOL
namespace {
// Blocks for representations without a GNU MP integer: cut from per-thread chunks, released
// ones kept on a per-thread list. Chunks are never returned (see Rep_pool.h).
constexpr std::size_t reps_per_chunk = 256;
thread_local Gmpz::Rep* bare_head = nullptr;
thread_local Gmpz::Rep* rep_chunk = nullptr;
thread_local std::size_t reps_left = 0;

Gmpz::Rep* bare_block() {
  if (bare_head != nullptr) {
    Gmpz::Rep* r = bare_head;
    bare_head = r->next_free;
    return r;
  }
  if (reps_left == 0) {
    rep_chunk = static_cast<Gmpz::Rep*>(::operator new(sizeof(Gmpz::Rep) * reps_per_chunk));
    reps_left = reps_per_chunk;
  }
  --reps_left;
  return rep_chunk++;
}
}  // namespace
#endif

Gmpz::Rep* Gmpz::acquire() {
#ifndef POLYSTACK_KERNEL_NO_POOL
  if (free_head != nullptr) {
    Rep* r = free_head;
    free_head = r->next_free;
    --free_count;
    r->count = 1;
    return r;
  }
  Rep* r = bare_block();
#else
  Rep* r = new Rep;
#endif
  mpz_init(r->z);
  r->count = 1;
  return r;
}

void Gmpz::dispose(Rep* r) noexcept {
#ifndef POLYSTACK_KERNEL_NO_POOL
  if (free_count < max_free_reps && r->z->_mp_alloc <= max_pooled_limbs) {
    r->next_free = free_head;
    free_head = r;
    ++free_count;
    return;
  }
  mpz_clear(r->z);
  r->next_free = bare_head;
  bare_head = r;
#else
  mpz_clear(r->z);
  delete r;
#endif
}

namespace {

// The value of z when it fits inline.
bool inline_value_of(const __mpz_struct* z, std::int64_t& v) {
  std::uint64_t m;
  bool negative;
  if (!gmpz_detail::one_limb(z, m, negative)) return false;
  if (m > static_cast<std::uint64_t>(gmpz_detail::inline_max) + (negative ? 1 : 0)) return false;
  v = negative ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m);
  return true;
}

using gmpz_detail::magnitude;

}  // namespace

Gmpz Gmpz::from_rep(Rep* r) noexcept {
  std::int64_t v;
  if (inline_value_of(r->z, v)) {
    dispose(r);
    return Gmpz(gmpz_detail::encode(v), Word_tag{});
  }
  return Gmpz(r);
}

std::uintptr_t Gmpz::big_word(long i) {
  Rep* r = acquire();
  mpz_set_si(r->z, i);
  return reinterpret_cast<std::uintptr_t>(r);
}

std::uintptr_t Gmpz::big_word_unsigned(unsigned long i) {
  Rep* r = acquire();
  mpz_set_ui(r->z, i);
  return reinterpret_cast<std::uintptr_t>(r);
}

Gmpz::Gmpz(double d) : w_(gmpz_detail::encode(0)) {
  if (!std::isfinite(d)) return;
  if (std::fabs(d) < 0x1p62) {  // truncation toward zero, as GNU MP converts
    w_ = gmpz_detail::encode(static_cast<std::int64_t>(d));
    return;
  }
  Rep* r = acquire();
  mpz_set_d(r->z, d);
  *this = from_rep(r);
}

Gmpz::Gmpz(const __mpz_struct* z) : w_(gmpz_detail::encode(0)) {
  std::int64_t v;
  if (inline_value_of(z, v)) {
    w_ = gmpz_detail::encode(v);
    return;
  }
  Rep* r = acquire();
  mpz_set(r->z, z);
  w_ = reinterpret_cast<std::uintptr_t>(r);
}

bool Gmpz::from_string(const std::string& text, Gmpz& result) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  const bool negative = text[0] == '-';
  // Up to 18 digits stay below 10^18 < 2^62: read them in a machine integer.
  if (text.size() - i <= 18) {
    std::int64_t v = 0;
    for (std::size_t k = i; k < text.size(); ++k) v = v * 10 + (text[k] - '0');
    result = Gmpz(gmpz_detail::encode(negative ? -v : v), Word_tag{});
    return true;
  }
  Rep* r = acquire();
  mpz_set_str(r->z, text.c_str() + i, 10);
  if (negative) mpz_neg(r->z, r->z);
  result = from_rep(r);
  return true;
}

Gmpz Gmpz::add_slow(const Gmpz& a, const Gmpz& b) {
  Rep* r = acquire();
  mpz_add(r->z, a.mpz(), b.mpz());
  return from_rep(r);
}

Gmpz Gmpz::sub_slow(const Gmpz& a, const Gmpz& b) {
  Rep* r = acquire();
  mpz_sub(r->z, a.mpz(), b.mpz());
  return from_rep(r);
}

Gmpz Gmpz::mul_slow(const Gmpz& a, const Gmpz& b) {
  if (a.is_inline() && b.is_inline()) {  // the product overflowed 64 bits: 128 bits hold it
    const __int128 p = static_cast<__int128>(a.inline_value()) * b.inline_value();
    const unsigned __int128 m = p < 0 ? 0 - static_cast<unsigned __int128>(p)
                                      : static_cast<unsigned __int128>(p);
    Rep* r = acquire();
    mpz_set_ui(r->z, static_cast<unsigned long>(m >> 64));
    mpz_mul_2exp(r->z, r->z, 64);
    mpz_add_ui(r->z, r->z, static_cast<unsigned long>(m));
    if (p < 0) mpz_neg(r->z, r->z);
    return Gmpz(r);  // beyond 2^63 in magnitude: never inline
  }
  Rep* r = acquire();
  mpz_mul(r->z, a.mpz(), b.mpz());
  return from_rep(r);
}

Gmpz Gmpz::negate_slow() const {
  Rep* r = acquire();
  mpz_neg(r->z, mpz());
  return from_rep(r);
}

Gmpz& Gmpz::operator/=(const Gmpz& o) { return *this = *this / o; }

Gmpz& Gmpz::operator+=(long i) {
  std::int64_t s;
  if (is_inline() && !__builtin_add_overflow(inline_value(), i, &s)) return *this = from_int64(s);
  Rep* r = acquire();
  if (i >= 0)
    mpz_add_ui(r->z, mpz(), magnitude(i));
  else
    mpz_sub_ui(r->z, mpz(), magnitude(i));
  return *this = from_rep(r);
}

Gmpz& Gmpz::operator-=(long i) {
  std::int64_t s;
  if (is_inline() && !__builtin_sub_overflow(inline_value(), i, &s)) return *this = from_int64(s);
  Rep* r = acquire();
  if (i >= 0)
    mpz_sub_ui(r->z, mpz(), magnitude(i));
  else
    mpz_add_ui(r->z, mpz(), magnitude(i));
  return *this = from_rep(r);
}

Gmpz& Gmpz::operator*=(long i) {
  std::int64_t p;
  if (is_inline() && !__builtin_mul_overflow(inline_value(), i, &p)) return *this = from_int64(p);
  Rep* r = acquire();
  mpz_mul_si(r->z, mpz(), i);
  return *this = from_rep(r);
}

// Division by zero goes to GNU MP, which reports it as its own error, as for big values.
Gmpz operator/(const Gmpz& a, const Gmpz& b) {
  if (a.is_inline() && b.is_inline() && !b.is_zero())
    return Gmpz::from_int64(a.inline_value() / b.inline_value());  // -2^62 / -1 = 2^62: big
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_tdiv_q(r->z, a.mpz(), b.mpz());
  return Gmpz::from_rep(r);
}

Gmpz operator%(const Gmpz& a, const Gmpz& b) {
  if (a.is_inline() && b.is_inline() && !b.is_zero())
    return Gmpz::from_int64(a.inline_value() % b.inline_value());  // sign of the dividend
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_tdiv_r(r->z, a.mpz(), b.mpz());
  return Gmpz::from_rep(r);
}

Gmpz abs(const Gmpz& a) {
  if (a.sign() >= 0) return a;
  return -a;
}

Gmpz gcd(const Gmpz& a, const Gmpz& b) {
  if (a.is_inline() && b.is_inline()) {  // binary method on the magnitudes
    return Gmpz(static_cast<unsigned long>(
        gcd64(magnitude(a.inline_value()), magnitude(b.inline_value()))));
  }
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_gcd(r->z, a.mpz(), b.mpz());
  return Gmpz::from_rep(r);
}

double Gmpz::to_double_slow() const { return mpz_get_d(mpz()); }

namespace {
// Decimal digits of an inline value into buf (at least 24 bytes); returns the end.
char* inline_digits(std::int64_t v, char* buf) {
  return std::to_chars(buf, buf + 24, v).ptr;
}
}  // namespace

std::string Gmpz::to_string() const {
  if (is_inline()) {
    char buf[24];
    return std::string(buf, inline_digits(inline_value(), buf));
  }
  std::string s(mpz_sizeinbase(rep()->z, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, rep()->z);
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

std::ostream& operator<<(std::ostream& os, const Gmpz& z) {
  if (z.is_inline()) {
    char buf[25];
    *inline_digits(z.inline_value(), buf) = '\0';
    return os << buf;
  }
  const Mpz_view view = z.mpz();
  const std::size_t need = mpz_sizeinbase(view, 10) + 2;
  char small[64];
  if (need <= sizeof small) {
    mpz_get_str(small, 10, view);
    return os << small;
  }
  return os << z.to_string();
}

std::istream& operator>>(std::istream& is, Gmpz& z) {
  std::istream::sentry sentry(is);
  if (!sentry) return is;
  std::string text;
  int c = is.peek();
  if (c == '-' || c == '+') {
    text.push_back(static_cast<char>(c));
    is.get();
    c = is.peek();
  }
  std::size_t digits = 0;
  while (c != std::char_traits<char>::eof() && std::isdigit(c)) {
    text.push_back(static_cast<char>(c));
    ++digits;
    is.get();
    c = is.peek();
  }
  if (digits == 0) {
    is.setstate(std::ios_base::failbit);
    return is;
  }
  Gmpz::from_string(text, z);
  return is;
}

}  // namespace VORM
