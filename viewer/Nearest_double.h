#pragma once

// The double nearest to an exact integer (ties to even). The viewer is the one place where exact
// coordinates become floating point; every homogeneous value is rounded on its own. Values beyond
// the double range give an infinity of their sign.

#include "kernel/Gmpz.h"

namespace VORM {

double nearest_double(const Gmpz& z);

}  // namespace VORM
