#pragma once

// Modifier_base: the one way to fill or change a polyhedral surface. A modifier is applied to the
// surface's halfedge data structure (Polyhedron_3::delegate); the OFF reader and the conversion from
// a Nef polyhedron are modifiers.

#include "surface/HalfedgeDS_default.h"

namespace VORM {

class Modifier_base {
 public:
  virtual void operator()(HalfedgeDS_default& hds) = 0;
  virtual ~Modifier_base() = default;
};

}  // namespace VORM
