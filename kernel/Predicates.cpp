#include "kernel/Predicates.h"

#include "kernel/Exact_sign.h"

namespace VORM {

bool collinear(const Point_3& p, const Point_3& q, const Point_3& r) {
  // The three points are dependent exactly when the 3x3 minors of their homogeneous rows that
  // include the weight column vanish (each is the orientation of one coordinate projection).
  static const int columns[3][3] = {{0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  for (const auto& c : columns) {
    const Mpz_ref m[9] = {p.homogeneous(c[0]), p.homogeneous(c[1]),
                          p.homogeneous(c[2]), q.homogeneous(c[0]),
                          q.homogeneous(c[1]), q.homogeneous(c[2]),
                          r.homogeneous(c[0]), r.homogeneous(c[1]),
                          r.homogeneous(c[2])};
    if (sign_of_det3(m) != 0) return false;
  }
  return true;
}

bool has_on_segment(const Point_3& source, const Point_3& target, const Point_3& p) {
  if (!collinear(source, target, p)) return false;
  return compare_lexicographically(p, source) == -compare_lexicographically(p, target);
}

bool are_strictly_ordered_along_line(const Point_3& p, const Point_3& q, const Point_3& r) {
  if (!collinear(p, q, r)) return false;
  const int a = compare_lexicographically(p, q);
  return a != 0 && a == compare_lexicographically(q, r);
}

namespace {

// Sum of the squared coordinate differences of q - p, over the weight (p.hw·q.hw)².
Gmpz squared_difference_numerator(const Point_3& p, const Point_3& q) {
  Gmpz sum;
  const bool unit = p.hw() == 1 && q.hw() == 1;
  for (int i = 0; i < 3; ++i) {
    Gmpz d = unit ? q.homogeneous(i) - p.homogeneous(i)
                  : q.homogeneous(i) * p.hw() - p.homogeneous(i) * q.hw();
    sum += d * d;
  }
  return sum;
}

}  // namespace

Quotient squared_distance(const Point_3& p, const Point_3& q) {
  Gmpz w = p.hw() * q.hw();
  return Quotient(squared_difference_numerator(p, q), w * w);
}

int compare_squared_distance(const Point_3& p, const Point_3& q, const Point_3& r,
                             const Point_3& s) {
  const Gmpz a = squared_difference_numerator(p, q);
  const Gmpz b = squared_difference_numerator(r, s);
  if (p.hw() == 1 && q.hw() == 1 && r.hw() == 1 && s.hw() == 1) return compare(a, b);
  Gmpz wa = p.hw() * q.hw();
  Gmpz wb = r.hw() * s.hw();
  wa *= wa;
  wb *= wb;
  // a / wa versus b / wb with positive wa, wb.
  return sign_of_difference_of_products(a, wb, b, wa);
}

bool intersect_planes(const Plane_3& h1, const Plane_3& h2, Point_3& point, Direction_3& dir) {
  const Gmpz &a1 = h1.a(), &b1 = h1.b(), &c1 = h1.c(), &d1 = h1.d();
  const Gmpz &a2 = h2.a(), &b2 = h2.b(), &c2 = h2.c(), &d2 = h2.d();
  const Gmpz dx = b1 * c2 - c1 * b2;
  const Gmpz dy = c1 * a2 - a1 * c2;
  const Gmpz dz = a1 * b2 - b1 * a2;
  static const Gmpz& zero = *new Gmpz();  // lives for the whole program
  // Solve the two plane equations with one coordinate set to 0, choosing a coordinate along which
  // the line is not parallel to that coordinate plane (its direction component is non-zero).
  if (!dz.is_zero()) {
    point = Point_3(b1 * d2 - b2 * d1, a2 * d1 - a1 * d2, zero, dz);
  } else if (!dy.is_zero()) {
    point = Point_3(c1 * d2 - c2 * d1, zero, a2 * d1 - a1 * d2, -dy);
  } else if (!dx.is_zero()) {
    point = Point_3(zero, c1 * d2 - c2 * d1, b2 * d1 - b1 * d2, dx);
  } else {
    return false;
  }
  dir = Direction_3(dx, dy, dz);
  return true;
}

namespace {

// a·x + b·y + c·z + d·w for the homogeneous point x.
Gmpz plane_value(const Plane_3& h, const Point_3& x) {
  return h.a() * x.hx() + h.b() * x.hy() + h.c() * x.hz() + h.d() * x.hw();
}

// The point of line s t where the plane value vanishes: ht·s - hs·t (homogeneously), with hs, ht
// the plane values at s and t. Its weight is non-zero whenever hs·tw != ht·sw.
Point_3 combination(const Point_3& s, const Gmpz& hs, const Point_3& t, const Gmpz& ht) {
  return Point_3(ht * s.hx() - hs * t.hx(), ht * s.hy() - hs * t.hy(), ht * s.hz() - hs * t.hz(),
                 ht * s.hw() - hs * t.hw());
}

// Crossing of the line through s and t (s before t) with h. `kind` 0 line, 1 ray from s, 2 segment.
bool cross(const Point_3& s, const Point_3& t, const Plane_3& h, int kind, Point_3& point) {
  const int side_s = h.oriented_side(s);
  const int side_t = h.oriented_side(t);
  if (kind == 2) {
    if (side_s == 0 && side_t == 0) return false;  // contained (or degenerate on the plane)
    if (side_s == 0) {
      point = s;
      return true;
    }
    if (side_t == 0) {
      point = t;
      return true;
    }
    if (side_s == side_t) return false;
    point = combination(s, plane_value(h, s), t, plane_value(h, t));
    return true;
  }
  const Gmpz hs = plane_value(h, s);
  const Gmpz ht = plane_value(h, t);
  // Sign of the plane's rate of change along s -> t: ht/tw - hs/sw, scaled by sw·tw > 0.
  const int rate = sign_of_difference_of_products(ht, s.hw(), hs, t.hw());
  if (rate == 0) return false;  // parallel or contained (or degenerate)
  if (side_s == 0) {
    point = s;
    return true;
  }
  if (kind == 1 && side_s != -rate) return false;  // the ray runs away from the plane
  point = combination(s, hs, t, ht);
  return true;
}

}  // namespace

bool intersection(const Line_3& l, const Plane_3& h, Point_3& point) {
  return cross(l.point(), l.second_point(), h, 0, point);
}

bool intersection(const Ray_3& r, const Plane_3& h, Point_3& point) {
  return cross(r.source(), r.second_point(), h, 1, point);
}

bool intersection(const Segment_3& s, const Plane_3& h, Point_3& point) {
  return cross(s.source(), s.target(), h, 2, point);
}

Gmpz determinant3(const Gmpz& a00, const Gmpz& a01, const Gmpz& a02, const Gmpz& a10,
                  const Gmpz& a11, const Gmpz& a12, const Gmpz& a20, const Gmpz& a21,
                  const Gmpz& a22) {
  return a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) +
         a02 * (a10 * a21 - a11 * a20);
}

int sign_of_determinant3(const Gmpz& a00, const Gmpz& a01, const Gmpz& a02, const Gmpz& a10,
                         const Gmpz& a11, const Gmpz& a12, const Gmpz& a20, const Gmpz& a21,
                         const Gmpz& a22) {
  const Mpz_ref m[9] = {a00, a01, a02, a10, a11,
                        a12, a20, a21, a22};
  return sign_of_det3(m);
}

}  // namespace VORM
