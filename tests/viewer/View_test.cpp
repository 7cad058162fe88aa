// The viewer's double-precision interaction: the trackball, the projection box and the view
// state's response to presses and drags, all without a window.

#include <gtest/gtest.h>

#include <cmath>

#include "viewer/Projection.h"
#include "viewer/Trackball.h"
#include "viewer/View_state.h"

namespace VORM {
namespace {

void expect_identity(const Aff_transformation_C3& r, double tolerance) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(r.m(i, j), i == j ? 1.0 : 0.0, tolerance) << i << "," << j;
}

struct Vec {
  double x, y, z;
};
Vec apply(const Aff_transformation_C3& r, const Vec& p) {
  return {r.m(0, 0) * p.x + r.m(0, 1) * p.y + r.m(0, 2) * p.z + r.m(0, 3),
          r.m(1, 0) * p.x + r.m(1, 1) * p.y + r.m(1, 2) * p.z + r.m(1, 3),
          r.m(2, 0) * p.x + r.m(2, 1) * p.y + r.m(2, 2) * p.z + r.m(2, 3)};
}
// The point lifted onto the trackball, scaled to unit length.
Vec lifted_unit(double x, double y) {
  const double r2 = x * x + y * y;
  const double z = r2 < 0.5 ? std::sqrt(1 - r2) : 0.5 / std::sqrt(r2);
  const double n = std::sqrt(r2 + z * z);
  return {x / n, y / n, z / n};
}

TEST(Trackball, EqualPointsGiveTheIdentity) {
  expect_identity(trackball_rotation({0.3, -0.2}, {0.3, -0.2}), 0);
  expect_identity(trackball_rotation({0, 0}, {0, 0}), 0);
}

TEST(Trackball, RotationIsOrthonormalAndTakesTheFirstLiftedPointToTheSecond) {
  struct Case {
    const char* name;
    Trackball_point p1, p2;
  };
  const Case cases[] = {
      {"both on the sphere part", {0, 0}, {0.5, 0}},
      {"sphere to hyperbola", {0.1, 0.2}, {0.9, -0.4}},
      {"both on the hyperbola", {-1.2, 0.3}, {1.1, 0.8}},
      {"opposite sides far out", {-1.2, 0}, {1.2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Aff_transformation_C3 r = trackball_rotation(c.p1, c.p2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(r.m(i, 3), 0.0);
      for (int j = 0; j < 3; ++j) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += r.m(i, k) * r.m(j, k);
        EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
      }
    }
    const Vec q1 = lifted_unit(c.p1.x, c.p1.y), q2 = lifted_unit(c.p2.x, c.p2.y);
    const Vec image = apply(r, q1);
    EXPECT_NEAR(image.x, q2.x, 1e-12);
    EXPECT_NEAR(image.y, q2.y, 1e-12);
    EXPECT_NEAR(image.z, q2.z, 1e-12);
  }
}

TEST(Aff_transformation_C3, ComposesRightToLeftAndHandsOpenGLItsColumns) {
  const Aff_transformation_C3 a(0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7);  // quarter turn about z, then shift
  const Aff_transformation_C3 b(2, 0, 0, 0, 2, 0, 0, 0, 2);            // doubling
  const Vec p = apply(a * b, {1, 0, 0});                               // doubled first: (2, 0, 0)
  EXPECT_EQ(p.x, 5.0);
  EXPECT_EQ(p.y, 8.0);
  EXPECT_EQ(p.z, 7.0);
  double m[16];
  a.column_major(m);
  const double expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(Projection, ShorterSideSpansMinusTwoToTwoWithoutDistortion) {
  struct Case {
    int w, h;
    double left, right, bottom, top;
  };
  const Case cases[] = {
      {600, 600, -2, 2, -2, 2},
      {800, 600, -8.0 / 3, 8.0 / 3, -2, 2},
      {600, 800, -2, 2, -8.0 / 3, 8.0 / 3},
      {300, 0, -600, 600, -2, 2},  // a side of 0 counts as 1: no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const Projection_box b = orthographic_box(c.w, c.h);
    EXPECT_DOUBLE_EQ(b.left, c.left);
    EXPECT_DOUBLE_EQ(b.right, c.right);
    EXPECT_DOUBLE_EQ(b.bottom, c.bottom);
    EXPECT_DOUBLE_EQ(b.top, c.top);
    EXPECT_EQ(b.near_plane, -4);
    EXPECT_EQ(b.far_plane, 4);
  }
}

// A view of a 600 x 600 window, as the viewer opens it.
View_state opened_view() {
  View_state v(600, 600, 0.5);
  v.resize(600, 600);
  return v;
}

TEST(View_state, DragFromTheCentreToTheRightAndBackIsTheIdentity) {
  View_state v = opened_view();
  EXPECT_EQ(v.half_size, 300);
  EXPECT_FALSE(v.press(300, 300, Mouse_buttons{true, false, false, false}));
  EXPECT_EQ(v.drag_mode, 0);
  v.move(550, 300);  // s / 1.2 = 250 pixels
  // The model follows the pointer: the point nearest the viewer moves to the right.
  const Vec front = apply(v.rotation, {0, 0, 1});
  EXPECT_GT(front.x, 0.5);
  EXPECT_NEAR(front.y, 0, 1e-12);
  v.move(300, 300);
  expect_identity(v.rotation, 1e-12);
  // Many small steps there and back: still the identity up to rounding.
  for (int x = 301; x <= 550; ++x) v.move(x, 300);
  for (int x = 549; x >= 300; --x) v.move(x, 300);
  expect_identity(v.rotation, 1e-9);
}

TEST(View_state, ButtonsModifiersAndMenuModeChooseTheDrag) {
  const Mouse_buttons left{true, false, false, false}, shift_left{true, false, false, true},
      middle{false, true, false, false}, shift_middle{false, true, false, true},
      left_and_middle{true, true, false, false};
  struct Case {
    const char* name;
    int menu_mode;
    Mouse_buttons buttons;
    int drag_mode;
  };
  const Case cases[] = {
      {"left rotates by default", 0, left, 0},
      {"left after Scale zooms", 1, left, 1},
      {"left after Translate in XY moves", 2, left, 2},
      {"Shift with left zooms whatever the menu says", 2, shift_left, 1},
      {"middle moves in the view plane", 1, middle, 2},
      {"Shift with middle moves in depth", 0, shift_middle, 3},
      {"middle wins over left", 1, left_and_middle, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View_state v = opened_view();
    v.menu_mode = c.menu_mode;
    v.press(100, 200, c.buttons);
    EXPECT_EQ(v.drag_mode, c.drag_mode);
    EXPECT_EQ(v.last_x, 100);
    EXPECT_EQ(v.last_y, 200);
  }
  View_state v = opened_view();
  EXPECT_TRUE(v.press(5, 5, Mouse_buttons{false, false, true, false})) << "right pops up the menu";
}

TEST(View_state, DragsZoomAndMove) {
  // Zoom: moving right or up enlarges; half the window height multiplies by 4.
  View_state v = opened_view();
  v.press(300, 300, Mouse_buttons{true, false, false, true});
  v.move(450, 150);  // 150 right + 150 up = 300 = h / 2
  EXPECT_NEAR(v.zoom, 0.5 * 4, 1e-12);
  v.move(450, 300);  // 150 down: back by a factor 2
  EXPECT_NEAR(v.zoom, 0.5 * 2, 1e-12);
  EXPECT_EQ(v.rotation.m(0, 1), 0.0);

  // Move in the view plane: 2 / s per pixel, y upwards.
  v = opened_view();
  v.press(300, 300, Mouse_buttons{false, true, false, false});
  v.move(450, 375);
  EXPECT_DOUBLE_EQ(v.translation[0], 1.0);
  EXPECT_DOUBLE_EQ(v.translation[1], -0.5);
  EXPECT_EQ(v.translation[2], 0.0);

  // Move in depth: right and up both move forward.
  v = opened_view();
  v.press(300, 300, Mouse_buttons{false, true, false, true});
  v.move(330, 270);
  EXPECT_DOUBLE_EQ(v.translation[2], 2.0 * 60 / 300);
  EXPECT_EQ(v.translation[0], 0.0);
}

TEST(View_state, ResetRestoresTheViewAndTheLeftButtonRotatesAgain) {
  View_state v = opened_view();
  v.menu_mode = 2;  // Translate in XY
  v.press(300, 300, Mouse_buttons{true, false, false, false});
  v.move(360, 300);
  v.press(300, 300, Mouse_buttons{true, false, false, true});
  v.move(400, 300);
  v.press(300, 300, Mouse_buttons{true, false, false, false});
  v.menu_mode = 0;
  v.move(300, 400);  // rotate
  ASSERT_NE(v.translation[0], 0.0);
  ASSERT_NE(v.zoom, 0.5);
  v.menu_mode = 2;

  v.reset();
  EXPECT_EQ(v.translation[0], 0.0);
  EXPECT_EQ(v.translation[1], 0.0);
  EXPECT_EQ(v.translation[2], 0.0);
  EXPECT_EQ(v.zoom, 0.5);
  expect_identity(v.rotation, 0);
  v.press(300, 300, Mouse_buttons{true, false, false, false});
  EXPECT_EQ(v.drag_mode, 0);
  v.move(350, 300);
  EXPECT_EQ(v.translation[0], 0.0);
  EXPECT_NE(v.rotation.m(0, 0), 1.0);
}

TEST(View_state, TinyWindowDragsChangeNothing) {
  // A window of one pixel has no half size: the drags keep the view finite.
  View_state v(1, 1, 0.5);
  v.resize(1, 1);
  v.press(0, 0, Mouse_buttons{true, false, false, false});
  v.move(1, 1);
  expect_identity(v.rotation, 0);
  v.press(0, 0, Mouse_buttons{false, true, false, false});
  v.move(1, 1);
  EXPECT_EQ(v.translation[0], 0.0);
  EXPECT_EQ(v.last_x, 1);
}

}  // namespace
}  // namespace VORM
