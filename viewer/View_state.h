#pragma once

// The view state of the OpenGL viewer and its mouse interaction, apart from any window: the widget
// feeds it the toolkit's events and draws with what it holds.
//
// Drag modes: 0 rotate (virtual trackball), 1 zoom, 2 move in the view plane, 3 move in depth.
// The left button drags in the mode chosen in the control menu (menu_mode), or zooms with Shift;
// the middle button moves in the view plane, or in depth with Shift, and wins over the left.

#include "viewer/Aff_transformation_C3.h"

namespace VORM {

struct Mouse_buttons {
  bool left = false;
  bool middle = false;
  bool right = false;
  bool shift = false;
};

class View_state {
 public:
  View_state(int width, int height, double zoom);

  // A new viewport: sizes, half size and zoom rate.
  void resize(int width, int height);
  // A button went down at (x, y); `buttons` are those held after the press. Returns true when
  // the main menu is to pop up (the right button is held).
  bool press(int x, int y, const Mouse_buttons& buttons);
  // The pointer moved to (x, y) with a button held: drags in the current mode.
  void move(int x, int y);
  // Translation, zoom and rotation as at the start; the left button rotates again.
  void reset();

  int width = 0, height = 0;
  int half_size = 0;  // min(width, height) / 2
  int last_x = 0, last_y = 0;
  int drag_mode = 0;
  int menu_mode = 0;
  double translation[3] = {0, 0, 0};
  double zoom;
  double initial_zoom;
  double zoom_rate = 0;  // ln 4 per half window height
  Aff_transformation_C3 rotation;
};

}  // namespace VORM
