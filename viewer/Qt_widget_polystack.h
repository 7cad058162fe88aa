#pragma once

// Qt_widget_polystack: the viewer window of one Nef polyhedron. It converts the polyhedron once
// into its drawing model (OGL::Polyhedron), which it owns, opens at 600 x 600 with zoom 0.5, and
// fills the main menu: Control (Reset 4, Rotate 0, Scale 1, Translate in XY 2), Render
// (Boundary 0, Skeleton 1), Options (Toggle Axes 0), Toggle Fullscreen, Quit.

#include <cstddef>
#include <ostream>

#include "snc/Nef_polyhedron_3.h"
#include "viewer/OGL_polyhedron.h"
#include "viewer/Qt_widget_OpenGL.h"

class QMenu;

namespace VORM {

class Qt_widget_polystack : public Qt_widget_OpenGL {
  Q_OBJECT

 public:
  explicit Qt_widget_polystack(const Nef_polyhedron_3& N);
  // Destroys the drawing model with its display lists.
  ~Qt_widget_polystack() override;

  const OGL::Polyhedron& model() const { return *model_; }
  // Facets left out of the drawing because the tessellator rejected them.
  std::size_t tessellation_failures() const { return model_->tessellation_failures(); }
  // Where tessellation errors are written (the standard error stream unless set).
  void set_error_stream(std::ostream& err) { model_->set_error_stream(err); }

 private:
  OGL::Polyhedron* model_;
  QMenu* control_menu_;
  QMenu* render_menu_;
  QMenu* options_menu_;
};

}  // namespace VORM
