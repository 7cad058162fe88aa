#include "kernel/Quotient.h"

#include <gmp.h>

#include <limits>
#include <ostream>

namespace VORM {

double Quotient::to_double() const {
  if (den_.is_zero()) {
    // GNU MP would divide by zero; give the limit value instead.
    if (num_.is_zero()) return std::numeric_limits<double>::quiet_NaN();
    return num_.sign() > 0 ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity();
  }
  mpq_t q;
  mpq_init(q);
  mpz_set(mpq_numref(q), num_.mpz());
  mpz_set(mpq_denref(q), den_.mpz());
  mpq_canonicalize(q);
  double d = mpq_get_d(q);
  mpq_clear(q);
  return d;
}

int compare(const Quotient& x, const Quotient& y) {
  // sign(a/b - c/d) = sign(a·d - c·b) · sign(b) · sign(d)
  int s = compare(x.numerator() * y.denominator(), y.numerator() * x.denominator());
  return s * x.denominator().sign() * y.denominator().sign();
}

std::ostream& operator<<(std::ostream& os, const Quotient& q) {
  os << q.numerator();
  if (q.denominator() != 1) os << '/' << q.denominator();
  return os;
}

}  // namespace VORM
