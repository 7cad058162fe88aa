#pragma once

// Gmpz: arbitrary-precision integer, the ring type of the exact kernel.
//
// A Gmpz is one pointer to a shared representation {mpz_t, 32-bit reference count}. Copying shares
// the representation (pointer copy plus increment). No representation is ever changed once made:
// every arithmetic operation, the compound assignments included, writes its result into a fresh
// representation and points the handle at it, so aliasing handles never see a change.
// Representations come from a free-list pool that keeps the GMP limbs of released values for reuse,
// so a fresh representation rarely costs an allocation.
//
// Reference counts change atomically (kernel/Ref_count.h): the workers of a parallel pass share
// values with each other and with the calling thread.

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "kernel/Ref_count.h"

namespace VORM {

class Gmpz {
 public:
  Gmpz();
  Gmpz(int i);
  Gmpz(long i);
  Gmpz(long long i);
  Gmpz(unsigned i);
  Gmpz(unsigned long i);
  Gmpz(unsigned long long i);
  // The fractional part is truncated toward zero. A non-finite double (infinity, NaN) gives 0:
  // GNU MP would otherwise abort the program on such input.
  explicit Gmpz(double d);
  // Builds the integer from a GNU MP integer (copies its value).
  explicit Gmpz(const __mpz_struct* z);

  Gmpz(const Gmpz& o) noexcept : rep_(o.rep_) { add_reference(rep_->count); }
  Gmpz& operator=(const Gmpz& o) noexcept {
    add_reference(o.rep_->count);
    release(rep_);
    rep_ = o.rep_;
    return *this;
  }
  // Move assignment swaps, so both handles stay valid.
  Gmpz& operator=(Gmpz&& o) noexcept {
    Rep* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
    return *this;
  }
  ~Gmpz() { release(rep_); }

  void swap(Gmpz& o) noexcept {
    Rep* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
  }

  // Parses an optionally signed decimal integer (the whole string). Returns false, leaving
  // `result` unchanged, when the text is not such a number.
  static bool from_string(const std::string& text, Gmpz& result);

  Gmpz& operator+=(const Gmpz& o);
  Gmpz& operator-=(const Gmpz& o);
  Gmpz& operator*=(const Gmpz& o);
  Gmpz& operator/=(const Gmpz& o);  // truncating division; meant for exact divisions
  // Machine-integer operands are taken as long so that no integer type is silently narrowed.
  Gmpz& operator+=(long i);  // add_ui, or sub_ui of the magnitude when negative
  Gmpz& operator-=(long i);
  Gmpz& operator*=(long i);  // mul_si

  Gmpz operator-() const;

  int sign() const { return mpz_sgn(rep_->z); }
  bool is_zero() const { return mpz_sgn(rep_->z) == 0; }
  double to_double() const { return mpz_get_d(rep_->z); }
  std::string to_string() const;
  // Number of bits of the magnitude (1 for zero).
  std::size_t bit_size() const { return mpz_sizeinbase(rep_->z, 2); }
  // Read access to the GNU MP integer, for code that computes on raw mpz_t scratch values.
  const __mpz_struct* mpz() const { return rep_->z; }
  // True when both handles share one representation.
  bool identical(const Gmpz& o) const { return rep_ == o.rep_; }
  int use_count() const { return reference_count(rep_->count); }

  friend Gmpz operator+(const Gmpz& a, const Gmpz& b);
  friend Gmpz operator-(const Gmpz& a, const Gmpz& b);
  friend Gmpz operator*(const Gmpz& a, const Gmpz& b);
  friend Gmpz operator/(const Gmpz& a, const Gmpz& b);
  friend Gmpz operator%(const Gmpz& a, const Gmpz& b);
  friend Gmpz abs(const Gmpz& a);
  friend Gmpz gcd(const Gmpz& a, const Gmpz& b);

  struct Rep {
    __mpz_struct z[1];
    union {
      std::int32_t count;
      Rep* next_free;
    };
  };

 private:
  explicit Gmpz(Rep* r) noexcept : rep_(r) {}
  static Rep* acquire();  // a fresh rep with count 1 and an unspecified value
  static void release(Rep* r) noexcept {
    if (drop_reference(r->count)) dispose(r);
  }
  static void dispose(Rep* r) noexcept;
  void replace(Rep* r) noexcept {
    release(rep_);
    rep_ = r;
  }

  Rep* rep_;
};

inline void swap(Gmpz& a, Gmpz& b) noexcept { a.swap(b); }

Gmpz operator+(const Gmpz& a, const Gmpz& b);
Gmpz operator-(const Gmpz& a, const Gmpz& b);
Gmpz operator*(const Gmpz& a, const Gmpz& b);
Gmpz operator/(const Gmpz& a, const Gmpz& b);
Gmpz operator%(const Gmpz& a, const Gmpz& b);
Gmpz abs(const Gmpz& a);
Gmpz gcd(const Gmpz& a, const Gmpz& b);  // non-negative

// Three-way comparison of raw GNU MP integers: -1, 0 or +1. Values of at most one limb (nearly
// all coordinates) are compared inline; a normalised size (signed limb count) that differs already
// decides, since a longer magnitude is larger and the sign goes with the size.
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

// Three-way comparison: -1, 0 or +1.
inline int compare(const Gmpz& a, const Gmpz& b) { return compare_mpz(a.mpz(), b.mpz()); }
inline int compare(const Gmpz& a, long b) {
  int c = mpz_cmp_si(a.mpz(), b);
  return (c > 0) - (c < 0);
}

inline bool operator==(const Gmpz& a, const Gmpz& b) { return compare(a, b) == 0; }
inline bool operator!=(const Gmpz& a, const Gmpz& b) { return compare(a, b) != 0; }
inline bool operator<(const Gmpz& a, const Gmpz& b) { return compare(a, b) < 0; }
inline bool operator>(const Gmpz& a, const Gmpz& b) { return compare(a, b) > 0; }
inline bool operator<=(const Gmpz& a, const Gmpz& b) { return compare(a, b) <= 0; }
inline bool operator>=(const Gmpz& a, const Gmpz& b) { return compare(a, b) >= 0; }

inline bool operator==(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) == 0; }
inline bool operator!=(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) != 0; }
inline bool operator<(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) < 0; }
inline bool operator>(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) > 0; }
inline bool operator<=(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) <= 0; }
inline bool operator>=(const Gmpz& a, long b) { return mpz_cmp_si(a.mpz(), b) >= 0; }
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
