#pragma once

// Aff_transformation_rep_baseH3: the polymorphic, reference-counted representation behind an
// Aff_transformation_3 handle. Two kinds implement it: the general 4x4 form
// (Aff_transformation_repH3) and the translation by a vector (Translation_repH3). A
// representation is never changed after construction; handles share it.
//
// The matrix of a transformation is homogeneous: rows 0-2 hold the linear part (columns 0-2) and
// the translation part (column 3); row 3 is (0, 0, 0, t33), t33 being the common denominator.

#include "kernel/Direction_3.h"
#include "kernel/Gmpz.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Quotient.h"
#include "kernel/Ref_counted_virtual.h"
#include "kernel/Vector_3.h"

namespace VORM {

class Aff_transformation_3;
class Aff_transformation_repH3;

class Aff_transformation_rep_baseH3 : public Ref_counted_virtual {
 public:
  virtual Plane_3 transform(const Plane_3& h) const = 0;
  virtual Direction_3 transform(const Direction_3& d) const = 0;
  virtual Vector_3 transform(const Vector_3& v) const = 0;
  virtual Point_3 transform(const Point_3& p) const = 0;
  // The inverse up to a scalar factor (the adjugate matrix); no division is made.
  virtual Aff_transformation_3 inverse() const = 0;
  // The linear part transposed, no translation, the same denominator.
  virtual Aff_transformation_3 transpose() const = 0;
  // The 13 entries of the general form.
  virtual Aff_transformation_repH3 to_general_rep() const = 0;
  // sign(t33 · det(linear part)) = +1.
  virtual bool is_orientation_preserving() const = 0;
  // Entry (i, j) of the homogeneous matrix; 0 outside the range 0..3.
  virtual Gmpz matrix_entry(int i, int j) const = 0;
  // matrix_entry(i, j) / t33, not reduced.
  virtual Quotient cartesian_entry(int i, int j) const = 0;
};

}  // namespace VORM
