/*
 * Cuts the nef3 text into tokens with one character of lookahead. peek() looks and advance()
 * takes, so the character that ends a number stays for the next call. Nothing is put back, so
 * callers must ask for tokens in file order.
 */
#include "io/Nef3_scanner.h"

#include <gmp.h>

namespace VORM {

// A mismatch does not give back what matched before it: on "facts" the label "facets" takes "fac"
// and leaves "ts".
bool Nef3_scanner::match_text(const char* text) {
  if (failed_) return false;
  skip_space();
  for (const char* t = text; *t != '\0'; ++t) {
    if (peek() != static_cast<unsigned char>(*t)) return false;
    advance();
  }
  return true;
}

void Nef3_scanner::skip_word() {
  if (failed_) return;
  skip_space();
  int c = peek();
  if (c == eof) {
    failed_ = true;
    return;
  }
  while (c != eof && !is_space(c)) {
    advance();
    c = peek();
  }
}

bool Nef3_scanner::read_integer(std::int64_t& value) {
  if (failed_) return false;
  skip_space();
  bool negative = false;
  int c = peek();
  if (c == '-' || c == '+') {
    negative = c == '-';
    advance();
    c = peek();
  }
  if (!is_digit(c)) {
    failed_ = true;
    return false;
  }
  // Accumulate the magnitude as unsigned; the bound admits the magnitude of INT64_MIN.
  const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
  std::uint64_t magnitude = 0;
  while (is_digit(c)) {
    const unsigned d = unsigned(c - '0');
    // Tested before multiplying, since the product could wrap. For a positive value and digit 8,
    // (limit - 8) / 10 is 922337203685477579, so a magnitude of 922337203685477580 is refused;
    // digit 7 lets it through.
    if (magnitude > (limit - d) / 10) {
      failed_ = true;
      return false;
    }
    magnitude = magnitude * 10 + d;
    advance();
    c = peek();
  }
  // The magnitude of INT64_MIN does not fit a signed 64-bit integer, so it cannot be negated like
  // the others.
  if (negative)
    value = magnitude == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -std::int64_t(magnitude);
  else
    value = std::int64_t(magnitude);
  return true;
}

bool Nef3_scanner::read_gmpz(Gmpz& value) {
  if (failed_) return false;
  skip_space();
  bool negative = false;
  if (peek() == '-') {
    negative = true;
    advance();
    skip_space();
  }
  int c = peek();
  if (!is_digit(c)) {
    failed_ = true;
    return false;
  }
  // Short numbers (the common case) go through a machine integer; long ones through GMP.
  long long small = 0;
  int count = 0;
  digits_.clear();
  while (is_digit(c)) {
    // Eighteen digits fit a long long; the nineteenth moves the value gathered so far into
    // digits_.
    if (count < 18) {
      small = small * 10 + (c - '0');
    } else {
      if (count == 18) digits_ = std::to_string(small);
      digits_.push_back(static_cast<char>(c));
    }
    ++count;
    advance();
    c = peek();
  }
  if (count <= 18) {
    value = Gmpz(negative ? -small : small);
    return true;
  }
  mpz_t z;
  mpz_init(z);
  mpz_set_str(z, digits_.c_str(), 10);
  if (negative) mpz_neg(z, z);
  value = Gmpz(static_cast<const __mpz_struct*>(z));
  mpz_clear(z);
  return true;
}

bool Nef3_scanner::read_mark(bool& mark) {
  std::int64_t m = 0;
  if (!read_integer(m)) return false;
  if (m != 0 && m != 1) {
    failed_ = true;
    return false;
  }
  mark = m == 1;
  return true;
}

bool Nef3_scanner::next_list_index(std::int64_t& index) {
  if (failed_) return false;
  skip_space();
  const int c = peek();
  if (c == eof) {
    failed_ = true;
    return false;
  }
  // For "3 7 , 12" the calls give 3, 7 and false, leaving 12. False can also mean failure, which
  // only failed() tells apart.
  if (is_digit(c)) return read_integer(index);
  advance();
  return false;
}

}  // namespace VORM
