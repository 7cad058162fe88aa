/*
 * Maps a plane by moving one of its points with the full map and its normal with the inverse
 * transpose, then building the plane through that point with that normal.
 */
#include "kernel/Plane_transformer.h"

namespace VORM {

Plane_transformer::Plane_transformer(const Aff_transformation_3& t)
    : t_(t),
      normal_map_(t.is_translation() ? t : t.transpose().inverse()),
      keeps_normals_(t.is_translation()),
      reverses_(!t.is_orientation_preserving()) {}

Plane_3 Plane_transformer::operator()(const Plane_3& h) const {
  return Plane_3(t_.transform(h.point()), normal(h.orthogonal_direction()));
}

Direction_3 Plane_transformer::normal(const Direction_3& n) const {
  if (keeps_normals_) return n;
  const Direction_3 m = normal_map_.transform(n);
  return reverses_ ? -m : m;
}

}  // namespace VORM
