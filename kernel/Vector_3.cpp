/*
 * Does exact arithmetic and tests on homogeneous vectors without dividing. Sums and products bring
 * both operands to the product of their weights, while the tests look only at signs of integer
 * expressions. Both same_direction overloads pass component pointers to one helper, which needs
 * the weights' signs only for vectors.
 */
#include "kernel/Vector_3.h"

#include <ostream>

#include "kernel/Direction_3.h"
#include "kernel/Exact_sign.h"
#include "kernel/Homogeneous_output.h"

namespace VORM {

Direction_3 Vector_3::direction() const { return Direction_3(*this); }

bool operator==(const Vector_3& u, const Vector_3& v) {
  if (u.identical(v)) return true;
  // Only a zero test is made, so the weights' signs do not matter: (1, 2, 3, 1) equals (2, 4, 6,
  // 2) because 1·2 - 2·1 = 0, and likewise for y and z.
  for (int i = 0; i < 3; ++i)
    if (sign_of_difference_of_products(u.homogeneous(i), v.hw(),
                                       v.homogeneous(i), u.hw()) != 0)
      return false;
  return true;
}

Vector_3 operator+(const Vector_3& u, const Vector_3& v) {
  // With both weights one, the cross-multiplications would change nothing.
  if (u.hw() == 1 && v.hw() == 1) return Vector_3(u.hx() + v.hx(), u.hy() + v.hy(), u.hz() + v.hz());
  return Vector_3(u.hx() * v.hw() + v.hx() * u.hw(), u.hy() * v.hw() + v.hy() * u.hw(),
                  u.hz() * v.hw() + v.hz() * u.hw(), u.hw() * v.hw());
}

Vector_3 operator-(const Vector_3& u, const Vector_3& v) {
  if (u.hw() == 1 && v.hw() == 1) return Vector_3(u.hx() - v.hx(), u.hy() - v.hy(), u.hz() - v.hz());
  return Vector_3(u.hx() * v.hw() - v.hx() * u.hw(), u.hy() * v.hw() - v.hy() * u.hw(),
                  u.hz() * v.hw() - v.hz() * u.hw(), u.hw() * v.hw());
}

Vector_3 operator*(const Gmpz& s, const Vector_3& v) {
  return Vector_3(s * v.hx(), s * v.hy(), s * v.hz(), v.hw());
}

Vector_3 cross_product(const Vector_3& u, const Vector_3& v) {
  Gmpz x = u.hy() * v.hz() - u.hz() * v.hy();
  Gmpz y = u.hz() * v.hx() - u.hx() * v.hz();
  Gmpz z = u.hx() * v.hy() - u.hy() * v.hx();
  if (u.hw() == 1 && v.hw() == 1) return Vector_3(x, y, z);
  return Vector_3(x, y, z, u.hw() * v.hw());
}

Quotient dot_product(const Vector_3& u, const Vector_3& v) {
  return Quotient(u.hx() * v.hx() + u.hy() * v.hy() + u.hz() * v.hz(), u.hw() * v.hw());
}

int sign_of_dot_product(const Vector_3& u, const Vector_3& v) {
  static const Gmpz& zero = *new Gmpz();  // lives for the whole program
  // The zero fourth terms keep the weights out of the sum; their signs are applied afterwards.
  const Mpz_ref a[4] = {u.hx(), u.hy(), u.hz(), zero};
  const Mpz_ref b[4] = {v.hx(), v.hy(), v.hz(), zero};
  return sign_of_dot4(a, b) * u.hw().sign() * v.hw().sign();
}

Quotient squared_length(const Vector_3& v) {
  return Quotient(v.hx() * v.hx() + v.hy() * v.hy() + v.hz() * v.hz(), v.hw() * v.hw());
}

namespace {

// u and v (three components each) are positive multiples of each other, or both zero; `weight_sign`
// is the sign that relates their scales (the product of the weights' signs for vectors).
bool positive_multiples(const Gmpz* const u[3], const Gmpz* const v[3], int weight_sign) {
  // The first non-zero component of u becomes the pivot for the comparisons below.
  int i = 0;
  while (i < 3 && u[i]->is_zero()) ++i;
  if (i == 3) return v[0]->is_zero() && v[1]->is_zero() && v[2]->is_zero();
  // Rejects opposite vectors, and also a v that is zero at the pivot.
  if (u[i]->sign() * v[i]->sign() * weight_sign <= 0) return false;
  for (int j = 0; j < 3; ++j) {
    if (j == i) continue;
    // Proportionality to the pivot is enough: for (0, 2, 4) and (0, 3, 6) the pivot is y, and z
    // gives 2·6 - 4·3 = 0.
    if (sign_of_difference_of_products(*u[i], *v[j], *u[j], *v[i]) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool same_direction(const Vector_3& u, const Vector_3& v) {
  const Gmpz* a[3] = {&u.hx(), &u.hy(), &u.hz()};
  const Gmpz* b[3] = {&v.hx(), &v.hy(), &v.hz()};
  return positive_multiples(a, b, u.hw().sign() * v.hw().sign());
}

bool same_direction(const Direction_3& d, const Direction_3& e) {
  if (d.identical(e)) return true;
  const Gmpz* a[3] = {&d.dx(), &d.dy(), &d.dz()};
  const Gmpz* b[3] = {&e.dx(), &e.dy(), &e.dz()};
  // The components are compared without weights, so the scale sign is fixed at 1.
  return positive_multiples(a, b, 1);
}

std::ostream& operator<<(std::ostream& os, const Vector_3& v) {
  const Gmpz* values[4] = {&v.hx(), &v.hy(), &v.hz(), &v.hw()};
  return write_by_mode(os, "VectorH3", values, 4);
}

}  // namespace VORM
