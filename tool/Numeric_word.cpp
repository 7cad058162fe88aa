/*
 * Reads numbers out of command words without any error result: integers are accumulated digit by
 * digit, doubles go to the C library under a fixed locale.
 */
#include "tool/Numeric_word.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace VORM {

namespace {

bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t c_locale() {
  // Created on the first call and kept for the whole run; null if newlocale fails, which the
  // caller checks.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

int word_to_int(const char* word) {
  const char* p = word;
  while (is_c_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  // Accumulate the magnitude, clamped just past the range so it can never overflow.
  constexpr long long limit = static_cast<long long>(INT_MAX) + 1;  // |INT_MIN|
  long long magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    // With 32-bit int, 9999999999 sticks at 2147483648 and becomes INT_MAX, or INT_MIN after a
    // minus sign.
    if (magnitude > limit) magnitude = limit;
  }
  if (negative) return magnitude >= limit ? INT_MIN : static_cast<int>(-magnitude);
  return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

double word_to_double(const char* word) {
  locale_t locale = c_locale();
  if (locale == static_cast<locale_t>(nullptr)) return std::strtod(word, nullptr);
  return strtod_l(word, nullptr, locale);
}

}  // namespace VORM
