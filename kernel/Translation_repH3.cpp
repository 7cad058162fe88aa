/*
 * Applies a translation held as one homogeneous vector, and writes it as a matrix scaled by that
 * vector's weight so that entries stay integers.
 */
#include "kernel/Translation_repH3.h"

#include "kernel/Aff_transformation_3.h"
#include "kernel/Aff_transformation_repH3.h"

namespace VORM {

Plane_3 Translation_repH3::transform(const Plane_3& h) const {
  // A translation keeps normals, so moving one point of the plane is enough.
  return Plane_3(transform(h.point()), h.orthogonal_direction());
}

Aff_transformation_3 Translation_repH3::inverse() const {
  return Aff_transformation_3(new Translation_repH3(-v_));
}

Aff_transformation_3 Translation_repH3::transpose() const {
  // Only the linear part is transposed, and here it is the identity, so v_ plays no part.
  const Gmpz one(1), o;
  return Aff_transformation_3(new Aff_transformation_repH3(one, o, o, o, o, one, o, o, o, o, one, o,
                                                           one));
}

Aff_transformation_repH3 Translation_repH3::to_general_rep() const {
  const Gmpz o;
  const Gmpz& w = v_.hw();
  return Aff_transformation_repH3(w, o, o, v_.hx(), o, w, o, v_.hy(), o, o, w, v_.hz(), w);
}

Gmpz Translation_repH3::matrix_entry(int i, int j) const {
  if (i < 0 || i > 3 || j < 0 || j > 3) return Gmpz();
  if (i == j) return v_.hw();
  // The diagonal is already handled, so i is at most 2: for v_ = (3, 4, 5, 2), entry (1, 3) is 4.
  if (j == 3) return v_.homogeneous(i);
  return Gmpz();
}

Quotient Translation_repH3::cartesian_entry(int i, int j) const {
  return Quotient(matrix_entry(i, j), v_.hw());
}

}  // namespace VORM
