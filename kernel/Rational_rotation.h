#pragma once

// approximate_rational_rotation: a rotation with exact rational sine and cosine close to the
// rotation that takes the x axis to the direction (dirx, diry) of its plane.
//
// The outputs satisfy sin_num² + cos_num² = denom², denom > 0, and |sin_num/denom − sin| and
// |cos_num/denom − cos| stay below eps_num/eps_den, with sin = diry / √(dirx² + diry²) and
// cos = dirx / √(dirx² + diry²). The search walks the tree of mediants between 0/1 and 1/1 for
// p/q ≈ tan(θ/2) of the angle folded into [0°, 45°]: (2pq, q² − p², p² + q²) is a Pythagorean
// triple, so the matrix built from it is an exact rotation scaled by denom. A sine below the
// tolerance gives the identity triple (0, 1, 1) directly.
//
// (dirx, diry) must not be (0, 0) and the tolerance must be positive; neither is checked (the
// search would not end). Returns the number of mediants tried (0 when no search was needed).

#include <cstdint>

#include "kernel/Gmpz.h"

namespace VORM {

std::uint64_t approximate_rational_rotation(const Gmpz& dirx, const Gmpz& diry, Gmpz& sin_num,
                                            Gmpz& cos_num, Gmpz& denom, const Gmpz& eps_num,
                                            const Gmpz& eps_den);

}  // namespace VORM
