#include "kernel/Aff_transformation_repH3.h"

#include <gmp.h>

#include "kernel/Aff_transformation_3.h"
#include "kernel/Predicates.h"

namespace VORM {

namespace {

// One reusable accumulator per thread for the row products, so that an image coordinate costs one
// number instead of one per product and sum. Never cleared, like the predicates' scratch.
mpz_ptr accumulator() {
  struct Scratch {
    mpz_t z;
    Scratch() { mpz_init(z); }
  };
  thread_local Scratch* s = new Scratch;
  return s->z;
}

// ±(c[0]·x[0] + ... + c[n-1]·x[n-1]); zero coefficients contribute nothing and cost nothing.
Gmpz row_product(const Gmpz* c, const Gmpz* const x[], int n, bool negate) {
  mpz_ptr acc = accumulator();
  mpz_set_ui(acc, 0);
  for (int i = 0; i < n; ++i)
    if (!c[i].is_zero()) mpz_addmul(acc, c[i].mpz(), x[i]->mpz());
  if (negate) mpz_neg(acc, acc);
  return Gmpz(static_cast<const __mpz_struct*>(acc));
}

const Gmpz& zero() {
  static const Gmpz& z = *new Gmpz();  // lives for the whole program
  return z;
}

}  // namespace

Aff_transformation_repH3::Aff_transformation_repH3(
    const Gmpz& t00, const Gmpz& t01, const Gmpz& t02, const Gmpz& t03, const Gmpz& t10,
    const Gmpz& t11, const Gmpz& t12, const Gmpz& t13, const Gmpz& t20, const Gmpz& t21,
    const Gmpz& t22, const Gmpz& t23, const Gmpz& t33)
    : t_{t00, t01, t02, t03, t10, t11, t12, t13, t20, t21, t22, t23, t33} {}

Aff_transformation_repH3::Aff_transformation_repH3(const Aff_transformation_repH3& o)
    : Aff_transformation_rep_baseH3(),
      t_{o.t_[0], o.t_[1], o.t_[2], o.t_[3], o.t_[4], o.t_[5], o.t_[6],
         o.t_[7], o.t_[8], o.t_[9], o.t_[10], o.t_[11], o.t_[12]} {}

Point_3 Aff_transformation_repH3::transform(const Point_3& p) const {
  // w' = t33·w; its sign is folded into the coordinates here, so the point keeps a positive
  // weight without negating four fresh numbers afterwards.
  const bool unit_weight = p.hw() == 1;
  const Gmpz w = unit_weight ? t33() : t33() * p.hw();
  const bool negate = w.sign() < 0;
  const Gmpz* x[4] = {&p.hx(), &p.hy(), &p.hz(), &p.hw()};
  Gmpz hx = row_product(&t_[0], x, 4, negate);
  Gmpz hy = row_product(&t_[4], x, 4, negate);
  Gmpz hz = row_product(&t_[8], x, 4, negate);
  return Point_3(hx, hy, hz, negate ? -w : w);
}

Vector_3 Aff_transformation_repH3::transform(const Vector_3& v) const {
  const Gmpz* x[3] = {&v.hx(), &v.hy(), &v.hz()};
  return Vector_3(row_product(&t_[0], x, 3, false), row_product(&t_[4], x, 3, false),
                  row_product(&t_[8], x, 3, false), t33() * v.hw());
}

Direction_3 Aff_transformation_repH3::transform(const Direction_3& d) const {
  const bool negate = t33().sign() <= 0;  // only a positive t33 keeps the linear image
  const Gmpz* x[3] = {&d.dx(), &d.dy(), &d.dz()};
  return Direction_3(row_product(&t_[0], x, 3, negate), row_product(&t_[4], x, 3, negate),
                     row_product(&t_[8], x, 3, negate));
}

// Step by step: the normal goes through the inverse of the transpose (as a direction, so that
// the sign of that inverse's t33, the determinant of the linear part, may reverse it), the point
// of the plane through the transformation itself, and the normal is reversed once more when the
// transformation does not preserve orientation.
Plane_3 Aff_transformation_repH3::transform(const Plane_3& h) const {
  const Direction_3 n = h.orthogonal_direction();
  const Aff_transformation_3 t1 = transpose();
  const Aff_transformation_3 t2 = t1.inverse();
  Direction_3 n1 = t2.transform(n);
  const Point_3 p1 = transform(h.point());
  if (!is_orientation_preserving()) n1 = -n1;
  return Plane_3(p1, n1);
}

Gmpz Aff_transformation_repH3::linear_determinant() const {
  return determinant3(t_[0], t_[1], t_[2], t_[4], t_[5], t_[6], t_[8], t_[9], t_[10]);
}

// The adjugate of the 4x4 matrix (fourth row 0, 0, 0, t33): new entry (i, j) is the cofactor
// C(j, i), each a signed 3x3 determinant expanded along its first row.
Aff_transformation_3 Aff_transformation_repH3::inverse() const {
  const Gmpz* m[4][4] = {{&t_[0], &t_[1], &t_[2], &t_[3]},
                         {&t_[4], &t_[5], &t_[6], &t_[7]},
                         {&t_[8], &t_[9], &t_[10], &t_[11]},
                         {&zero(), &zero(), &zero(), &t_[12]}};
  auto cofactor = [&m](int row, int col) {
    const Gmpz* a[9];
    int k = 0;
    for (int r = 0; r < 4; ++r) {
      if (r == row) continue;
      for (int c = 0; c < 4; ++c)
        if (c != col) a[k++] = m[r][c];
    }
    Gmpz det = determinant3(*a[0], *a[1], *a[2], *a[3], *a[4], *a[5], *a[6], *a[7], *a[8]);
    return (row + col) % 2 == 0 ? det : -det;
  };
  return Aff_transformation_3(new Aff_transformation_repH3(
      cofactor(0, 0), cofactor(1, 0), cofactor(2, 0), cofactor(3, 0),  //
      cofactor(0, 1), cofactor(1, 1), cofactor(2, 1), cofactor(3, 1),  //
      cofactor(0, 2), cofactor(1, 2), cofactor(2, 2), cofactor(3, 2),  //
      cofactor(3, 3)));
}

Aff_transformation_3 Aff_transformation_repH3::transpose() const {
  const Gmpz& o = zero();
  return Aff_transformation_3(new Aff_transformation_repH3(t_[0], t_[4], t_[8], o,  //
                                                           t_[1], t_[5], t_[9], o,  //
                                                           t_[2], t_[6], t_[10], o, t_[12]));
}

Aff_transformation_repH3 Aff_transformation_repH3::to_general_rep() const { return *this; }

bool Aff_transformation_repH3::is_orientation_preserving() const {
  return t33().sign() * linear_determinant().sign() == 1;
}

Gmpz Aff_transformation_repH3::matrix_entry(int i, int j) const {
  if (i >= 0 && i < 3 && j >= 0 && j < 4) return entry(i, j);
  if (i == 3 && j == 3) return t33();
  return Gmpz();
}

Quotient Aff_transformation_repH3::cartesian_entry(int i, int j) const {
  return Quotient(matrix_entry(i, j), t33());
}

}  // namespace VORM
