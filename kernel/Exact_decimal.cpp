#include "kernel/Exact_decimal.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "kernel/Four_tuple.h"

namespace VORM {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Plain integers of at most 18 digits fit in 63 bits.
constexpr std::size_t fast_digits = 18;

// A GNU MP integer that lives for one conversion.
struct Scratch_mpz {
  mpz_t z;
  Scratch_mpz() { mpz_init(z); }
  ~Scratch_mpz() { mpz_clear(z); }
  Scratch_mpz(const Scratch_mpz&) = delete;
  Scratch_mpz& operator=(const Scratch_mpz&) = delete;
};

// numerator / denominator as a read-only GNU MP rational sharing the limbs of the two integers
// (or of the views that spell out inline values); it stays where it was made.
class Rational_view {
 public:
  Rational_view(const Gmpz& numerator, const Gmpz& denominator)
      : num_(numerator), den_(denominator) {
    q_._mp_num = *num_.get();
    q_._mp_den = *den_.get();
  }
  Rational_view(const Rational_view&) = delete;
  Rational_view& operator=(const Rational_view&) = delete;
  const __mpq_struct* get() const { return &q_; }

 private:
  const Mpz_view num_, den_;
  __mpq_struct q_;
};

// IEEE double arithmetic in MPFR: 53 bits, the double's exponent range with subnormals.
class Double_emulation {
 public:
  Double_emulation() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
  }
  ~Double_emulation() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  Double_emulation(const Double_emulation&) = delete;
  Double_emulation& operator=(const Double_emulation&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// "d.ddde±x" with 17 significant digits (trailing zeros dropped), for values outside the double
// range; MPFR's own exponent range holds any value a file can denote.
void append_scientific(std::string& out, const Gmpz& numerator, const Gmpz& denominator) {
  mpfr_t f;
  mpfr_init2(f, 64);
  const Rational_view q(numerator, denominator);
  mpfr_set_q(f, q.get(), MPFR_RNDN);
  mpfr_exp_t exponent = 0;
  char* digits = mpfr_get_str(nullptr, &exponent, 10, 17, f, MPFR_RNDN);
  mpfr_clear(f);
  std::string_view d(digits);
  if (!d.empty() && d.front() == '-') {
    out.push_back('-');
    d.remove_prefix(1);
  }
  while (d.size() > 1 && d.back() == '0') d.remove_suffix(1);
  out.push_back(d.front());
  if (d.size() > 1) {
    out.push_back('.');
    out.append(d.substr(1));
  }
  out.push_back('e');
  out.append(std::to_string(static_cast<long long>(exponent) - 1));
  mpfr_free_str(digits);
}

}  // namespace

bool read_plain_integer(std::string_view t, long long& value) {
  const std::size_t n = t.size();
  std::size_t i = 0;
  const bool negative = i < n && t[i] == '-';
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == n || n - i > fast_digits) return false;
  long long v = 0;
  for (; i < n; ++i) {
    if (!is_digit(t[i])) return false;
    v = v * 10 + (t[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

Decimal_status read_exact_decimal(std::string_view t, Exact_rational& value) {
  if (long long v = 0; read_plain_integer(t, v)) {
    value.numerator = Gmpz(v);
    value.denominator = Four_tuple::one();
    return Decimal_status::exact;
  }
  const std::size_t n = t.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  const std::size_t int_begin = i;
  while (i < n && is_digit(t[i])) ++i;
  const std::size_t int_end = i;

  std::size_t frac_begin = int_end, frac_end = int_end;
  if (i < n && t[i] == '.') {
    frac_begin = ++i;
    while (i < n && is_digit(t[i])) ++i;
    frac_end = i;
  }
  if (int_end == int_begin && frac_end == frac_begin) return Decimal_status::not_a_number;

  long exponent = 0;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) exponent_negative = t[i++] == '-';
    const std::size_t exponent_begin = i;
    for (; i < n && is_digit(t[i]); ++i)
      if (exponent <= max_decimal_exponent) exponent = exponent * 10 + (t[i] - '0');  // saturates
    if (i == exponent_begin) return Decimal_status::not_a_number;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return Decimal_status::not_a_number;
  if (std::labs(exponent) > max_decimal_exponent) return Decimal_status::exponent_too_large;

  // The significant digits m without leading and trailing zeros, and the power of ten they take;
  // up to 18 of them, and a power within 10^18, are machine integers.
  const std::string_view integer_digits = t.substr(int_begin, int_end - int_begin);
  const std::string_view fraction_digits = t.substr(frac_begin, frac_end - frac_begin);
  long long scale = static_cast<long long>(exponent) - static_cast<long long>(fraction_digits.size());
  unsigned long long m = 0;
  std::size_t significant = 0, zeros = 0;  // zeros: after the last non-zero digit so far
  for (std::string_view part : {integer_digits, fraction_digits})
    for (char c : part) {
      if (c == '0') {
        if (significant > 0) ++zeros;
        continue;
      }
      significant += zeros + 1;
      if (significant <= fast_digits) {
        for (; zeros > 0; --zeros) m *= 10;
        m = m * 10 + static_cast<unsigned long long>(c - '0');
      }
      zeros = 0;
    }
  if (significant == 0) {
    value.numerator = Gmpz(0);
    value.denominator = Four_tuple::one();
    return Decimal_status::exact;
  }
  scale += static_cast<long long>(zeros);
  const long long magnitude = scale < 0 ? -scale : scale;
  if (significant + static_cast<std::size_t>(scale > 0 ? scale : 0) <= fast_digits &&
      magnitude <= static_cast<long long>(fast_digits)) {
    unsigned long long power = 1;
    for (long long k = 0; k < magnitude; ++k) power *= 10;
    if (scale >= 0) {
      const long long num = static_cast<long long>(m * power);
      value.numerator = Gmpz(negative ? -num : num);
      value.denominator = Four_tuple::one();
      return Decimal_status::exact;
    }
    const unsigned long long g = std::gcd(m, power);
    const long long num = static_cast<long long>(m / g);
    value.numerator = Gmpz(negative ? -num : num);
    value.denominator = power == g ? Four_tuple::one() : Gmpz(static_cast<long long>(power / g));
    return Decimal_status::exact;
  }
  std::string digits;
  digits.reserve(integer_digits.size() + fraction_digits.size());
  digits.append(integer_digits);
  digits.append(fraction_digits);
  digits.erase(0, digits.find_first_not_of('0'));
  digits.resize(digits.size() - zeros);

  Scratch_mpz num, den;
  mpz_set_str(num.z, digits.c_str(), 10);
  if (negative) mpz_neg(num.z, num.z);
  if (scale >= 0) {
    mpz_ui_pow_ui(den.z, 10, static_cast<unsigned long>(scale));
    mpz_mul(num.z, num.z, den.z);
    mpz_set_ui(den.z, 1);
  } else {
    mpz_ui_pow_ui(den.z, 10, static_cast<unsigned long>(-scale));
    // No factor 10 is left in the numerator, but a factor 2 or 5 may be.
    Scratch_mpz g;
    mpz_gcd(g.z, num.z, den.z);
    mpz_divexact(num.z, num.z, g.z);
    mpz_divexact(den.z, den.z, g.z);
  }
  value.numerator = Gmpz(num.z);
  value.denominator = Gmpz(den.z);
  return Decimal_status::exact;
}

namespace {

// The values of the rationals over their least common denominator (the last entry of `h`).
void over_common_denominator(const Exact_rational* const* c, int n, Gmpz* h) {
  Gmpz common = c[0]->denominator;
  for (int k = 1; k < n; ++k)
    if (!(c[k]->denominator == 1)) common = common / gcd(common, c[k]->denominator) * c[k]->denominator;
  for (int k = 0; k < n; ++k)
    h[k] = c[k]->denominator == 1 ? c[k]->numerator * common : c[k]->numerator * (common / c[k]->denominator);
  h[n] = common;
}

}  // namespace

// With reduced fractions over their least common denominator L, every prime power of L divides
// some denominator fully, and that coordinate's value is not divisible by the prime: x, y, z, L
// have no common factor.
Point_3 exact_point(const Exact_rational& x, const Exact_rational& y, const Exact_rational& z) {
  if (x.is_integer() && y.is_integer() && z.is_integer()) return Point_3(x.numerator, y.numerator, z.numerator);
  const Exact_rational* c[3] = {&x, &y, &z};
  Gmpz h[4];
  over_common_denominator(c, 3, h);
  return Point_3(h[0], h[1], h[2], h[3]);
}

Point_3 exact_point(const Exact_rational& x, const Exact_rational& y, const Exact_rational& z,
                    const Exact_rational& w) {
  if (x.is_integer() && y.is_integer() && z.is_integer() && w.is_integer())
    return reduce_by_gcd(Point_3(x.numerator, y.numerator, z.numerator, w.numerator));
  const Exact_rational* c[4] = {&x, &y, &z, &w};
  Gmpz h[5];
  over_common_denominator(c, 4, h);
  return reduce_by_gcd(Point_3(h[0], h[1], h[2], h[3]));
}

bool exact_rational_of_double(double d, Exact_rational& value) {
  if (!std::isfinite(d)) return false;
  if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
    value.numerator = Gmpz(static_cast<long long>(d));
    value.denominator = Four_tuple::one();
    return true;
  }
  // d = mantissa · 2^exponent with a 53-bit integer mantissa; a non-integer has exponent < 0, and
  // the factors 2 of the mantissa cancel against the denominator.
  int e = 0;
  const double m = std::frexp(d, &e);
  long long mantissa = static_cast<long long>(std::ldexp(m, 53));
  long exponent = static_cast<long>(e) - 53;
  if (exponent < 0) {
    const int zeros = std::countr_zero(static_cast<unsigned long long>(std::llabs(mantissa)));
    const long shift = std::min<long>(zeros, -exponent);
    mantissa >>= shift;
    exponent += shift;
  }
  Scratch_mpz num, den;
  mpz_set_si(num.z, static_cast<long>(mantissa));
  mpz_set_ui(den.z, 1);
  if (exponent >= 0)
    mpz_mul_2exp(num.z, num.z, static_cast<unsigned long>(exponent));
  else
    mpz_mul_2exp(den.z, den.z, static_cast<unsigned long>(-exponent));
  value.numerator = Gmpz(num.z);
  value.denominator = Gmpz(den.z);
  return true;
}

double nearest_double(const Gmpz& numerator, const Gmpz& denominator) {
  if (denominator == 1 && numerator.bit_size() <= 53) return numerator.to_double();
  const Double_emulation ieee;
  mpfr_t f;
  mpfr_init2(f, 53);
  const Rational_view q(numerator, denominator);
  int inexact = mpfr_set_q(f, q.get(), MPFR_RNDN);
  inexact = mpfr_check_range(f, inexact, MPFR_RNDN);
  mpfr_subnormalize(f, inexact, MPFR_RNDN);
  const double d = mpfr_get_d(f, MPFR_RNDN);
  mpfr_clear(f);
  return d;
}

void append_exact_decimal(std::string& out, const Gmpz& numerator, const Gmpz& denominator) {
  if (denominator == 1) {
    out.append(numerator.to_string());
    return;
  }
  if (mpz_divisible_p(numerator.mpz(), denominator.mpz())) {
    out.append((numerator / denominator).to_string());
    return;
  }
  const double d = nearest_double(numerator, denominator);
  if (d == 0 || !std::isfinite(d)) {
    append_scientific(out, numerator, denominator);
    return;
  }
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, d);
  out.append(buffer, r.ptr);
}

}  // namespace VORM
