#include "kernel/Four_tuple.h"

namespace VORM {

// The shared constants live for the whole program: they are created on first use and never
// released, so values built or destroyed during static initialisation or destruction stay safe.
// The default tuples are made once per thread: the items built on the threads of a parallel stage
// all start from them, and one count written by every thread would make them wait on each other.

const Gmpz& Four_tuple::one() {
  static const Gmpz* value = new Gmpz(1);
  return *value;
}

Four_tuple::Rep* Four_tuple::shared_unit_w() {
  thread_local Rep* const rep = new Rep{{Gmpz(), Gmpz(), Gmpz(), one()}, 1};
  return rep;
}

Four_tuple::Rep* Four_tuple::shared_all_zero() {
  thread_local Rep* const rep = new Rep{{Gmpz(), Gmpz(), Gmpz(), Gmpz()}, 1};
  return rep;
}

void Four_tuple::dispose(Rep* r) noexcept { delete r; }

}  // namespace VORM
