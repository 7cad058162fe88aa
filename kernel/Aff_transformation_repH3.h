#pragma once

// Aff_transformation_repH3: the general form of an affine transformation, 13 integers
// t00 t01 t02 t03 / t10 t11 t12 t13 / t20 t21 t22 t23 / t33, kept exactly as given (nothing is
// normalised, t33 may be negative). In Cartesian terms the map is x -> (L·x + t) / t33 with L the
// upper-left 3x3 block and t the column (t03, t13, t23).

#include "kernel/Aff_transformation_rep_baseH3.h"

namespace VORM {

class Aff_transformation_repH3 : public Aff_transformation_rep_baseH3 {
 public:
  // All 13 entries, row by row, then t33.
  Aff_transformation_repH3(const Gmpz& t00, const Gmpz& t01, const Gmpz& t02, const Gmpz& t03,
                           const Gmpz& t10, const Gmpz& t11, const Gmpz& t12, const Gmpz& t13,
                           const Gmpz& t20, const Gmpz& t21, const Gmpz& t22, const Gmpz& t23,
                           const Gmpz& t33);
  // The same entries in a fresh representation (count 1).
  Aff_transformation_repH3(const Aff_transformation_repH3& o);
  Aff_transformation_repH3& operator=(const Aff_transformation_repH3&) = delete;

  Plane_3 transform(const Plane_3& h) const override;
  Direction_3 transform(const Direction_3& d) const override;
  Vector_3 transform(const Vector_3& v) const override;
  Point_3 transform(const Point_3& p) const override;
  Aff_transformation_3 inverse() const override;
  Aff_transformation_3 transpose() const override;
  Aff_transformation_repH3 to_general_rep() const override;
  bool is_orientation_preserving() const override;
  Gmpz matrix_entry(int i, int j) const override;
  Quotient cartesian_entry(int i, int j) const override;

  // Stored entry (i, j) for i in 0..2, j in 0..3 (no range check).
  const Gmpz& entry(int i, int j) const { return t_[4 * i + j]; }
  const Gmpz& t33() const { return t_[12]; }
  // Determinant of the linear part, expanded along the first row.
  Gmpz linear_determinant() const;

 private:
  Gmpz t_[13];  // t00 t01 t02 t03 t10 t11 t12 t13 t20 t21 t22 t23 t33
};

}  // namespace VORM
