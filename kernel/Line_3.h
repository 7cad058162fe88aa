#pragma once

// Line_3: an oriented line, given by a point on it and its direction.

#include <iosfwd>

#include "kernel/Direction_3.h"
#include "kernel/Pair_handle.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Segment_3;
class Ray_3;

class Line_3 {
 public:
  // The line through the origin with the degenerate direction.
  Line_3() : h_(Point_3(), Direction_3()) {}
  Line_3(const Point_3& p, const Direction_3& d) : h_(p, d) {}
  // The direction made of the vector's first three values.
  Line_3(const Point_3& p, const Vector_3& v) : h_(p, Direction_3(v)) {}
  // The line through p and q, directed from p to q.
  Line_3(const Point_3& p, const Point_3& q) : h_(p, Direction_3(q - p)) {}
  explicit Line_3(const Segment_3& s);
  explicit Line_3(const Ray_3& r);

  const Point_3& point() const { return h_.first(); }
  const Direction_3& direction() const { return h_.second(); }
  Vector_3 to_vector() const { return direction().vector(); }
  // point() + direction(): a second point of the line, after point() in the line's direction.
  Point_3 second_point() const { return point() + to_vector(); }
  // point() + i·direction().
  Point_3 point(const Gmpz& i) const;

  Line_3 opposite() const { return Line_3(point(), -direction()); }
  bool is_degenerate() const { return direction().is_degenerate(); }
  bool has_on(const Point_3& q) const;

 private:
  Pair_handle<Point_3, Direction_3> h_;
};

// The same oriented line.
bool operator==(const Line_3& l, const Line_3& m);
inline bool operator!=(const Line_3& l, const Line_3& m) { return !(l == m); }

std::ostream& operator<<(std::ostream& os, const Line_3& l);

}  // namespace VORM
