// The construction frame of a polyhedron value: the constructors from local data (the content
// flag and the plane), and the operations that give a value a representation of its own.
//
// Every constructor starts from a fresh representation holding an empty structure and a new
// spatial subdivision locator, builds local pictures (none here) and ends with run_synthesis,
// which initialises the locator. Two representations never share a locator.

#include <iostream>

#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Nef_polyhedron_3.h"

namespace VORM {

Nef_polyhedron_3::Nef_polyhedron_3(int content) : Nef_polyhedron_3() {
  reset_to_empty();
  run_synthesis(*snc_, rep_->point_locator);
  snc_->volumes_begin()->mark = (content == 1);
}

Nef_polyhedron_3::Nef_polyhedron_3(const Plane_3& /*h*/, int /*boundary*/) : Nef_polyhedron_3() {
  snc_ = nullptr;
  reset_to_empty();
  std::cerr << "Constructor not available for this Kernel" << std::endl;
  run_synthesis(*snc_, rep_->point_locator);
}

void Nef_polyhedron_3::reset_to_empty() {
  // The old representation keeps its locator until its last handle goes: other handles may
  // still query it.
  Nef_polyhedron_3_rep* r = new Nef_polyhedron_3_rep;
  r->point_locator = new SNC_point_locator_by_spatial_subdivision;
  release();
  rep_ = r;
  snc_ = &r->snc;
}

namespace {

// A deep copy of r with its own locator: a clone of r's, initialised on the copied structure.
Nef_polyhedron_3_rep* copy_representation(const Nef_polyhedron_3_rep& r) {
  Nef_polyhedron_3_rep* c = new Nef_polyhedron_3_rep;
  c->snc = r.snc;
  if (r.point_locator != nullptr) {
    c->point_locator = r.point_locator->clone();
    c->point_locator->initialize(&c->snc);
  }
  return c;
}

}  // namespace

void Nef_polyhedron_3::make_unique() {
  if (rep_->count <= 1) return;
  Nef_polyhedron_3_rep* c = copy_representation(*rep_);
  --rep_->count;
  rep_ = c;
  snc_ = &c->snc;
}

void Nef_polyhedron_3::clone_representation() {
  Nef_polyhedron_3_rep* c = copy_representation(*rep_);
  release();
  rep_ = c;
  snc_ = &c->snc;
}

}  // namespace VORM
