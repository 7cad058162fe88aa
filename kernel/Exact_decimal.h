#pragma once

// Exact values of decimal number tokens, and decimal text that gives them back.
//
// A token is read as the exact rational it denotes, never through a double:
//   [+|-] ( digits [ . [digits] ] | . digits ) [ (e|E) [+|-] digits ]
// "12345678901234567890123" is that integer, "-1.25e-3" is -1/800, "7E2" is 700, "-0" is 0.
// Everything else is refused: words such as nan and inf, hexadecimal (0x10), stray characters,
// and exponents beyond ±max_decimal_exponent (1e999999999 would otherwise expand into an integer
// of a billion digits from ten characters of input). Digits written out in full have no limit:
// their cost is bounded by the length of the input.
//
// Values are Exact_rational: numerator over a positive denominator, in lowest terms. Tokens that
// are plain integers of at most 18 digits take a fast path without any GNU MP parsing.

#include <string>
#include <string_view>

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"

namespace VORM {

// Written exponents up to this magnitude are accepted; every finite double lies far inside
// (decimal exponents from -324 to 308).
constexpr long max_decimal_exponent = 400;

struct Exact_rational {
  Gmpz numerator;
  Gmpz denominator = Gmpz(1);  // positive; gcd with the numerator is 1

  bool is_integer() const { return denominator == 1; }
};

enum class Decimal_status {
  exact,               // the value was read
  not_a_number,        // the token is not a decimal number
  exponent_too_large,  // a decimal number whose exponent is beyond max_decimal_exponent
};

// A plain integer token: optional sign and 1 to 18 digits (so that it fits in 64 bits). False,
// with `value` unchanged, for anything else.
bool read_plain_integer(std::string_view token, long long& value);

// The exact value of the whole token; `value` is unchanged unless the status is exact.
Decimal_status read_exact_decimal(std::string_view token, Exact_rational& value);

// The point with Cartesian coordinates x, y, z: the least common denominator becomes the weight,
// so the homogeneous values are in lowest terms.
Point_3 exact_point(const Exact_rational& x, const Exact_rational& y, const Exact_rational& z);
// The point with homogeneous coordinates x, y, z, w (w not zero), in lowest terms with w > 0.
Point_3 exact_point(const Exact_rational& x, const Exact_rational& y, const Exact_rational& z,
                    const Exact_rational& w);

// The exact value of a finite double (a dyadic fraction); false, with `value` unchanged, for an
// infinity or a NaN.
bool exact_rational_of_double(double d, Exact_rational& value);

// The double nearest to numerator/denominator (denominator positive), ties to even, with the
// subnormal range of IEEE doubles; beyond the range an infinity of the value's sign.
double nearest_double(const Gmpz& numerator, const Gmpz& denominator);

// Appends the text of numerator/denominator (denominator positive) that loses nothing a double
// can hold: all digits of the integer when the denominator divides the numerator, otherwise the
// shortest decimal that reads back as the nearest double ("0.5", "0.3333333333333333", "1e-05").
// A value whose nearest double would be zero or infinite is written with 17 significant digits
// and its exponent instead, so that no non-zero or finite value turns into one that is not.
void append_exact_decimal(std::string& out, const Gmpz& numerator, const Gmpz& denominator);

}  // namespace VORM
