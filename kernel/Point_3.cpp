/*
 * Compares, combines and reduces homogeneous points in exact integers, without forming Cartesian
 * quotients. Equality and ordering share one per-coordinate sign test and stop at the first
 * coordinate that differs. Sums and differences multiply the weights and leave the result
 * unreduced; reduce_by_gcd is a separate step for callers.
 */
#include "kernel/Point_3.h"

#include <istream>
#include <ostream>

#include "kernel/Exact_sign.h"
#include "kernel/Homogeneous_output.h"

namespace VORM {

namespace {

// sign(p_i·q_w - q_i·p_w): the comparison of Cartesian coordinate i of p and q.
inline int compare_coordinate(const Point_3& p, const Point_3& q, int i, bool same_weight) {
  if (same_weight) {
    // With a shared weight w the difference is w·(p_i - q_i), so the sign of w completes it; a
    // zero w gives 0, as the cross products would.
    return compare(p.homogeneous(i), q.homogeneous(i)) * p.hw().sign();
  }
  return sign_of_difference_of_products(p.homogeneous(i), q.hw(),
                                        q.homogeneous(i), p.hw());
}

}  // namespace

bool operator==(const Point_3& p, const Point_3& q) {
  if (p.identical(q)) return true;
  // With equal non-zero weights the cross-multiplication reduces to comparing the coordinates.
  const bool same_weight = p.hw() == q.hw() && !p.hw().is_zero();
  for (int i = 0; i < 3; ++i)
    if (compare_coordinate(p, q, i, same_weight) != 0) return false;
  return true;
}

int compare_lexicographically(const Point_3& p, const Point_3& q) {
  if (p.identical(q)) return 0;
  const bool same_weight = p.hw() == q.hw();
  for (int i = 0; i < 3; ++i) {
    // For x = 1/2 against 2/3 this is the sign of 1·3 - 2·2, so -1.
    const int c = compare_coordinate(p, q, i, same_weight);
    if (c != 0) return c;
  }
  return 0;
}

Point_3 reduce_by_gcd(const Point_3& p) {
  // Starting from the weight makes (4, 6, 0, 2) give g = 2 and the point (2, 3, 0, 1).
  Gmpz g = p.hw();
  for (int i = 0; i < 3; ++i)
    if (!p.homogeneous(i).is_zero()) g = gcd(g, p.homogeneous(i));
  // g = 0 only for (0, 0, 0, 0), which has nothing to divide; g = 1 leaves the point as it is.
  if (g.is_zero() || g == 1) return p;
  return Point_3(p.hx() / g, p.hy() / g, p.hz() / g, p.hw() / g);
}

int orientation(const Point_3& p, const Point_3& q, const Point_3& r, const Point_3& s) {
  // With r before q, the origin and the unit points on x, y and z, passed as p, q, r, s, give +1.
  const Mpz_ref m[16] = {p.hx(), p.hy(), p.hz(), p.hw(),
                         r.hx(), r.hy(), r.hz(), r.hw(),
                         q.hx(), q.hy(), q.hz(), q.hw(),
                         s.hx(), s.hy(), s.hz(), s.hw()};
  return sign_of_det4(m);
}

Point_3 operator+(const Point_3& p, const Vector_3& v) {
  if (p.hw() == 1 && v.hw() == 1) return Point_3(p.hx() + v.hx(), p.hy() + v.hy(), p.hz() + v.hz());
  // Over the common weight, 1/2 + 1/3 becomes (1·3 + 1·2) / 6 = 5/6.
  return Point_3(p.hx() * v.hw() + v.hx() * p.hw(), p.hy() * v.hw() + v.hy() * p.hw(),
                 p.hz() * v.hw() + v.hz() * p.hw(), p.hw() * v.hw());
}

Point_3 operator-(const Point_3& p, const Vector_3& v) { return p + (-v); }

Vector_3 operator-(const Point_3& q, const Point_3& p) {
  if (q.hw() == 1 && p.hw() == 1) return Vector_3(q.hx() - p.hx(), q.hy() - p.hy(), q.hz() - p.hz());
  return Vector_3(q.hx() * p.hw() - p.hx() * q.hw(), q.hy() * p.hw() - p.hy() * q.hw(),
                  q.hz() * p.hw() - p.hz() * q.hw(), p.hw() * q.hw());
}

std::ostream& operator<<(std::ostream& os, const Point_3& p) {
  const Gmpz* values[4] = {&p.hx(), &p.hy(), &p.hz(), &p.hw()};
  return write_by_mode(os, "PointH3", values, 4);
}

std::istream& operator>>(std::istream& is, Point_3& p) {
  Gmpz hx, hy, hz, hw;
  if (is >> hx >> hy >> hz >> hw) p = Point_3(hx, hy, hz, hw);
  return is;
}

}  // namespace VORM
