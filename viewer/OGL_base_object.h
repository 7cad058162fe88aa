#pragma once

// The abstract drawable of the viewer: what the OpenGL widget knows of the thing it shows.
// The widget calls draw() inside its paint handler (a rendering context is current), init() on a
// view reset, toggle() from the options menu and set_style() or set_shaded() from the render menu.

namespace VORM {
namespace OGL {

class OGL_base_object {
 public:
  virtual void draw() = 0;
  virtual void init() = 0;
  virtual void toggle(int switch_index) = 0;
  virtual void set_style(int style) = 0;
  virtual ~OGL_base_object() = default;
  // Shaded drawing lights the facets by their normals; flat drawing (the default) shows the
  // drawing colours as they are. A drawable without facets may ignore it.
  virtual void set_shaded(bool) {}
};

// The ids of the render menu's items.
enum Render_item { render_boundary = 0, render_skeleton = 1, render_shaded = 2, render_flat = 3 };

}  // namespace OGL
}  // namespace VORM
