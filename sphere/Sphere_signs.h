#pragma once

// The two sign tests that sphere geometry is built from, on the integer coordinates of direction
// vectors, evaluated through the kernel's filtered exact predicates (no temporaries allocated):
// the 3×3 determinant of three vectors, and the test that two vectors are positive multiples.

#include "kernel/Exact_sign.h"
#include "kernel/Gmpz.h"
#include "kernel/Predicates.h"

namespace VORM {
namespace sphere_signs {

// Sign of the determinant with rows (a0 a1 a2), (b0 b1 b2), (c0 c1 c2).
inline int det3(const Gmpz& a0, const Gmpz& a1, const Gmpz& a2,
                const Gmpz& b0, const Gmpz& b1, const Gmpz& b2,
                const Gmpz& c0, const Gmpz& c1, const Gmpz& c2) {
  return sign_of_determinant3(a0, a1, a2, b0, b1, b2, c0, c1, c2);
}

// True when (b0, b1, b2) is a positive multiple of (a0, a1, a2). Two zero vectors count as equal;
// a zero vector equals no other vector.
inline bool same_ray(const Gmpz& a0, const Gmpz& a1, const Gmpz& a2,
                     const Gmpz& b0, const Gmpz& b1, const Gmpz& b2) {
  // Positive multiples agree in the sign of every coordinate, which settles most unequal pairs
  // without a product; with equal signs, a vanishing cross product leaves only positive factors.
  if (a0.sign() != b0.sign() || a1.sign() != b1.sign() || a2.sign() != b2.sign()) return false;
  return sign_of_difference_of_products(a0, b1, a1, b0) == 0 &&
         sign_of_difference_of_products(a0, b2, a2, b0) == 0 &&
         sign_of_difference_of_products(a1, b2, a2, b1) == 0;
}

}  // namespace sphere_signs
}  // namespace VORM
