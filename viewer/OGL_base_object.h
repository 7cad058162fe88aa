#pragma once

// The abstract drawable of the viewer: what the OpenGL widget knows of the thing it shows.
// The widget calls draw() inside its paint handler (a rendering context is current), init() on a
// view reset, toggle() from the options menu and set_style() from the render menu.

namespace VORM {
namespace OGL {

class OGL_base_object {
 public:
  virtual void draw() = 0;
  virtual void init() = 0;
  virtual void toggle(int switch_index) = 0;
  virtual void set_style(int style) = 0;
  virtual ~OGL_base_object() = default;
};

}  // namespace OGL
}  // namespace VORM
