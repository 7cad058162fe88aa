#pragma once

// The virtual trackball of the viewer: a drag from p1 to p2 (window points scaled so that the
// shorter half side is about 1.2) turns the model as if it sat in a ball under the pointer.
// Each point is lifted onto the ball -- z = sqrt(1 - r^2) inside r^2 < 0.5, the hyperbola
// z = 0.5 / r outside -- and the rotation takes the first lifted point to the second about their
// cross product.

#include "viewer/Aff_transformation_C3.h"

namespace VORM {

struct Trackball_point {
  double x, y;
};

// The rotation of a drag from p1 to p2; the identity when p1 = p2.
Aff_transformation_C3 trackball_rotation(const Trackball_point& p1, const Trackball_point& p2);

}  // namespace VORM
