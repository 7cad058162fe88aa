#include "viewer/Nearest_double.h"

#include <mpfr.h>

namespace VORM {

double nearest_double(const Gmpz& z) {
  // Up to 53 significant bits the conversion is exact (mpz_get_d only truncates longer values).
  if (z.bit_size() <= 53) return z.to_double();
  mpfr_t f;
  mpfr_init2(f, 53);
  mpfr_set_z(f, z.mpz(), MPFR_RNDN);
  const double d = mpfr_get_d(f, MPFR_RNDN);
  mpfr_clear(f);
  return d;
}

}  // namespace VORM
