// The loadoff path on arbitrary bytes (OFF text or binary): the reader refuses them, the surface
// is refused as the boundary of a solid, or the solid is valid and its dump reads back and dumps
// byte-identically.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "construction/Nef_from_surface.h"
#include "fuzz/Fuzz_checks.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_scan_OFF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace VORM;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Polyhedron_3 P;
  in >> P;
  if (in.fail() || in.bad()) return 0;
  Nef_polyhedron_3 N;
  Surface_check check;
  // The construction's diagnostics are part of the path; they go nowhere here.
  std::ostringstream diagnostics;
  if (!make_nef_from_surface(P, N, check, diagnostics)) {
    fuzz::require(!check.ok(), "a refused surface without a reason");
    return 0;
  }
  fuzz::require(check.ok(), "an accepted surface with a defect");
  fuzz::require_valid_and_round_trip(N);
  return 0;
}
