#pragma once
// A polyhedron value built from local pictures: `add` puts vertices with complete sphere maps into
// the empty structure of a fresh value, and the synthesis completes the complex and initialises the
// value's locator.

#include <functional>

#include "construction/Synthesis.h"
#include "snc/Nef_polyhedron_3.h"

namespace VORM {
namespace test_support {

inline Nef_polyhedron_3 synthesised(const std::function<void(SNC_structure&)>& add) {
  Nef_polyhedron_3 p;
  p.reset_to_empty();
  add(p.snc());
  run_synthesis(p.snc(), p.point_locator());
  return p;
}

}  // namespace test_support
}  // namespace VORM
