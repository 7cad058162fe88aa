/*
 * Implements the reference counting by which polyhedron handles share one representation, along
 * with locator replacement and swapping.
 */
#include "snc/Nef_polyhedron_3.h"

#include <utility>

namespace VORM {

// The representation's count starts at 1 for this handle; rep_ is declared before snc_, so it is
// already set here.
Nef_polyhedron_3::Nef_polyhedron_3() : rep_(new Nef_polyhedron_3_rep), snc_(&rep_->snc) {}

Nef_polyhedron_3::Nef_polyhedron_3(const Nef_polyhedron_3& other) noexcept
    : rep_(other.rep_), snc_(other.snc_) {
  ++rep_->count;
}

Nef_polyhedron_3& Nef_polyhedron_3::operator=(const Nef_polyhedron_3& other) noexcept {
  // Count the new representation first, so that self-assignment never frees it.
  ++other.rep_->count;
  release();
  rep_ = other.rep_;
  snc_ = other.snc_;
  return *this;
}

Nef_polyhedron_3::~Nef_polyhedron_3() { release(); }

// Leaves rep_ and snc_ untouched, possibly dangling, so a surviving handle must reassign both.
void Nef_polyhedron_3::release() noexcept {
  if (--rep_->count == 0) delete rep_;
}

void Nef_polyhedron_3::set_point_locator(SNC_point_locator* pl) {
  // Without this test, passing the current locator would delete it and then store the dangling
  // pointer.
  if (rep_->point_locator == pl) return;
  delete rep_->point_locator;
  rep_->point_locator = pl;
}

void Nef_polyhedron_3::swap(Nef_polyhedron_3& other) noexcept {
  std::swap(rep_, other.rep_);
  std::swap(snc_, other.snc_);
}

}  // namespace VORM
