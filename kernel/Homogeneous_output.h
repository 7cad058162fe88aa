#pragma once

// Writes the values of a kernel object by the stream's mode: plain "v0 v1 ...", binary the decimal
// numbers one after the other, annotated (and any other mode) "Name(v0, v1, ...)".

#include <ostream>

#include "kernel/Gmpz.h"
#include "kernel/Stream_mode.h"

namespace VORM {

inline std::ostream& write_by_mode(std::ostream& os, const char* name, const Gmpz* const* values,
                                   int n) {
  switch (get_mode(os)) {
    case plain:
      for (int i = 0; i < n; ++i) {
        if (i > 0) os << ' ';
        os << *values[i];
      }
      break;
    case binary:
      for (int i = 0; i < n; ++i) os << *values[i];
      break;
    default:
      os << name << '(';
      for (int i = 0; i < n; ++i) {
        if (i > 0) os << ", ";
        os << *values[i];
      }
      os << ')';
      break;
  }
  return os;
}

}  // namespace VORM
