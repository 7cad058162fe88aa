#include "viewer/View_state.h"

#include <algorithm>
#include <cmath>

#include "viewer/Trackball.h"

namespace VORM {

View_state::View_state(int w, int h, double z) : zoom(z), initial_zoom(z) { resize(w, h); }

void View_state::resize(int w, int h) {
  width = w;
  height = h;
  half_size = std::min(w, h) / 2;
  // Half the window height multiplies the zoom by 4. A window of no height keeps the last rate.
  if (h > 0) zoom_rate = std::log(4.0) / (h / 2.0);
}

bool View_state::press(int x, int y, const Mouse_buttons& buttons) {
  last_x = x;
  last_y = y;
  drag_mode = 0;
  if (buttons.left) drag_mode = buttons.shift ? 1 : menu_mode;
  if (buttons.middle) drag_mode = buttons.shift ? 3 : 2;
  return buttons.right;
}

void View_state::move(int x, int y) {
  const int cx = width / 2, cy = height / 2;
  const double s = half_size;
  // A window smaller than 2 pixels has no scale for a drag; the move only updates the position.
  if (s > 0) {
    switch (drag_mode) {
      case 0: {
        const Trackball_point p1{1.2 * (last_x - cx) / s, -1.2 * (last_y - cy) / s};
        const Trackball_point p2{1.2 * (x - cx) / s, -1.2 * (y - cy) / s};
        rotation = trackball_rotation(p1, p2) * rotation;
        break;
      }
      case 1:
        zoom *= std::exp(((x - last_x) + (last_y - y)) * zoom_rate);
        break;
      case 2:
        translation[0] += 2 * (x - last_x) / s;
        translation[1] -= 2 * (y - last_y) / s;
        break;
      case 3:
        translation[2] += 2 * ((x - last_x) + (last_y - y)) / s;
        break;
      default:
        break;
    }
  }
  last_x = x;
  last_y = y;
}

void View_state::reset() {
  translation[0] = translation[1] = translation[2] = 0;
  zoom = initial_zoom;
  rotation = Aff_transformation_C3();
  menu_mode = 0;
}

}  // namespace VORM
