// The loadnef3 path on arbitrary text: the reader refuses it, or accepts a valid polyhedron whose
// dump reads back and dumps byte-identically.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace VORM;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Nef_polyhedron_3 N(0);
  if (!fuzz::loaded_nef3(text, N)) {
    fuzz::require(N.number_of_vertices() + N.number_of_volumes() + N.number_of_sfaces() == 0,
                  "a refused text leaves items behind");
    return 0;
  }
  fuzz::require_valid_and_round_trip(N);
  return 0;
}
