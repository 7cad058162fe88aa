#pragma once

// The viewer's orthographic projection: depth -4 ... 4, and the shorter side of the window spans
// -2 ... 2, so that the model is never distorted whatever the window's shape.

namespace VORM {

struct Projection_box {
  double left, right, bottom, top, near_plane, far_plane;
};

// For a viewport of width x height pixels (a side of 0 counts as 1).
Projection_box orthographic_box(int width, int height);

}  // namespace VORM
