#include "kernel/Gmpz.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "kernel/Rep_pool.h"

namespace VORM {

namespace {

// Released representations keep their initialised mpz_t (and its limbs) on this list, one list per
// thread. Values that grew large give their limbs back instead, so the pool never pins much memory.
#ifndef POLYSTACK_KERNEL_NO_POOL
constexpr int max_free_reps = 1 << 14;
constexpr int max_pooled_limbs = 32;

thread_local constinit Gmpz::Rep* free_head = nullptr;
thread_local constinit int free_count = 0;
#endif

static_assert(sizeof(long long) == sizeof(long), "Gmpz assumes 64-bit long");

#ifndef POLYSTACK_KERNEL_NO_POOL
// GMP's own memory: the limbs of values of at most two limbs, nearly every number of a complex,
// are 16-byte slots cut from chunks and reused through a free list; larger blocks go to the heap.
// A block is a slot exactly when its size (GMP always passes the current size) is at most 16
// bytes, so releasing or growing never needs to look the address up. Blocks of that size that
// the heap handed out before these functions were installed are at least as large as a slot and
// may safely become slots. Slots and chunks are per thread; a slot released on another thread joins
// that thread's list.
constexpr std::size_t slot_bytes = 16;
constexpr std::size_t slots_per_chunk = 4096;

struct Slot {
  Slot* next;
};
thread_local constinit Slot* slot_head = nullptr;
thread_local constinit char* slot_chunk = nullptr;
thread_local constinit std::size_t slots_left = 0;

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

Gmpz::Rep* Gmpz::acquire() {
#ifndef POLYSTACK_KERNEL_NO_POOL
  if (free_head != nullptr) {
    Rep* r = free_head;
    free_head = r->next_free;
    --free_count;
    r->count = 1;
    return r;
  }
#endif
  Rep* r = static_cast<Rep*>(Rep_pool<sizeof(Rep), alignof(Rep)>::allocate());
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
#endif
  mpz_clear(r->z);
  Rep_pool<sizeof(Rep), alignof(Rep)>::deallocate(r);
}

namespace {
// Zero shared by all default-constructed values; the static reference keeps it alive for good.
Gmpz::Rep* shared_zero() {
  static Gmpz::Rep* zero = [] {
    Gmpz::Rep* r = new Gmpz::Rep;
    mpz_init(r->z);
    r->count = 1;
    return r;
  }();
  return zero;
}
}  // namespace

Gmpz::Gmpz() : rep_(shared_zero()) { add_reference(rep_->count); }
Gmpz::Gmpz(int i) : rep_(acquire()) { mpz_set_si(rep_->z, i); }
Gmpz::Gmpz(long i) : rep_(acquire()) { mpz_set_si(rep_->z, i); }
Gmpz::Gmpz(long long i) : rep_(acquire()) { mpz_set_si(rep_->z, static_cast<long>(i)); }
Gmpz::Gmpz(unsigned i) : rep_(acquire()) { mpz_set_ui(rep_->z, i); }
Gmpz::Gmpz(unsigned long i) : rep_(acquire()) { mpz_set_ui(rep_->z, i); }
Gmpz::Gmpz(unsigned long long i) : rep_(acquire()) {
  mpz_set_ui(rep_->z, static_cast<unsigned long>(i));
}
Gmpz::Gmpz(double d) : rep_(acquire()) {
  if (std::isfinite(d))
    mpz_set_d(rep_->z, d);
  else
    mpz_set_ui(rep_->z, 0);
}
Gmpz::Gmpz(const __mpz_struct* z) : rep_(acquire()) { mpz_set(rep_->z, z); }

bool Gmpz::from_string(const std::string& text, Gmpz& result) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  Rep* r = acquire();
  mpz_set_str(r->z, text.c_str() + i, 10);
  if (text[0] == '-') mpz_neg(r->z, r->z);
  result = Gmpz(r);
  return true;
}

Gmpz& Gmpz::operator+=(const Gmpz& o) {
  Rep* r = acquire();
  mpz_add(r->z, rep_->z, o.rep_->z);
  replace(r);
  return *this;
}

Gmpz& Gmpz::operator-=(const Gmpz& o) {
  Rep* r = acquire();
  mpz_sub(r->z, rep_->z, o.rep_->z);
  replace(r);
  return *this;
}

Gmpz& Gmpz::operator*=(const Gmpz& o) {
  Rep* r = acquire();
  mpz_mul(r->z, rep_->z, o.rep_->z);
  replace(r);
  return *this;
}

Gmpz& Gmpz::operator/=(const Gmpz& o) {
  Rep* r = acquire();
  mpz_tdiv_q(r->z, rep_->z, o.rep_->z);
  replace(r);
  return *this;
}

namespace {
// Magnitude of a long without overflow for the most negative value.
unsigned long magnitude(long i) {
  return i < 0 ? 0UL - static_cast<unsigned long>(i) : static_cast<unsigned long>(i);
}
}  // namespace

Gmpz& Gmpz::operator+=(long i) {
  Rep* r = acquire();
  if (i >= 0)
    mpz_add_ui(r->z, rep_->z, magnitude(i));
  else
    mpz_sub_ui(r->z, rep_->z, magnitude(i));
  replace(r);
  return *this;
}

Gmpz& Gmpz::operator-=(long i) {
  Rep* r = acquire();
  if (i >= 0)
    mpz_sub_ui(r->z, rep_->z, magnitude(i));
  else
    mpz_add_ui(r->z, rep_->z, magnitude(i));
  replace(r);
  return *this;
}

Gmpz& Gmpz::operator*=(long i) {
  Rep* r = acquire();
  mpz_mul_si(r->z, rep_->z, i);
  replace(r);
  return *this;
}

Gmpz Gmpz::operator-() const {
  Rep* r = acquire();
  mpz_neg(r->z, rep_->z);
  return Gmpz(r);
}

Gmpz operator+(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_add(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

Gmpz operator-(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_sub(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

Gmpz operator*(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_mul(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

Gmpz operator/(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_tdiv_q(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

Gmpz operator%(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_tdiv_r(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

Gmpz abs(const Gmpz& a) {
  if (mpz_sgn(a.rep_->z) >= 0) return a;
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_abs(r->z, a.rep_->z);
  return Gmpz(r);
}

Gmpz gcd(const Gmpz& a, const Gmpz& b) {
  Gmpz::Rep* r = Gmpz::acquire();
  mpz_gcd(r->z, a.rep_->z, b.rep_->z);
  return Gmpz(r);
}

std::string Gmpz::to_string() const {
  std::string s(mpz_sizeinbase(rep_->z, 10) + 2, '\0');
  mpz_get_str(s.data(), 10, rep_->z);
  s.resize(std::char_traits<char>::length(s.c_str()));
  return s;
}

std::ostream& operator<<(std::ostream& os, const Gmpz& z) {
  const std::size_t need = mpz_sizeinbase(z.mpz(), 10) + 2;
  char small[64];
  if (need <= sizeof small) {
    mpz_get_str(small, 10, z.mpz());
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
