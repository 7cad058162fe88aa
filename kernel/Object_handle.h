#pragma once

// Object_handle: a type-erased holder of one item handle of a complex (an SVertex*, a
// SHalfedge*, a Halffacet*, ...). Facet and sphere-face cycle lists and the point locator's
// answers store item handles in it; the kind of a held handle is found by attempting
// `try_extract` with each candidate type in turn.
//
// The holder is one pointer to a reference-counted Handle_wrapper<H>; copies share it. A default
// Object_handle holds the `empty` marker and fails every extraction. Item handles are plain
// pointers and are held without any counting. `raw()` gives the held pointer (null for the empty
// holder and for non-pointer handle types), for maps keyed by item identity.
//
// Note on naming: the nested marker type `empty` shares its name with the member function
// `empty()`; name the type as `Object_handle::Empty` (an alias) or `struct Object_handle::empty`.

#include <cstddef>
#include <functional>
#include <type_traits>

#include "kernel/Ref_counted_virtual.h"
#include "kernel/Rtti_check.h"

namespace VORM {

// Handle types other than plain pointers opt in by specialising this trait to std::true_type.
template <class H>
struct Is_item_handle : std::is_pointer<H> {};

class Handle_wrapper_base : public Ref_counted_virtual {
 public:
  Handle_wrapper_base(const void* raw, bool is_empty) : raw_(raw), is_empty_(is_empty) {}
  const void* raw() const { return raw_; }
  bool holds_empty() const { return is_empty_; }

 private:
  const void* raw_;
  bool is_empty_;
};

class Object_handle;

template <class H>
class Handle_wrapper : public Handle_wrapper_base {
 public:
  explicit Handle_wrapper(const H& h) : Handle_wrapper_base(raw_of(h), is_marker()), handle_(h) {}
  const H& handle() const { return handle_; }

 private:
  static const void* raw_of(const H& h) {
    if constexpr (std::is_pointer_v<H>)
      return static_cast<const void*>(h);
    else
      return nullptr;
  }
  static constexpr bool is_marker();
  H handle_;
};

class Object_handle {
 public:
  struct empty {};
  using Empty = struct empty;

  Object_handle() : rep_(new Handle_wrapper<Empty>(Empty{})) {}
  explicit Object_handle(Handle_wrapper_base* rep) : rep_(rep) {}
  Object_handle(const Object_handle& o) noexcept : rep_(o.rep_) { rep_->add_reference(); }
  Object_handle& operator=(const Object_handle& o) noexcept {
    o.rep_->add_reference();
    release_reference(rep_);
    rep_ = o.rep_;
    return *this;
  }
  // Move assignment swaps, so both holders stay valid.
  Object_handle& operator=(Object_handle&& o) noexcept {
    Handle_wrapper_base* r = rep_;
    rep_ = o.rep_;
    o.rep_ = r;
    return *this;
  }
  ~Object_handle() { release_reference(rep_); }

  // True for the holder of the `empty` marker.
  bool empty() const { return rep_->holds_empty(); }
  bool is_empty() const { return empty(); }
  // The held item pointer, or null.
  const void* raw() const { return rep_->raw(); }
  const Handle_wrapper_base* representation() const { return rep_; }
  int use_count() const { return rep_->use_count(); }

 private:
  Handle_wrapper_base* rep_;
};

// Holders of the same item (same raw pointer); two empty holders are equal.
inline bool operator==(const Object_handle& a, const Object_handle& b) {
  return a.raw() == b.raw() && a.empty() == b.empty();
}

template <class H>
constexpr bool Handle_wrapper<H>::is_marker() {
  return std::is_same_v<H, Object_handle::Empty>;
}
inline bool operator!=(const Object_handle& a, const Object_handle& b) { return !(a == b); }

template <class H>
  requires Is_item_handle<H>::value
Object_handle wrap_value(H handle) {
  return Object_handle(new Handle_wrapper<H>(handle));
}

inline Object_handle wrap_value(Object_handle::Empty) { return Object_handle(); }

// Copies the held handle into `target` when the holder holds an H; otherwise returns false and
// leaves `target` unchanged. The empty holder fails every extraction (test it with empty()).
template <class H>
  requires Is_item_handle<H>::value
bool try_extract(H& target, const Object_handle& o) {
  const Handle_wrapper<H>* w = checked_downcast<Handle_wrapper<H>>(o.representation());
  if (w == nullptr) return false;
  target = w->handle();
  return true;
}

}  // namespace VORM

template <>
struct std::hash<VORM::Object_handle> {
  std::size_t operator()(const VORM::Object_handle& h) const noexcept {
    return std::hash<const void*>()(h.raw());
  }
};
