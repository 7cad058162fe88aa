#pragma once

// Pair_handle: the shared representation of the linear objects: {two kernel handles, 32-bit
// reference count}. Copies share; the last release frees the two handles and the representation.

#include <cstdint>

#include "kernel/Ref_count.h"
#include "kernel/Rep_pool.h"

namespace VORM {

template <class A, class B>
class Pair_handle {
 public:
  Pair_handle(const A& a, const B& b) : rep_(new Rep{a, b, 1}) {}
  Pair_handle(const Pair_handle& o) noexcept : rep_(o.rep_) { add_reference(rep_->count); }
  Pair_handle& operator=(const Pair_handle& o) noexcept {
    add_reference(o.rep_->count);
    release(rep_);
    rep_ = o.rep_;
    return *this;
  }
  Pair_handle& operator=(Pair_handle&& o) noexcept {
    Rep* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
    return *this;
  }
  ~Pair_handle() { release(rep_); }

  const A& first() const { return rep_->first; }
  const B& second() const { return rep_->second; }
  bool identical(const Pair_handle& o) const { return rep_ == o.rep_; }
  int use_count() const { return reference_count(rep_->count); }

 private:
  struct Rep {
    A first;
    B second;
    std::int32_t count;
    POLYSTACK_POOLED_REP(Rep)
  };
  static void release(Rep* r) noexcept {
    if (drop_reference(r->count)) delete r;
  }
  Rep* rep_;
};

}  // namespace VORM
