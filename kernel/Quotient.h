#pragma once

// Quotient: a fraction of two Gmpz, the field type of the kernel. It is used only where a
// Cartesian value is asked for (a coordinate hx/hw, a matrix entry over its denominator). The pair
// is never reduced: arithmetic cross-multiplies. The denominator may be negative or zero; a
// quotient with denominator zero converts to an infinity (or NaN for 0/0) instead of failing.

#include <iosfwd>

#include "kernel/Gmpz.h"

namespace VORM {

class Quotient {
 public:
  Quotient() : num_(0), den_(1) {}
  Quotient(const Gmpz& n) : num_(n), den_(1) {}
  Quotient(int n) : num_(n), den_(1) {}
  Quotient(const Gmpz& n, const Gmpz& d) : num_(n), den_(d) {}

  const Gmpz& numerator() const { return num_; }
  const Gmpz& denominator() const { return den_; }

  // Sign of the value (0 also for a zero denominator with zero numerator).
  int sign() const { return num_.sign() * den_.sign(); }

  // Nearest double of the canonical fraction.
  double to_double() const;

  Quotient operator-() const { return Quotient(-num_, den_); }

 private:
  Gmpz num_;
  Gmpz den_;
};

// a/b / c/d = (a·d)/(b·c), not reduced.
inline Quotient operator/(const Quotient& x, const Quotient& y) {
  return Quotient(x.numerator() * y.denominator(), x.denominator() * y.numerator());
}
inline Quotient operator*(const Quotient& x, const Quotient& y) {
  return Quotient(x.numerator() * y.numerator(), x.denominator() * y.denominator());
}
inline Quotient operator+(const Quotient& x, const Quotient& y) {
  return Quotient(x.numerator() * y.denominator() + y.numerator() * x.denominator(),
                  x.denominator() * y.denominator());
}
inline Quotient operator-(const Quotient& x, const Quotient& y) {
  return Quotient(x.numerator() * y.denominator() - y.numerator() * x.denominator(),
                  x.denominator() * y.denominator());
}

// Three-way comparison of the values (both denominators non-zero).
int compare(const Quotient& x, const Quotient& y);

// Equality by cross-multiplication: a/b == c/d exactly when a·d == c·b.
inline bool operator==(const Quotient& x, const Quotient& y) {
  return x.numerator() * y.denominator() == y.numerator() * x.denominator();
}
inline bool operator!=(const Quotient& x, const Quotient& y) { return !(x == y); }
inline bool operator<(const Quotient& x, const Quotient& y) { return compare(x, y) < 0; }
inline bool operator>(const Quotient& x, const Quotient& y) { return compare(x, y) > 0; }
inline bool operator<=(const Quotient& x, const Quotient& y) { return compare(x, y) <= 0; }
inline bool operator>=(const Quotient& x, const Quotient& y) { return compare(x, y) >= 0; }

// "n/d" (or "n" when the denominator is 1).
std::ostream& operator<<(std::ostream& os, const Quotient& q);

}  // namespace VORM
