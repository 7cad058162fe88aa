#include "sphere/Great_arc.h"

namespace VORM {

namespace {

// A circle through p, for arcs whose two ends do not fix one: p × (1, 0, 0), or p × (0, 1, 0)
// when p lies on the x-axis.
Great_circle circle_through(const Spherical_point& p) {
  if (p.hy().sign() != 0 || p.hz().sign() != 0) return Great_circle(Gmpz(), p.hz(), -p.hy());
  return Great_circle(-p.hz(), Gmpz(), p.hx());
}

}  // namespace

Great_arc::Great_arc(const Spherical_point& p, const Spherical_point& q) : source_(p), target_(q) {
  // With normal n = p × q the determinant of (p, q, n) is |n|² ≥ 0: the arc from p to q
  // counterclockwise about n is the short one.
  Gmpz a = p.hy() * q.hz() - p.hz() * q.hy();
  Gmpz b = p.hz() * q.hx() - p.hx() * q.hz();
  Gmpz c = p.hx() * q.hy() - p.hy() * q.hx();
  if (a.sign() == 0 && b.sign() == 0 && c.sign() == 0)
    circle_ = circle_through(p);
  else
    circle_ = Great_circle(a, b, c);
}

}  // namespace VORM
