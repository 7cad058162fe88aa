#include "sphere/Sphere_predicates.h"

#include "sphere/Sphere_signs.h"

namespace VORM {


int orientation_on_sphere(const Spherical_point& p, const Spherical_point& q,
                          const Spherical_point& r) {
  return sphere_signs::det3(p.hx(), p.hy(), p.hz(), q.hx(), q.hy(), q.hz(), r.hx(), r.hy(), r.hz());
}

int side_of(const Great_circle& c, const Spherical_point& p) {
  // The sign of a·x + b·y + c·z (the point's weight is 1); the stored plane's d is not read.
  const Mpz_ref h[4] = {c.a(), c.b(), c.c(), c.d()};
  const Mpz_ref x[4] = {p.hx(), p.hy(), p.hz(), p.hw()};
  return sign_of_dot4(h, x);
}

namespace {

// det(u, v, n) for points u, v and the normal n of circle c: for u and v on c it is positive when
// v lies strictly within the half circle counterclockwise after u, zero when v = ±u.
int turn_about(const Spherical_point& u, const Spherical_point& v, const Great_circle& c) {
  return sphere_signs::det3(u.hx(), u.hy(), u.hz(), v.hx(), v.hy(), v.hz(), c.a(), c.b(), c.c());
}

// Position of a point v ≠ s of circle c, counterclockwise from s: 1 strictly inside the first half
// circle, 2 at the antipode of s, 3 strictly inside the second half circle.
int quadrant_from(const Spherical_point& s, const Spherical_point& v, const Great_circle& c) {
  int t = turn_about(s, v, c);
  return t > 0 ? 1 : t < 0 ? 3 : 2;
}

}  // namespace

bool contains(const Great_arc& a, const Spherical_point& p) {
  const Great_circle& c = a.circle();
  if (!contains(c, p)) return false;
  if (p == a.source() || p == a.target()) return true;
  if (a.is_degenerate()) return false;
  // Compare the counterclockwise distances of p and of the target from the source.
  int qp = quadrant_from(a.source(), p, c);
  int qt = quadrant_from(a.source(), a.target(), c);
  if (qp != qt) return qp < qt;
  // Both strictly inside one half circle (quadrant 2 is a single point, the target, handled above):
  // p comes first when the target lies counterclockwise after p.
  return turn_about(p, a.target(), c) > 0;
}

bool is_longer_than_half(const Great_arc& a) {
  return turn_about(a.source(), a.target(), a.circle()) < 0;
}

}  // namespace VORM
