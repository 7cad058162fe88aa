#pragma once

// The double nearest to an exact integer (ties to even), for drawing: every homogeneous value is
// rounded on its own, without the fraction arithmetic of the kernel's nearest_double(numerator,
// denominator) that the writers use. Values beyond the double range give an infinity of their sign.

#include "kernel/Gmpz.h"

namespace VORM {

double nearest_double(const Gmpz& z);

}  // namespace VORM
