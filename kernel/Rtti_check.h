#pragma once

// Holders read their contents back by a run-time checked downcast. A build without run-time type
// information cannot do that check; the holders then report it and stop the program.

#include <cstdlib>
#include <iostream>

namespace VORM {

[[noreturn]] inline void report_missing_rtti() {
  std::cerr << "ERROR : YOUR COMPILER MUST SUPPORT RTTI" << std::endl;
  std::abort();
}

#if defined(__GXX_RTTI) || defined(__cpp_rtti) || defined(_CPPRTTI)
#define POLYSTACK_HAS_RTTI 1
#endif

// The checked downcast of a holder representation; null when `r` does not hold a To.
template <class To, class From>
inline const To* checked_downcast(const From* r) {
#ifdef POLYSTACK_HAS_RTTI
  return dynamic_cast<const To*>(r);
#else
  (void)r;
  report_missing_rtti();
#endif
}

}  // namespace VORM
