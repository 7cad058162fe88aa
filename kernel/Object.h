#pragma once

// Object: a type-erased holder of one kernel value (a point, a plane, a line, a segment, a ray, or
// the `empty` marker). The point locator answers queries with it; the kind of value is found by
// attempting `try_extract` with each candidate type in turn.
//
// The holder is one pointer to a reference-counted Wrapper<T>, which keeps a copy of the value
// (sharing the value's own representation). Copies of the holder share the wrapper; the last one
// destroys it. A default Object holds the `empty` marker and fails every extraction.

#include <type_traits>

#include "kernel/Line_3.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Ray_3.h"
#include "kernel/Ref_counted_virtual.h"
#include "kernel/Rtti_check.h"
#include "kernel/Segment_3.h"

namespace VORM {

template <class T>
class Wrapper : public Ref_counted_virtual {
 public:
  explicit Wrapper(const T& value) : value_(value) {}
  const std::type_info& type() const override { return typeid(T); }
  const void* object_ptr() const override { return &value_; }
  const T& value() const { return value_; }

 private:
  T value_;
};

class Object {
 public:
  struct empty {};

  Object() : rep_(new Wrapper<empty>(empty{})) {}
  explicit Object(Ref_counted_virtual* rep) : rep_(rep) {}
  Object(const Object& o) noexcept : rep_(o.rep_) { rep_->add_reference(); }
  Object& operator=(const Object& o) noexcept {
    o.rep_->add_reference();
    release_reference(rep_);
    rep_ = o.rep_;
    return *this;
  }
  // Move assignment swaps, so both holders stay valid.
  Object& operator=(Object&& o) noexcept {
    Ref_counted_virtual* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
    return *this;
  }
  ~Object() { release_reference(rep_); }

  bool is_empty() const { return rep_->type() == typeid(empty); }
  // The type record of the held value.
  const std::type_info& type() const { return rep_->type(); }
  const Ref_counted_virtual* representation() const { return rep_; }
  int use_count() const { return rep_->use_count(); }

 private:
  Ref_counted_virtual* rep_;
};

// The value types an Object holds.
template <class T>
struct Is_object_value
    : std::bool_constant<std::is_same_v<T, Object::empty> || std::is_same_v<T, Point_3> ||
                         std::is_same_v<T, Plane_3> || std::is_same_v<T, Line_3> ||
                         std::is_same_v<T, Segment_3> || std::is_same_v<T, Ray_3>> {};

template <class T>
  requires Is_object_value<T>::value
Object wrap_value(const T& value) {
  return Object(new Wrapper<T>(value));
}

// Copies the held value into `target` when the holder holds a T; otherwise returns false and leaves
// `target` unchanged. The empty holder fails every extraction (test it with is_empty()).
template <class T>
  requires(Is_object_value<T>::value && !std::is_same_v<T, Object::empty>)
bool try_extract(T& target, const Object& o) {
  const Wrapper<T>* w = checked_downcast<Wrapper<T>>(o.representation());
  if (w == nullptr) return false;
  target = w->value();
  return true;
}

}  // namespace VORM
