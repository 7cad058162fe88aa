/*
 * Builds the representation behind a transformation handle: a translation keeps its own kind,
 * while scalings, linear maps and full matrices become the general 13-entry form. Each constructor
 * here allocates a fresh representation whose initial count belongs to the handle, and the
 * handle's destructor releases it.
 */
#include "kernel/Aff_transformation_3.h"

#include "kernel/Aff_transformation_repH3.h"
#include "kernel/Translation_repH3.h"

namespace VORM {

Aff_transformation_3::Aff_transformation_3(const Vector_3& v) : rep_(new Translation_repH3(v)) {}

Aff_transformation_3::Aff_transformation_3(const Gmpz& s, const Gmpz& q) {
  const Gmpz o;
  // With s = 3 and q = 2, the point (2, 4, 6) of weight 1 becomes (6, 12, 18) of weight 2, that is
  // (3, 6, 9).
  rep_ = new Aff_transformation_repH3(s, o, o, o, o, s, o, o, o, o, s, o, q);
}

Aff_transformation_3::Aff_transformation_3(const Gmpz& m00, const Gmpz& m01, const Gmpz& m02,
                                           const Gmpz& m10, const Gmpz& m11, const Gmpz& m12,
                                           const Gmpz& m20, const Gmpz& m21, const Gmpz& m22,
                                           const Gmpz& w) {
  const Gmpz o;
  rep_ = new Aff_transformation_repH3(m00, m01, m02, o, m10, m11, m12, o, m20, m21, m22, o, w);
}

Aff_transformation_3::Aff_transformation_3(const Gmpz& t00, const Gmpz& t01, const Gmpz& t02,
                                           const Gmpz& t03, const Gmpz& t10, const Gmpz& t11,
                                           const Gmpz& t12, const Gmpz& t13, const Gmpz& t20,
                                           const Gmpz& t21, const Gmpz& t22, const Gmpz& t23,
                                           const Gmpz& t33)
    : rep_(new Aff_transformation_repH3(t00, t01, t02, t03, t10, t11, t12, t13, t20, t21, t22,
                                        t23, t33)) {}

Aff_transformation_3::Aff_transformation_3(const Aff_transformation_repH3& g)
    : rep_(new Aff_transformation_repH3(g)) {}

Aff_transformation_repH3 Aff_transformation_3::to_general_rep() const {
  return rep_->to_general_rep();
}

// Tests the kind, not the matrix: a general form with an identity linear part still gives false.
bool Aff_transformation_3::is_translation() const {
  return dynamic_cast<const Translation_repH3*>(rep_) != nullptr;
}

}  // namespace VORM
