#include "kernel/Four_tuple.h"

namespace VORM {

// The shared constants live for the whole program: they are created on first use and never
// released, so values built or destroyed during static initialisation or destruction stay safe.

const Gmpz& Four_tuple::one() {
  static const Gmpz* value = new Gmpz(1);
  return *value;
}

Four_tuple::Rep* Four_tuple::shared_unit_w() {
  static Rep* rep = new Rep{{Gmpz(), Gmpz(), Gmpz(), one()}, 1};
  return rep;
}

Four_tuple::Rep* Four_tuple::shared_all_zero() {
  static Rep* rep = new Rep{{Gmpz(), Gmpz(), Gmpz(), Gmpz()}, 1};
  return rep;
}

void Four_tuple::dispose(Rep* r) noexcept { delete r; }

}  // namespace VORM
