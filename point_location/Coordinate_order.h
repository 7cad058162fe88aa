#pragma once

#include "kernel/Exact_sign.h"
#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"

namespace VORM {

// Exact order of single Cartesian coordinates, the comparisons behind the subdivision tree's
// splitting planes and its boxes. Weights are positive; equal weights (the common case of
// weight 1) compare the numerators directly, without a product.

// sign(a/b - c/d) for b, d > 0.
inline int compare_fractions(Mpz_ref a, Mpz_ref b, Mpz_ref c, Mpz_ref d) {
  if (compare(b, d) == 0) return compare(a, c);
  return sign_of_difference_of_products(a, d, c, b);
}

// sign(p_k - q_k) of Cartesian coordinate k (0 = x, 1 = y, 2 = z).
inline int compare_coordinate(const Point_3& p, const Point_3& q, int k) {
  return compare_fractions(p.homogeneous(k), p.hw(), q.homogeneous(k), q.hw());
}

}  // namespace VORM
