#pragma once

// Plane_transformer: the plane transformation of one Aff_transformation_3 applied to many planes.
// It gives exactly the planes that transform(Plane_3) gives, but computes the normal map (the
// inverse of the transpose) and the orientation test once instead of once per plane. A
// transformation that does not preserve orientation yields the reversed normal, as
// transform(Plane_3) does.

#include "kernel/Aff_transformation_3.h"

namespace VORM {

class Plane_transformer {
 public:
  explicit Plane_transformer(const Aff_transformation_3& t);

  Plane_3 operator()(const Plane_3& h) const;
  // The normal the image of a plane with normal n gets (reversed for a map that does not
  // preserve orientation). A plane through the origin is mapped to the plane through the origin
  // with this normal, up to a positive factor.
  Direction_3 normal(const Direction_3& n) const;

 private:
  Aff_transformation_3 t_;
  Aff_transformation_3 normal_map_;
  bool keeps_normals_;  // a translation leaves normals as they are
  bool reverses_;       // not orientation-preserving
};

}  // namespace VORM
