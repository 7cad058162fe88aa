#include "sphere/Sphere_constructions.h"

#include "sphere/Sphere_predicates.h"
#include "sphere/Sphere_signs.h"

namespace VORM {

Spherical_point common_point(const Great_circle& c, const Great_circle& d) {
  // The direction of the line where the two planes through the origin meet: the cross product
  // of the normals (zero for parallel circles).
  Gmpz x = c.b() * d.c() - c.c() * d.b();
  Gmpz y = c.c() * d.a() - c.a() * d.c();
  Gmpz z = c.a() * d.b() - c.b() * d.a();
  if (x.is_zero() && y.is_zero() && z.is_zero()) return Spherical_point();
  return Spherical_point(x, y, z);
}

std::pair<Great_arc, Great_arc> bisect_half_circle(const Great_arc& a) {
  const Spherical_point& s = a.source();
  Spherical_point m = common_point(a.circle(), Great_circle(s.hx(), s.hy(), s.hz()));
  if (!contains(a, m)) m = m.antipode();
  return {Great_arc(s, m, a.circle()), Great_arc(m, a.target(), a.circle())};
}

std::pair<Great_arc, Great_arc> halves(const Great_circle& c, const Spherical_point& p) {
  Spherical_point q = p.antipode();
  return {Great_arc(p, q, c), Great_arc(q, p, c)};
}

std::pair<Great_arc, Great_arc> halves(const Great_circle& c) {
  static const Great_circle z_circle(Gmpz(), Gmpz(), Gmpz(1));
  static const Great_circle x_circle(Gmpz(1), Gmpz(), Gmpz());
  return halves(c, common_point(c, same_circle(c, z_circle) ? x_circle : z_circle));
}

// The arc is walked from source to target. Its circle meets c in two antipodal points: `rise`,
// where the walk (counterclockwise about the arc's normal) enters c's positive side, and `fall`,
// where it leaves it. Between consecutive break points (source, the common points strictly inside
// the arc, target) the side of c is constant, and it changes at every inner break point. The
// pieces are the runs on the positive side, plus an endpoint on c next to which the arc runs on
// the negative side (a single-point piece).
Arc_pieces clip_arc_to_side(const Great_arc& a, const Great_circle& c) {
  Arc_pieces pieces;
  const Spherical_point& s = a.source();
  const Spherical_point& t = a.target();
  const Great_circle& circle = a.circle();
  if (a.is_degenerate()) {
    if (side_of(c, s) >= 0) pieces.push_back(a);
    return pieces;
  }
  if (same_circle(circle, c)) {
    pieces.push_back(a);
    return pieces;
  }

  // Moving counterclockwise at a common point z, the direction of motion is n × z (n the arc's
  // normal); it points to c's positive side when m·(n × z) = det(m, n, z) > 0 (m c's normal).
  Spherical_point rise = common_point(circle, c);
  if (sphere_signs::det3(c.a(), c.b(), c.c(), circle.a(), circle.b(), circle.c(), rise.hx(),
                         rise.hy(), rise.hz()) < 0)
    rise = rise.antipode();
  Spherical_point fall = rise.antipode();

  // Break points in walking order and the side of c on each stretch between them.
  Spherical_point point[4];
  int n = 0;
  point[n++] = s;
  bool rise_inside = rise != s && rise != t && contains(a, rise);
  bool fall_inside = fall != s && fall != t && contains(a, fall);
  if (rise_inside && fall_inside) {
    // Antipodal inner points: the one within the first half circle after s comes first.
    bool rise_first = sphere_signs::det3(s.hx(), s.hy(), s.hz(), rise.hx(), rise.hy(), rise.hz(),
                                         circle.a(), circle.b(), circle.c()) > 0;
    point[n++] = rise_first ? rise : fall;
    point[n++] = rise_first ? fall : rise;
  } else if (rise_inside) {
    point[n++] = rise;
  } else if (fall_inside) {
    point[n++] = fall;
  }
  point[n++] = t;

  int side_s = side_of(c, s);
  int first = side_s != 0 ? side_s : (s == rise ? 1 : -1);
  int last = (n - 2) % 2 == 0 ? first : -first;  // the side flips at every inner point

  if (side_s == 0 && first < 0) pieces.push_back(Great_arc(s, s, circle));
  for (int i = 0, side = first; i + 1 < n; ++i, side = -side)
    if (side > 0) pieces.push_back(Great_arc(point[i], point[i + 1], circle));
  if (side_of(c, t) == 0 && last < 0) pieces.push_back(Great_arc(t, t, circle));
  return pieces;
}

}  // namespace VORM
