/*
 * Checks the two conversions of a command word to a number against tables of words and expected
 * values. Both read the longest numeric prefix and give 0 when there is none. Out of range, the
 * integer stops at the limit of int while the double becomes infinite.
 */
#include "tool/Numeric_word.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(Numeric_word, IntegerConversion) {
  const struct {
    const char* word;
    int value;
  } cases[] = {
      {"42", 42},
      {"0", 0},
      {"-0", 0},
      {"+8", 8},
      {" \t\n\v\f\r-17", -17},  // every C-locale blank
      {"12abc", 12},
      {"3.9", 3},
      {"1e3", 1},
      {"0x10", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+-3", 0},
      {"- 3", 0},
      {"\xa0" "5", 0},  // not a C-locale blank
      {"0000000000000000000000012", 12},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999x", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(VORM::word_to_int(c.word), c.value) << '"' << c.word << '"';
}

// Unlike the integer conversion, this one reads exponents and hexadecimal: "+1e2" gives 100 and
// "0x10" gives 16.
TEST(Numeric_word, DoubleConversion) {
  const struct {
    const char* word;
    double value;
  } cases[] = {
      {"90", 90.0},
      {"  -45.5", -45.5},
      {"+1e2", 100.0},
      {"12abc", 12.0},
      {"1,5", 1.0},  // the decimal point is '.', whatever the locale
      {".25", 0.25},
      {"0x10", 16.0},
      {"abc", 0.0},
      {"", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(VORM::word_to_double(c.word), c.value) << '"' << c.word << '"';
  EXPECT_TRUE(std::isinf(VORM::word_to_double("inf")));
  EXPECT_TRUE(std::isinf(VORM::word_to_double("1e999")));
  // NaN compares unequal even to itself, so it can't go in the table.
  EXPECT_TRUE(std::isnan(VORM::word_to_double("nan")));
}

}  // namespace
