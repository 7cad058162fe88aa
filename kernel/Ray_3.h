#pragma once

// Ray_3: the ray from a source point through a second point.

#include <iosfwd>

#include "kernel/Direction_3.h"
#include "kernel/Pair_handle.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Line_3;

class Ray_3 {
 public:
  Ray_3() : h_(Point_3(), Point_3()) {}
  Ray_3(const Point_3& source, const Point_3& second) : h_(source, second) {}
  Ray_3(const Point_3& source, const Direction_3& d) : h_(source, source + d.vector()) {}
  Ray_3(const Point_3& source, const Vector_3& v) : h_(source, source + v) {}

  const Point_3& source() const { return h_.first(); }
  const Point_3& second_point() const { return h_.second(); }
  // point(0) is the source, point(1) the second point.
  const Point_3& point(int i) const { return i == 0 ? source() : second_point(); }

  Vector_3 to_vector() const { return second_point() - source(); }
  Direction_3 direction() const { return Direction_3(to_vector()); }
  // The ray from the same source in the opposite direction.
  Ray_3 opposite() const { return Ray_3(source(), -direction()); }
  Line_3 supporting_line() const;
  bool is_degenerate() const { return source() == second_point(); }
  // q is the source or lies on the ray beyond it.
  bool has_on(const Point_3& q) const;

 private:
  Pair_handle<Point_3, Point_3> h_;
};

// Same source and same direction.
bool operator==(const Ray_3& r, const Ray_3& s);
inline bool operator!=(const Ray_3& r, const Ray_3& s) { return !(r == s); }

std::ostream& operator<<(std::ostream& os, const Ray_3& r);

}  // namespace VORM
