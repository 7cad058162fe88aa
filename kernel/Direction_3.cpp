/*
 * Exact products of directions and their text output, all taken from the three components; the
 * stored fourth value takes no part.
 */
#include "kernel/Direction_3.h"

#include <ostream>

#include "kernel/Exact_sign.h"
#include "kernel/Homogeneous_output.h"

namespace VORM {

// same_direction (Direction_3) lives beside its vector twin in Vector_3.cpp.

Direction_3 cross_product(const Direction_3& d, const Direction_3& e) {
  // Parallel directions give the degenerate (0, 0, 0).
  return Direction_3(d.dy() * e.dz() - d.dz() * e.dy(), d.dz() * e.dx() - d.dx() * e.dz(),
                     d.dx() * e.dy() - d.dy() * e.dx());
}

Gmpz dot_product(const Direction_3& d, const Direction_3& e) {
  return d.dx() * e.dx() + d.dy() * e.dy() + d.dz() * e.dz();
}

int sign_of_dot_product(const Direction_3& d, const Direction_3& e) {
  static const Gmpz& zero = *new Gmpz();  // lives for the whole program
  // The fourth entry must be zero: with the stored 1s, (1, 0, 0) and (-1, 0, 0) would sum to 0
  // instead of -1.
  const Mpz_ref a[4] = {d.dx(), d.dy(), d.dz(), zero};
  const Mpz_ref b[4] = {e.dx(), e.dy(), e.dz(), zero};
  return sign_of_dot4(a, b);
}

std::ostream& operator<<(std::ostream& os, const Direction_3& d) {
  const Gmpz* values[3] = {&d.dx(), &d.dy(), &d.dz()};
  return write_by_mode(os, "DirectionH3", values, 3);
}

}  // namespace VORM
