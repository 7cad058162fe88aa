#include "point_location/Locator_predicates.h"

#include "kernel/Exact_sign.h"
#include "kernel/Predicates.h"
#include "point_location/Coordinate_order.h"

namespace VORM {

bool segment_contains(const Segment_3& s, const Point_3& p) {
  return p != s.source() && p != s.target() && has_on_segment(s.source(), s.target(), p);
}

namespace {

// A 2-D view of homogeneous points: coordinates u and v picked from x, y, z, with the weight.
struct Projection {
  int u, v;
  int compare_u(const Point_3& a, const Point_3& b) const {
    return compare_fractions(a.homogeneous(u), a.hw(), b.homogeneous(u), b.hw());
  }
  int compare_v(const Point_3& a, const Point_3& b) const {
    return compare_fractions(a.homogeneous(v), a.hw(), b.homogeneous(v), b.hw());
  }
  // Sign of the orientation of the 2-D triangle a b c (positive weights): +1 when c lies left
  // of the line from a to b.
  int orientation(const Point_3& a, const Point_3& b, const Point_3& c) const {
    const Mpz_ref m[9] = {a.homogeneous(u), a.homogeneous(v), a.hw(),
                          b.homogeneous(u), b.homogeneous(v), b.hw(),
                          c.homogeneous(u), c.homogeneous(v), c.hw()};
    return sign_of_det3(m);
  }
};

Projection projection_for(const Gmpz& a, const Gmpz& b) {
  if (!b.is_zero()) return Projection{2, 0};  // (z, x)
  if (!a.is_zero()) return Projection{1, 2};  // (y, z)
  return Projection{0, 1};                    // (x, y)
}

const Point_3& point_of(SHalfedge_const_handle e) { return e->source->source->point; }

// One polygon edge (a, b) of the crossing walk: 1 toggle, 0 boundary, -1 nothing.
int classify_edge(const Projection& pr, const Point_3& a, const Point_3& b, const Point_3& p) {
  const int cur = pr.compare_v(a, p);
  const int next = pr.compare_v(b, p);
  if (cur < 0 && next == 0) {
    const int c = pr.compare_u(p, b);
    return c < 0 ? 1 : c == 0 ? 0 : -1;
  }
  if (cur != 0 && next != 0 && cur != next) {
    const Point_3& lower = cur < 0 ? a : b;
    const Point_3& upper = cur < 0 ? b : a;
    const int o = pr.orientation(lower, upper, p);
    return o > 0 ? 1 : o == 0 ? 0 : -1;
  }
  if (cur == 0 && next < 0) {
    const int c = pr.compare_u(p, a);
    return c < 0 ? 1 : c == 0 ? 0 : -1;
  }
  if (cur == 0 && next == 0) {
    const int ca = pr.compare_u(p, a);
    const int cb = pr.compare_u(p, b);
    return ca * cb <= 0 ? 0 : -1;
  }
  if (cur == 0 && next > 0) return pr.compare_u(p, a) == 0 ? 0 : -1;
  if (cur > 0 && next == 0) return pr.compare_u(p, b) == 0 ? 0 : -1;
  return -1;
}

}  // namespace

int bounded_side_in_plane(SHalfedge_const_handle e, const Point_3& p, const Plane_3& h) {
  Projection pr;
  if (h.is_degenerate()) {
    SHalfedge_const_handle e1 = e->next;
    SHalfedge_const_handle e2 = e1 != nullptr ? e1->next : nullptr;
    if (e2 == nullptr) return -1;
    const Plane_3 g(point_of(e), point_of(e1), point_of(e2));
    pr = projection_for(g.a(), g.b());
  } else {
    pr = projection_for(h.a(), h.b());
  }
  if (e->next == nullptr || e->next == e) return -1;  // fewer than two points
  bool inside = false;
  SHalfedge_const_handle x = e;
  do {
    SHalfedge_const_handle y = x->next;
    if (y == nullptr) y = e;
    const int c = classify_edge(pr, point_of(x), point_of(y), p);
    if (c == 0) return 0;
    if (c > 0) inside = !inside;
    x = y;
  } while (x != e);
  return inside ? 1 : -1;
}

bool facet_contains(Halffacet_const_handle f, const Point_3& p) {
  if (!f->plane.has_on(p) || f->cycle_entries.empty()) return false;
  bool outer = true;
  for (const Object_handle& o : f->cycle_entries) {
    SHalfedge_handle e = nullptr;
    SHalfloop_handle l = nullptr;
    if (try_extract(e, o)) {
      if (bounded_side_in_plane(e, p, f->plane) != (outer ? 1 : -1)) return false;
    } else if (try_extract(l, o)) {
      if (l->sface->center_vertex->point == p) return false;
    }
    outer = false;
  }
  return true;
}

namespace {

// The integer direction numerators of b - a.
void difference(const Point_3& a, const Point_3& b, Gmpz d[3]) {
  const bool unit = a.hw() == 1 && b.hw() == 1;
  for (int i = 0; i < 3; ++i)
    d[i] = unit ? b.homogeneous(i) - a.homogeneous(i)
                : b.homogeneous(i) * a.hw() - a.homogeneous(i) * b.hw();
}

void cross(const Gmpz a[3], const Gmpz b[3], Gmpz c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

bool internal_intersection(const Ray_3& r, const Segment_3& s, Point_3& q) {
  const Point_3& P = r.source();
  const Point_3& Q = r.second_point();
  const Point_3& A = s.source();
  const Point_3& B = s.target();
  if (r.is_degenerate() || s.is_degenerate()) return false;
  if (orientation(P, Q, A, B) != 0) return false;
  if (r.has_on(A) || r.has_on(B) || s.has_on(P)) return false;
  Gmpz d[3], e[3], n[3], m[3];
  difference(P, Q, d);
  difference(A, B, e);
  cross(d, e, n);
  if (n[0].is_zero() && n[1].is_zero() && n[2].is_zero()) return false;  // parallel lines
  // The plane through A spanned by e and the common plane's normal n contains s's line and
  // meets r's line in one point, the crossing of the two lines. Its normal is m = e x n and
  // f(x) = A_w·(m·x_h) - (m·A_h)·x_w vanishes on it.
  cross(e, n, m);
  const Gmpz ma = m[0] * A.hx() + m[1] * A.hy() + m[2] * A.hz();
  auto f = [&](const Point_3& x) {
    return A.hw() * (m[0] * x.hx() + m[1] * x.hy() + m[2] * x.hz()) - ma * x.hw();
  };
  const Gmpz fp = f(P);
  const Gmpz fq = f(Q);
  const Point_3 x(fq * P.hx() - fp * Q.hx(), fq * P.hy() - fp * Q.hy(), fq * P.hz() - fp * Q.hz(),
                  fq * P.hw() - fp * Q.hw());
  // Along one line the lexicographic order is the order of the line's parameter or its reverse:
  // x lies on r beyond P when it is on Q's side of P, and inside s when A and B lie on opposite
  // sides of it.
  const int on_ray = compare_lexicographically(x, P);
  if (on_ray == 0 || on_ray != compare_lexicographically(Q, P)) return false;
  const int to_a = compare_lexicographically(x, A);
  if (to_a == 0 || to_a != -compare_lexicographically(x, B)) return false;
  q = x;
  return true;
}

bool internal_intersection(const Segment_3& s1, const Segment_3& s2, Point_3& q) {
  // Segments with a common end (edges at one vertex share its point) meet nowhere inside both:
  // on one line they count as parallel below, on two lines they meet only at that end.
  const Point_3* ends1[2] = {&s1.source(), &s1.target()};
  for (const Point_3* a : ends1)
    if (a->identical(s2.source()) || a->identical(s2.target())) return false;
  // Segments that are not coplanar do not meet; most candidate pairs end here.
  if (orientation(s1.source(), s1.target(), s2.source(), s2.target()) != 0) return false;
  if (s2.has_on(s1.target())) return false;
  Point_3 x;
  if (!internal_intersection(Ray_3(s1.source(), s1.target()), s2, x)) return false;
  // x lies on the ray beyond the source and is not the target: it lies on s1 when it comes
  // before the target.
  if (compare_lexicographically(x, s1.target()) != compare_lexicographically(s1.source(), s1.target()))
    return false;
  q = x;
  return true;
}

bool internal_intersection(const Ray_3& r, Halffacet_const_handle f, Point_3& q) {
  if (r.is_degenerate() || f->plane.has_on(r.source())) return false;
  Point_3 x;
  if (!intersection(r, f->plane, x) || !facet_contains(f, x)) return false;
  q = x;
  return true;
}

bool internal_intersection(const Segment_3& s, Halffacet_const_handle f, Point_3& q) {
  if (s.is_degenerate()) return false;
  const int a = f->plane.oriented_side(s.source());
  const int b = f->plane.oriented_side(s.target());
  if (a == 0 || b == 0 || a == b) return false;
  Point_3 x;
  if (!intersection(s, f->plane, x) || !facet_contains(f, x)) return false;
  q = x;
  return true;
}

}  // namespace VORM
