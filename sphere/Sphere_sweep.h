#pragma once

// The order and the turn test of the overlay's sweep over one half-sphere, and the point where
// two arcs found adjacent by the sweep cross.
//
// A half-sphere is given by an axis (0, 1, 2 for x, y, z) and a side (+1 or -1: the points whose
// coordinate on that axis is >= 0, respectively <= 0). Its sweep line is a great half circle from
// the pole S to the pole N that turns about the axis through them; points on one position of the
// line are met from S towards N. The poles per axis:
//   axis 0: S = (0, -1, 0), N = (0, 1, 0)
//   axis 1: S = (0, 0, 1),  N = (0, 0, -1)
//   axis 2: S = (0, -1, 0), N = (0, 1, 0)

#include "sphere/Great_arc.h"
#include "sphere/Spherical_point.h"

namespace VORM {

// The event order of the sweep: -1 when p comes before q, 0 when they are equal, +1 when p comes
// after q. A strict total order on the points of the closed half-sphere (axis, side).
int sweep_order(const Spherical_point& p, const Spherical_point& q, int axis, int side);

// Less-than of sweep_order, for ordered containers of events.
struct Sweep_less {
  int axis;
  int side;
  bool operator()(const Spherical_point& p, const Spherical_point& q) const {
    return sweep_order(p, q, axis, side) < 0;
  }
};

// The turn test of the sweep: orientation_on_sphere(p, q, r), except that three points on the
// boundary circle of the half-sphere (where that determinant vanishes) are first moved by a quarter
// turn on one half of the circle, so that the half-sphere's boundary still has a sense of turning.
int sweep_turn(const Spherical_point& p, const Spherical_point& q, const Spherical_point& r,
               int axis);
// The orientation of p relative to arc s: sweep_turn(source of s, target of s, p).
inline int sweep_turn(const Great_arc& s, const Spherical_point& p, int axis) {
  return sweep_turn(s.source(), s.target(), p, axis);
}

// The crossing point of two arcs that the sweep found crossing: the common point of their circles
// that lies on s. Arcs on one circle (either orientation) have no single common point; for them
// the result is the target of s.
Spherical_point sweep_crossing_point(const Great_arc& s, const Great_arc& t);

}  // namespace VORM
