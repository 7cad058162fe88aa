/*
 * Gives pixels the same scale in both directions: 800 x 400 spans -4 ... 4 across and -2 ... 2 up.
 */
#include "viewer/Projection.h"

#include <algorithm>

namespace VORM {

Projection_box orthographic_box(int width, int height) {
  const double w = std::max(width, 1), h = std::max(height, 1);
  if (w > h) return Projection_box{-2 * w / h, 2 * w / h, -2, 2, -4, 4};
  return Projection_box{-2, 2, -2 * h / w, 2 * h / w, -4, 4};
}

}  // namespace VORM
