#pragma once

// Exact signs of the small integer polynomials behind every kernel predicate, on borrowed
// references to exact integers (`Mpz_ref`). Each filtered function answers through the cheapest path that is certain:
//   1. small inputs: the polynomial is evaluated exactly in 64/128-bit machine integers;
//   2. moderate inputs: the polynomial is evaluated in doubles and the sign is taken when the
//      value exceeds a proven bound on the rounding error (relative to the permanent of the
//      absolute values); otherwise
//   3. the polynomial is evaluated exactly on reusable mpz_t scratch values.
// Every answer is exact; the paths only decide how fast. The `_exact` variants always take path 3
// and exist so that tests can compare the two.

#include "kernel/Gmpz.h"

namespace VORM {

// Sign of a·b - c·d.
int sign_of_difference_of_products(Mpz_ref a, Mpz_ref b, Mpz_ref c, Mpz_ref d);
int sign_of_difference_of_products_exact(Mpz_ref a, Mpz_ref b, Mpz_ref c, Mpz_ref d);

// Sign of a0·b0 + a1·b1 + a2·b2 + a3·b3.
int sign_of_dot4(const Mpz_ref a[4], const Mpz_ref b[4]);
int sign_of_dot4_exact(const Mpz_ref a[4], const Mpz_ref b[4]);

// Sign of the 3x3 determinant of m (row-major).
int sign_of_det3(const Mpz_ref m[9]);
int sign_of_det3_exact(const Mpz_ref m[9]);

// Sign of the 4x4 determinant of m (row-major).
int sign_of_det4(const Mpz_ref m[16]);
int sign_of_det4_exact(const Mpz_ref m[16]);

// How often each path answered, when the kernel is built with POLYSTACK_PREDICATE_STATS defined
// (all zero otherwise), counted per thread: these are the calling thread's. Indexed by predicate (0 products, 1 dot4, 2 det3, 3 det4) and path
// (0 machine integers, 1 doubles, 2 exact).
struct Predicate_stats {
  unsigned long count[4][3];
};
Predicate_stats& predicate_stats();

}  // namespace VORM
