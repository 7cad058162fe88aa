/*
 * Passes Qt's events to the view state and paints from it. Menu choices and drags change state and
 * ask for a repaint with update(); Qt then calls paintGL, which applies the view's movement,
 * rotation and zoom and lets the drawable draw itself. Until a derived widget sets object, nothing
 * is drawn and the menu slots skip the drawable.
 */
#include "viewer/Qt_widget_OpenGL.h"

#include <GL/gl.h>

#include <QMenu>
#include <QMouseEvent>

#include "viewer/Projection.h"

namespace VORM {

Qt_widget_OpenGL::Qt_widget_OpenGL(int width, int height, double zoom)
    : QGLWidget(static_cast<QWidget*>(nullptr)), main_menu(new QMenu(this)), view_(width, height, zoom) {}

Qt_widget_OpenGL::~Qt_widget_OpenGL() = default;

void Qt_widget_OpenGL::slotControlMenu(int id) {
  if (id != 4) {
    view_.menu_mode = id;
    return;
  }
  view_.reset();
  if (object != nullptr) {
    // A slot runs outside the paint handler, and init() may create display lists, which needs this
    // widget's context.
    makeCurrent();
    object->init();
  }
  update();
}

void Qt_widget_OpenGL::slotRenderMenu(int id) {
  if (object != nullptr) {
    if (id == OGL::render_shaded || id == OGL::render_flat)
      object->set_shaded(id == OGL::render_shaded);
    else
      object->set_style(id);
  }
  update();
}

void Qt_widget_OpenGL::slotOptionsMenu(int id) {
  if (object != nullptr) object->toggle(id);
  update();
}

void Qt_widget_OpenGL::slotFullscreen() {
  if (fullscreen_)
    showNormal();
  else
    showFullScreen();
  fullscreen_ = !fullscreen_;
}

void Qt_widget_OpenGL::slotPerspective() { perspective_ = !perspective_; }

void Qt_widget_OpenGL::initializeGL() {
  const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
  const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
  const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat shininess[] = {100.0f};
  const GLfloat light_position[] = {4.0f, 4.0f, 10.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  // The position is transformed by the modelview matrix of this moment, before any view rotation,
  // so the light stays put while the model turns.
  glLightfv(GL_LIGHT0, GL_POSITION, light_position);
  // Lighting itself stays off: the drawing colours show as they are.
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_AUTO_NORMAL);
  // The zoom and the model's own scale also change the length of the normals; this brings them
  // back to 1 for lighting.
  glEnable(GL_NORMALIZE);
}

void Qt_widget_OpenGL::resizeGL(int width, int height) {
  view_.resize(width, height);
  glViewport(0, 0, width, height);
  const Projection_box box = orthographic_box(width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(box.left, box.right, box.bottom, box.top, box.near_plane, box.far_plane);
  // paintGL multiplies onto the current matrix without choosing one, so the modelview matrix must
  // stay selected.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Qt_widget_OpenGL::paintGL() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  // Given first, so it acts last on the points: a move is in view units whatever the rotation and
  // zoom.
  glTranslated(view_.translation[0], view_.translation[1], view_.translation[2]);
  double matrix[16];
  view_.rotation.column_major(matrix);
  glMultMatrixd(matrix);
  glScaled(view_.zoom, view_.zoom, view_.zoom);
  if (object != nullptr) object->draw();
  glPopMatrix();
}

void Qt_widget_OpenGL::mousePressEvent(QMouseEvent* event) {
  Mouse_buttons buttons;
  buttons.left = (event->buttons() & Qt::LeftButton) != 0;
  buttons.middle = (event->buttons() & Qt::MiddleButton) != 0;
  buttons.right = (event->buttons() & Qt::RightButton) != 0;
  buttons.shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (view_.press(event->x(), event->y(), buttons)) main_menu->popup(event->globalPos());
}

void Qt_widget_OpenGL::mouseMoveEvent(QMouseEvent* event) {
  view_.move(event->x(), event->y());
  update();
}

}  // namespace VORM
