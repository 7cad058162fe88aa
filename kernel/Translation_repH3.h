#pragma once

// Translation_repH3: the translation by a homogeneous vector v = (vx, vy, vz, vw). Its matrix is
// vw·I with the column (vx, vy, vz) and t33 = vw. Vectors and directions are left as they are.

#include "kernel/Aff_transformation_rep_baseH3.h"

namespace VORM {

class Translation_repH3 : public Aff_transformation_rep_baseH3 {
 public:
  explicit Translation_repH3(const Vector_3& v) : v_(v) {}

  Plane_3 transform(const Plane_3& h) const override;
  Direction_3 transform(const Direction_3& d) const override { return d; }
  Vector_3 transform(const Vector_3& v) const override { return v; }
  Point_3 transform(const Point_3& p) const override { return p + v_; }
  Aff_transformation_3 inverse() const override;
  Aff_transformation_3 transpose() const override;
  Aff_transformation_repH3 to_general_rep() const override;
  bool is_orientation_preserving() const override { return true; }
  Gmpz matrix_entry(int i, int j) const override;
  Quotient cartesian_entry(int i, int j) const override;

  const Vector_3& translation_vector() const { return v_; }

 private:
  Vector_3 v_;
};

}  // namespace VORM
