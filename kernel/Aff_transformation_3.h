#pragma once

// Aff_transformation_3: an exact affine map of space, a one-pointer handle to a shared,
// reference-counted representation (Aff_transformation_rep_baseH3). Copies share it.
//
// The program builds transformations in three ways: a translation by a vector, a uniform
// scaling by s/q, and a linear map given by its 3x3 block and a denominator. Nothing is checked:
// a zero denominator or a singular linear part gives degenerate results without a report.

#include <cstdint>

#include "kernel/Aff_transformation_rep_baseH3.h"

namespace VORM {

class Aff_transformation_3 {
 public:
  // Translation by v (the vector's representation is shared, no arithmetic).
  explicit Aff_transformation_3(const Vector_3& v);
  // Uniform scaling by s/q: t00 = t11 = t22 = s, t33 = q, every other entry 0.
  Aff_transformation_3(const Gmpz& s, const Gmpz& q);
  // Linear map: the 3x3 block row by row, then the denominator w; no translation.
  Aff_transformation_3(const Gmpz& m00, const Gmpz& m01, const Gmpz& m02, const Gmpz& m10,
                       const Gmpz& m11, const Gmpz& m12, const Gmpz& m20, const Gmpz& m21,
                       const Gmpz& m22, const Gmpz& w);
  // General form: all 13 entries, row by row, then t33.
  Aff_transformation_3(const Gmpz& t00, const Gmpz& t01, const Gmpz& t02, const Gmpz& t03,
                       const Gmpz& t10, const Gmpz& t11, const Gmpz& t12, const Gmpz& t13,
                       const Gmpz& t20, const Gmpz& t21, const Gmpz& t22, const Gmpz& t23,
                       const Gmpz& t33);
  // A fresh representation holding the entries of g.
  explicit Aff_transformation_3(const Aff_transformation_repH3& g);
  // Takes over a representation whose count already accounts for this handle.
  explicit Aff_transformation_3(Aff_transformation_rep_baseH3* adopted) noexcept : rep_(adopted) {}

  Aff_transformation_3(const Aff_transformation_3& o) noexcept : rep_(o.rep_) {
    rep_->add_reference();
  }
  Aff_transformation_3& operator=(const Aff_transformation_3& o) noexcept {
    o.rep_->add_reference();
    release_reference(rep_);
    rep_ = o.rep_;
    return *this;
  }
  ~Aff_transformation_3() { release_reference(rep_); }

  Point_3 transform(const Point_3& p) const { return rep_->transform(p); }
  Vector_3 transform(const Vector_3& v) const { return rep_->transform(v); }
  Direction_3 transform(const Direction_3& d) const { return rep_->transform(d); }
  Plane_3 transform(const Plane_3& h) const { return rep_->transform(h); }

  Aff_transformation_3 inverse() const { return rep_->inverse(); }
  Aff_transformation_3 transpose() const { return rep_->transpose(); }
  Aff_transformation_repH3 to_general_rep() const;
  bool is_orientation_preserving() const { return rep_->is_orientation_preserving(); }
  Gmpz matrix_entry(int i, int j) const { return rep_->matrix_entry(i, j); }
  Quotient cartesian_entry(int i, int j) const { return rep_->cartesian_entry(i, j); }

  // The translation kind (Translation_repH3) rather than the general form.
  bool is_translation() const;

  const Aff_transformation_rep_baseH3* rep() const { return rep_; }
  std::int32_t use_count() const { return rep_->use_count(); }
  bool identical(const Aff_transformation_3& o) const { return rep_ == o.rep_; }

 private:
  Aff_transformation_rep_baseH3* rep_;
};

}  // namespace VORM
