#pragma once

// Qt_widget_OpenGL: the general viewer window. A top-level OpenGL widget that shows one drawable
// (OGL_base_object) under an orthographic projection and lets the user rotate, zoom and move it
// with the mouse (see View_state); the right button pops up the main menu, which a derived widget
// fills. The drawable is owned by the derived widget.

#include <QGLWidget>

#include "viewer/OGL_base_object.h"
#include "viewer/View_state.h"

class QMenu;
class QMouseEvent;

namespace VORM {

class Qt_widget_OpenGL : public QGLWidget {
  Q_OBJECT

 public:
  Qt_widget_OpenGL(int width, int height, double zoom);
  ~Qt_widget_OpenGL() override;

  const View_state& view() const { return view_; }
  bool is_fullscreen() const { return fullscreen_; }

 protected slots:
  // Id 4: Reset (view and drawable); any other id: the left button's drag mode.
  void slotControlMenu(int id);
  // The drawable's style: 0 shows facets, edges and points, 1 edges and points; 2 (Shaded) lights
  // the facets, 3 (Flat) shows their colours unlit again.
  void slotRenderMenu(int id);
  // Flips the drawable's switch `id` (0: the axes).
  void slotOptionsMenu(int id);
  void slotFullscreen();
  // Kept for the menu's sake: the projection is always orthographic.
  void slotPerspective();

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  OGL::OGL_base_object* object = nullptr;
  QMenu* main_menu;

 private:
  View_state view_;
  bool fullscreen_ = false;
  bool perspective_ = false;
};

}  // namespace VORM
