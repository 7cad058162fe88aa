#include "kernel/Plane_3.h"

#include <istream>
#include <ostream>

#include "kernel/Exact_sign.h"
#include "kernel/Homogeneous_output.h"
#include "kernel/Predicates.h"
#include "kernel/Small_integer.h"

namespace VORM {

Plane_3::Plane_3(const Point_3& p, const Direction_3& n)
    : t_(n.dx() * p.hw(), n.dy() * p.hw(), n.dz() * p.hw(),
         -(n.dx() * p.hx() + n.dy() * p.hy() + n.dz() * p.hz())) {}

namespace {

// 3x3 determinant of rows u, v, w restricted to the columns i, j, k.
Gmpz minor3(const Point_3& u, const Point_3& v, const Point_3& w, int i, int j, int k) {
  return determinant3(u.homogeneous(i), u.homogeneous(j), u.homogeneous(k), v.homogeneous(i),
                      v.homogeneous(j), v.homogeneous(k), w.homogeneous(i), w.homogeneous(j),
                      w.homogeneous(k));
}

}  // namespace

// The coefficients are the cofactors of the last row of the orientation matrix (rows p, r, q, s),
// so that oriented_side(plane, s) is orientation(p, q, r, s).
Plane_3::Plane_3(const Point_3& p, const Point_3& q, const Point_3& r)
    : t_(-minor3(p, r, q, 1, 2, 3), minor3(p, r, q, 0, 2, 3), -minor3(p, r, q, 0, 1, 3),
         minor3(p, r, q, 0, 1, 2)) {}

Point_3 Plane_3::point_on_plane() const {
  static const Gmpz& zero = *new Gmpz();  // lives for the whole program
  if (!a().is_zero()) return Point_3(-d(), zero, zero, a());
  if (!b().is_zero()) return Point_3(zero, -d(), zero, b());
  return Point_3(zero, zero, -d(), c());
}

int Plane_3::oriented_side(const Point_3& q) const {
  const Mpz_ref h[4] = {a(), b(), c(), d()};
  const Mpz_ref x[4] = {q.hx(), q.hy(), q.hz(), q.hw()};
  return sign_of_dot4(h, x);
}

namespace {

// h = λ·g for some λ whose sign is `sign` (+1 positive, -1 negative, 0 any non-zero); two zero
// planes match.
bool multiples(const Plane_3& h, const Plane_3& g, int sign) {
  int i = 0;
  while (i < 4 && h.coefficient(i).is_zero()) ++i;
  if (i == 4)
    return g.a().is_zero() && g.b().is_zero() && g.c().is_zero() && g.d().is_zero();
  const int s = h.coefficient(i).sign() * g.coefficient(i).sign();
  if (s == 0 || (sign > 0 && s < 0) || (sign < 0 && s > 0)) return false;
  for (int j = 0; j < 4; ++j) {
    if (j == i) continue;
    if (sign_of_difference_of_products(h.coefficient(i), g.coefficient(j),
                                       h.coefficient(j), g.coefficient(i)) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool equal_oriented(const Plane_3& h, const Plane_3& g) {
  return h.identical(g) || multiples(h, g, 1);
}

bool opposite_oriented(const Plane_3& h, const Plane_3& g) { return multiples(h, g, -1); }

bool same_plane(const Plane_3& h, const Plane_3& g) { return h.identical(g) || multiples(h, g, 0); }

Plane_3 reduce_by_gcd(const Plane_3& h) {
  // Machine integers where the four coefficients fit (the common case), GNU MP beyond.
  if (std::int64_t v[4]; small_value(h.a(), v[0]) && small_value(h.b(), v[1]) && small_value(h.c(), v[2]) &&
                         small_value(h.d(), v[3])) {
    std::uint64_t g = 0;
    for (int j = 0; j < 4 && g != 1; ++j) g = gcd64(g, gmpz_detail::magnitude(v[j]));
    if (g <= 1) return h;
    const auto s = static_cast<std::int64_t>(g);
    return Plane_3(Gmpz(long(v[0] / s)), Gmpz(long(v[1] / s)), Gmpz(long(v[2] / s)), Gmpz(long(v[3] / s)));
  }
  int i = 0;
  while (i < 4 && h.coefficient(i).is_zero()) ++i;
  if (i == 4) return h;
  // The gcd is non-negative; once it is 1 the plane is reduced.
  Gmpz g = abs(h.coefficient(i));
  for (int j = i + 1; j < 4 && g != 1; ++j)
    if (!h.coefficient(j).is_zero()) g = gcd(g, h.coefficient(j));
  if (g == 1) return h;
  return Plane_3(h.a() / g, h.b() / g, h.c() / g, h.d() / g);
}

std::ostream& operator<<(std::ostream& os, const Plane_3& h) {
  const Gmpz* values[4] = {&h.a(), &h.b(), &h.c(), &h.d()};
  return write_by_mode(os, "PlaneH3", values, 4);
}

std::istream& operator>>(std::istream& is, Plane_3& h) {
  Gmpz a, b, c, d;
  if (is >> a >> b >> c >> d) h = Plane_3(a, b, c, d);
  return is;
}

}  // namespace VORM
