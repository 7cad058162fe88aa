#include "viewer/Trackball.h"

#include <cmath>
#include <numbers>

namespace VORM {

namespace {

double lift(double x, double y) {
  const double r2 = x * x + y * y;
  return r2 < 0.5 ? std::sqrt(1 - r2) : 0.5 / std::sqrt(r2);
}

}  // namespace

Aff_transformation_C3 trackball_rotation(const Trackball_point& p1, const Trackball_point& p2) {
  if (p1.x == p2.x && p1.y == p2.y) return Aff_transformation_C3();
  const double a = p1.x, b = p1.y, c = p2.x, d = p2.y;
  const double z1 = lift(a, b), z2 = lift(c, d);

  // Axis q1 x q2 and the angle between q1 and q2.
  const double mx = b * z2 - z1 * d, my = z1 * c - z2 * a, mz = a * d - b * c;
  const double lengths = std::sqrt((a * a + b * b + z1 * z1) * (c * c + d * d + z2 * z2));
  double theta = 0;
  if (lengths != 0) {
    const double k = (a * c + b * d + z1 * z2) / lengths;
    theta = k <= -1 ? std::numbers::pi : k >= 1 ? 0.0 : std::acos(k);
  }

  // The unit quaternion (x, y, z, w). A zero axis (parallel lifted points) turns by nothing.
  const double axis = std::sqrt(mx * mx + my * my + mz * mz);
  const double s = axis != 0 ? std::sin(theta / 2) / axis : 0.0;
  const double x = mx * s, y = my * s, z = mz * s, w = axis != 0 ? std::cos(theta / 2) : 1.0;

  return Aff_transformation_C3(w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y),
                               2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x),
                               2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z);
}

}  // namespace VORM
