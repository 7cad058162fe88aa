#pragma once

// Four_tuple: the shared representation behind Point_3, Vector_3, Direction_3 and Plane_3.
//
// A handle to {four Gmpz, 32-bit reference count}. Copies share the representation. `assign`
// is copy-on-write: an unshared representation (count below 2) takes the new values in place,
// a shared one is left to its other owners and the handle gets a fresh representation.

#include <cstdint>

#include "kernel/Gmpz.h"
#include "kernel/Ref_count.h"
#include "kernel/Rep_pool.h"

namespace VORM {

class Four_tuple {
 public:
  struct Rep {
    Gmpz e[4];
    std::int32_t count;
    POLYSTACK_POOLED_REP(Rep)
  };

  // The tuple (0, 0, 0, 1), shared by the default points, vectors and directions made on a thread.
  static Four_tuple unit_w() { return Four_tuple(shared_unit_w()); }
  // The tuple (0, 0, 0, 0), shared by the default planes made on a thread.
  static Four_tuple all_zero() { return Four_tuple(shared_all_zero()); }

  Four_tuple(const Gmpz& a, const Gmpz& b, const Gmpz& c, const Gmpz& d)
      : rep_(new Rep{{a, b, c, d}, 1}) {}

  Four_tuple(const Four_tuple& o) noexcept : rep_(o.rep_) { add_reference(rep_->count); }
  Four_tuple& operator=(const Four_tuple& o) noexcept {
    add_reference(o.rep_->count);
    release(rep_);
    rep_ = o.rep_;
    return *this;
  }
  Four_tuple& operator=(Four_tuple&& o) noexcept {
    Rep* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
    return *this;
  }
  ~Four_tuple() { release(rep_); }

  const Gmpz& operator[](int i) const { return rep_->e[i]; }
  const Gmpz& e0() const { return rep_->e[0]; }
  const Gmpz& e1() const { return rep_->e[1]; }
  const Gmpz& e2() const { return rep_->e[2]; }
  const Gmpz& e3() const { return rep_->e[3]; }

  void assign(const Gmpz& a, const Gmpz& b, const Gmpz& c, const Gmpz& d) {
    if (reference_count(rep_->count) < 2) {
      rep_->e[0] = a;
      rep_->e[1] = b;
      rep_->e[2] = c;
      rep_->e[3] = d;
    } else {
      Rep* r = new Rep{{a, b, c, d}, 1};
      release(rep_);
      rep_ = r;
    }
  }

  bool identical(const Four_tuple& o) const { return rep_ == o.rep_; }
  int use_count() const { return reference_count(rep_->count); }

  // The shared constant 1, so that building (x, y, z, 1) allocates no number.
  static const Gmpz& one();

 private:
  explicit Four_tuple(Rep* shared) noexcept : rep_(shared) { add_reference(rep_->count); }
  static Rep* shared_unit_w();
  static Rep* shared_all_zero();
  // Freeing happens out of line, which keeps the inlined copy paths small.
  static void release(Rep* r) noexcept {
    if (drop_reference(r->count)) dispose(r);
  }
  static void dispose(Rep* r) noexcept;

  Rep* rep_;
};

}  // namespace VORM
