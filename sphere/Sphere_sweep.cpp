#include "sphere/Sphere_sweep.h"

#include "sphere/Sphere_constructions.h"
#include "sphere/Sphere_predicates.h"

namespace VORM {

namespace {

int sign_of(const Gmpz& v) { return v.sign(); }

Spherical_point unit(int x, int y, int z) { return Spherical_point(Gmpz(x), Gmpz(y), Gmpz(z)); }

// The coordinate of p on the axis.
const Gmpz& coordinate(const Spherical_point& p, int axis) {
  return axis == 0 ? p.hx() : axis == 1 ? p.hy() : p.hz();
}

// The poles S (south) and N (north) of the sweep for one axis, made once.
struct Poles {
  Spherical_point south[3];
  Spherical_point north[3];
  Spherical_point axis_point[3];  // (1, 0, 0), (0, 1, 0), (0, 0, 1)
  // The reference points that order one position of the sweep line, for side -1 and +1:
  // (0, 0, side) for axis 0, (-side, 0, 0) for axes 1 and 2.
  Spherical_point along[3][2];
  Poles() {
    south[0] = unit(0, -1, 0);
    north[0] = unit(0, 1, 0);
    south[1] = unit(0, 0, 1);
    north[1] = unit(0, 0, -1);
    south[2] = unit(0, -1, 0);
    north[2] = unit(0, 1, 0);
    axis_point[0] = unit(1, 0, 0);
    axis_point[1] = unit(0, 1, 0);
    axis_point[2] = unit(0, 0, 1);
    for (int i = 0; i < 2; ++i) {
      int side = i == 0 ? -1 : 1;
      along[0][i] = unit(0, 0, side);
      along[1][i] = unit(-side, 0, 0);
      along[2][i] = unit(-side, 0, 0);
    }
  }
};

const Poles& poles() {
  static const Poles p;
  return p;
}

}  // namespace

int sweep_order(const Spherical_point& p, const Spherical_point& q, int axis, int side) {
  if (p == q) return 0;
  const Poles& P = poles();
  const Spherical_point& S = P.south[axis];
  const Spherical_point& N = P.north[axis];
  if (p == S || q == N) return -1;
  if (p == N || q == S) return +1;

  // Both on the boundary circle of the half-sphere: the sweep line's first position and its last
  // one (both on that circle) are told apart by one coordinate, and points of one position are
  // ordered about the axis.
  if (coordinate(p, axis).sign() == 0 && coordinate(q, axis).sign() == 0) {
    const Spherical_point& e = P.axis_point[axis];
    if (axis == 0) {
      int s = sign_of(p.hz()), t = sign_of(q.hz());
      if (s != t) return -side * s;
      return -s * orientation_on_sphere(p, e, q);
    }
    int s = sign_of(p.hx()), t = sign_of(q.hx());
    if (s != t) return side * s;
    return s * orientation_on_sphere(p, e, q);
  }

  int r = orientation_on_sphere(S, p, q);
  if (r != 0) return r;
  // p, q and S on one great circle through S: one position of the sweep line, ordered S to N.
  return orientation_on_sphere(P.along[axis][side > 0 ? 1 : 0], q, p);
}

namespace {

// The quarter turn that unfolds the boundary circle of the half-sphere for the turn test.
Spherical_point moved_on_boundary(const Spherical_point& p, int axis) {
  switch (axis) {
    case 0:
      return p.hz().sign() < 0 ? Spherical_point(-p.hz(), p.hy(), p.hx()) : p;
    case 1:
      return p.hx().sign() > 0 ? Spherical_point(-p.hy(), p.hx(), p.hz()) : p;
    default:
      return p.hx().sign() > 0 ? Spherical_point(-p.hz(), p.hy(), p.hx()) : p;
  }
}

}  // namespace

int sweep_turn(const Spherical_point& p, const Spherical_point& q, const Spherical_point& r,
               int axis) {
  int o = orientation_on_sphere(p, q, r);
  if (o != 0) return o;
  if (coordinate(p, axis).sign() != 0 || coordinate(q, axis).sign() != 0 ||
      coordinate(r, axis).sign() != 0)
    return 0;
  return orientation_on_sphere(moved_on_boundary(p, axis), moved_on_boundary(q, axis),
                               moved_on_boundary(r, axis));
}

Spherical_point sweep_crossing_point(const Great_arc& s, const Great_arc& t) {
  if (same_circle(s.circle(), t.circle())) return s.target();
  Spherical_point x = common_point(s.circle(), t.circle());
  return contains(s, x) ? x : x.antipode();
}

}  // namespace VORM
