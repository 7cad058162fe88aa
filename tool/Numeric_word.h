#pragma once
// Numeric parameters of the command words.
//
// word_to_int reads like atoi without its undefined behaviour: leading blanks (the C locale's white
// space: space, \t, \n, \v, \f, \r), an optional sign, decimal digits; it stops at the first other
// character, gives 0 when no digit follows, and saturates at INT_MAX / INT_MIN beyond the int range.
// word_to_double reads like atof (strtod) in the C locale, whatever the process locale is.

namespace VORM {

int word_to_int(const char* word);
double word_to_double(const char* word);

}  // namespace VORM
