/*
 * Builds the drawing model and the menus, and ties the menus to the slots of the base widget. Each
 * item of a submenu carries its id as data, and one handler per submenu reads it back and passes
 * it on, so the ids must match what the slots expect. Converting the model needs no OpenGL
 * context; its lists wait for the first paint.
 */
#include "viewer/Qt_widget_polystack.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace VORM {

namespace {

// An item whose activation reports `id` through the menu's triggered signal.
void add_item(QMenu* menu, const char* text, int id) {
  QAction* action = menu->addAction(QString::fromLatin1(text));
  action->setData(id);
}

}  // namespace

Qt_widget_polystack::Qt_widget_polystack(const Nef_polyhedron_3& N)
    : Qt_widget_OpenGL(600, 600, 0.5),
      model_(new OGL::Polyhedron),
      control_menu_(new QMenu(this)),
      render_menu_(new QMenu(this)),
      options_menu_(new QMenu(this)) {
  OGL::add_polyhedron(N, *model_);
  object = model_;
  resize(600, 600);

  add_item(control_menu_, "Reset", 4);
  add_item(control_menu_, "Rotate", 0);
  add_item(control_menu_, "Scale", 1);
  add_item(control_menu_, "Translate in XY", 2);
  connect(control_menu_, &QMenu::triggered, this,
          [this](QAction* a) { slotControlMenu(a->data().toInt()); });

  add_item(render_menu_, "Boundary", 0);
  add_item(render_menu_, "Skeleton", 1);
  add_item(render_menu_, "Shaded", OGL::render_shaded);
  add_item(render_menu_, "Flat", OGL::render_flat);
  connect(render_menu_, &QMenu::triggered, this,
          [this](QAction* a) { slotRenderMenu(a->data().toInt()); });

  add_item(options_menu_, "Toggle Axes", 0);
  connect(options_menu_, &QMenu::triggered, this,
          [this](QAction* a) { slotOptionsMenu(a->data().toInt()); });

  control_menu_->setTitle(QStringLiteral("&Control"));
  render_menu_->setTitle(QStringLiteral("&Render"));
  options_menu_->setTitle(QStringLiteral("&Options"));
  main_menu->addMenu(control_menu_);
  main_menu->addMenu(render_menu_);
  main_menu->addMenu(options_menu_);
  main_menu->addAction(QStringLiteral("&Toggle Fullscreen"), this, [this] { slotFullscreen(); });
  // Quitting ends the event loop; show_viewer then reads the failure count and deletes the widget.
  main_menu->addAction(QStringLiteral("&Quit"), QCoreApplication::instance(), &QCoreApplication::quit);
}

Qt_widget_polystack::~Qt_widget_polystack() {
  // Cleared first, so the base widget no longer holds a pointer to a model that is about to go.
  object = nullptr;
  // The display lists belong to this widget's context.
  makeCurrent();
  // Deleted in this body because the base destructor, which runs afterwards, takes the context
  // with it.
  delete model_;
  doneCurrent();
}

}  // namespace VORM
