#include "kernel/Rational_rotation.h"

namespace VORM {

std::uint64_t approximate_rational_rotation(const Gmpz& dirx_in, const Gmpz& diry_in, Gmpz& sin_num,
                                            Gmpz& cos_num, Gmpz& denom, const Gmpz& eps_num,
                                            const Gmpz& eps_den) {
  // Copies, so that outputs may alias inputs.
  const Gmpz dirx = dirx_in, diry = diry_in, n = eps_num, d = eps_den;
  Gmpz dx = abs(dirx), dy = abs(diry);
  const Gmpz sq_hyp = dx * dx + dy * dy;
  if (dx < dy) swap(dx, dy);  // dy <= dx: at most 45°

  std::uint64_t steps = 0;
  const Gmpz dd = d * d;
  const Gmpz nn = n * n;
  const Gmpz dydy = dy * dy;
  if (dydy * dd < sq_hyp * nn) {
    // The sine is below the tolerance.
    cos_num = Gmpz(1);
    sin_num = Gmpz(0);
    denom = Gmpz(1);
  } else {
    const Gmpz dydydd = dydy * dd;
    const Gmpz two_nd_sq = Gmpz(2) * n * d * sq_hyp;
    Gmpz p0(0), q0(1), p1(1), q1(1);
    for (;;) {
      ++steps;
      const Gmpz p = p0 + p1;
      const Gmpz q = q0 + q1;
      const Gmpz s = Gmpz(2) * p * q;
      const Gmpz r = p * p + q * q;
      const Gmpz rr = r * r;
      const Gmpz ss = s * s;
      const Gmpz common = (ss * dd + nn * rr) * sq_hyp;
      const Gmpz diff = two_nd_sq * s * r;
      const Gmpz rhs = dydydd * rr;
      const bool upper_ok = common - diff < rhs;
      const bool lower_ok = common + diff > rhs;
      if (lower_ok && upper_ok) {
        sin_num = s;
        denom = r;
        cos_num = q * q - p * p;
        break;
      }
      if (dydy * rr < ss * sq_hyp) {  // the candidate sine is too large
        p1 = p;
        q1 = q;
      } else {
        p0 = p;
        q0 = q;
      }
    }
  }

  // Undo the folding: the swap first, then the signs.
  if (abs(dirx) < abs(diry)) swap(sin_num, cos_num);
  if (dirx < 0) cos_num = -cos_num;
  if (diry < 0) sin_num = -sin_num;
  return steps;
}

}  // namespace VORM
