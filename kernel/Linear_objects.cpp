// Members of Line_3, Segment_3 and Ray_3 that need the predicates.

#include <ostream>

#include "kernel/Line_3.h"
#include "kernel/Predicates.h"
#include "kernel/Ray_3.h"
#include "kernel/Segment_3.h"
#include "kernel/Stream_mode.h"

namespace VORM {

Line_3::Line_3(const Segment_3& s) : Line_3(s.source(), s.target()) {}
Line_3::Line_3(const Ray_3& r) : Line_3(r.source(), r.second_point()) {}

// With i = 0 this gives point(), with i = 1 second_point(), and a negative i steps backwards:
// point (1, 0, 0), direction (2, 1, 0) and i = 3 give (7, 3, 0).
Point_3 Line_3::point(const Gmpz& i) const {
  const Vector_3 v = to_vector();
  return point() + Vector_3(i * v.hx(), i * v.hy(), i * v.hz());
}

bool Line_3::has_on(const Point_3& q) const { return collinear(point(), second_point(), q); }

bool operator==(const Line_3& l, const Line_3& m) {
  // The base points may differ: once the directions agree, one point of m lying on l is enough.
  return l.direction() == m.direction() && l.has_on(m.point());
}

Line_3 Segment_3::supporting_line() const { return Line_3(source(), target()); }

bool Segment_3::has_on(const Point_3& q) const {
  // Testing the endpoints first makes them part of the segment whatever has_on_segment answers for
  // them.
  return q == source() || q == target() || has_on_segment(source(), target(), q);
}

// Order counts: a segment with distinct endpoints differs from its reverse.
bool operator==(const Segment_3& s, const Segment_3& t) {
  return s.source() == t.source() && s.target() == t.target();
}

Line_3 Ray_3::supporting_line() const { return Line_3(source(), second_point()); }

bool Ray_3::has_on(const Point_3& q) const {
  // The source needs its own test, since its dot product below would be 0 and fail.
  if (q == source()) return true;
  if (!collinear(source(), second_point(), q)) return false;
  // Collinear points behind the source are rejected here: for source (0, 0, 0) and direction (1,
  // 0, 0), q = (-2, 0, 0) gives a negative product.
  return sign_of_dot_product(q - source(), to_vector()) > 0;
}

bool operator==(const Ray_3& r, const Ray_3& s) {
  return r.source() == s.source() && r.direction() == s.direction();
}

namespace {

template <class A, class B>
std::ostream& write_pair(std::ostream& os, const char* name, const A& a, const B& b) {
  if (get_mode(os) == plain) return os << a << ' ' << b;
  if (get_mode(os) == binary) return os << a << b;
  return os << name << '(' << a << ", " << b << ')';
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Line_3& l) {
  return write_pair(os, "LineH3", l.point(), l.direction());
}
std::ostream& operator<<(std::ostream& os, const Segment_3& s) {
  return write_pair(os, "SegmentH3", s.source(), s.target());
}
std::ostream& operator<<(std::ostream& os, const Ray_3& r) {
  // Written as two points, whereas a line is written as point and direction.
  return write_pair(os, "RayH3", r.source(), r.second_point());
}

}  // namespace VORM
