#pragma once

// What the fuzz targets share: reading a text as loadnef3 does, dumping as dump does, and a check
// that aborts (so the fuzzer keeps the input) with a line saying what broke.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "io/Nef3_reader.h"
#include "io/Nef3_writer.h"
#include "snc/Nef_polyhedron_3.h"

namespace VORM::fuzz {

[[noreturn]] inline void fault(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void require(bool condition, const char* what) {
  if (!condition) fault(what);
}

// The top as `dump` writes it (the complex takes its canonical form in place).
inline std::string dumped(Nef_polyhedron_3& N) {
  std::ostringstream out;
  write_nef3(out, N.snc(), true);
  return out.str();
}

// The loadnef3 path on a text: a fresh empty polyhedron filled by the reader; false when refused.
inline bool loaded_nef3(const std::string& text, Nef_polyhedron_3& N) {
  std::istringstream in(text);
  return read_nef3(in, N) && !in.fail() && !in.bad();
}

// A polyhedron the program made or accepted: valid, and its dump reads back into a polyhedron
// whose dump is the same text.
inline void require_valid_and_round_trip(Nef_polyhedron_3& N) {
  require(N.is_valid(false, 0), "a polyhedron that is not valid");
  const std::string text = dumped(N);
  Nef_polyhedron_3 again(0);
  require(loaded_nef3(text, again), "its dump is refused by the reader");
  require(again.is_valid(false, 0), "its dump reads back into a polyhedron that is not valid");
  require(dumped(again) == text, "its dump, read back, dumps differently");
}

}  // namespace VORM::fuzz
