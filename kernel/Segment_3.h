#pragma once

// Segment_3: the segment from a source point to a target point.

#include <iosfwd>

#include "kernel/Direction_3.h"
#include "kernel/Pair_handle.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Line_3;

class Segment_3 {
 public:
  Segment_3() : h_(Point_3(), Point_3()) {}
  Segment_3(const Point_3& source, const Point_3& target) : h_(source, target) {}

  const Point_3& source() const { return h_.first(); }
  const Point_3& target() const { return h_.second(); }
  // vertex(0) is the source, vertex(1) the target.
  const Point_3& vertex(int i) const { return i % 2 == 0 ? source() : target(); }

  Vector_3 to_vector() const { return target() - source(); }
  Direction_3 direction() const { return Direction_3(to_vector()); }
  Segment_3 opposite() const { return Segment_3(target(), source()); }
  Line_3 supporting_line() const;
  bool is_degenerate() const { return source() == target(); }
  // The closed segment contains q (its endpoints included).
  bool has_on(const Point_3& q) const;

 private:
  Pair_handle<Point_3, Point_3> h_;
};

// Same source and same target.
bool operator==(const Segment_3& s, const Segment_3& t);
inline bool operator!=(const Segment_3& s, const Segment_3& t) { return !(s == t); }

std::ostream& operator<<(std::ostream& os, const Segment_3& s);

}  // namespace VORM
