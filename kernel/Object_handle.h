#pragma once

// Object_handle: a type-erased holder of one item handle of a complex (an SVertex*, a
// SHalfedge*, a Halffacet*, ...). Facet and sphere-face cycle lists and the point locator's
// answers store item handles in it; the kind of a held handle is found by attempting
// `try_extract` with each candidate type in turn.
//
// The holder is a plain value of two words: the held pointer and the identity of its handle type
// (the address of a per-type tag). Nothing is allocated or counted, copies are independent, and an
// extraction is one comparison of type identities. A default Object_handle holds the `empty`
// marker (no type) and fails every extraction. `raw()` gives the held pointer (null for the empty
// holder), for maps keyed by item identity. Mutable and read-only handles of one item kind are
// different handle types.
//
// Note on naming: the nested marker type `empty` shares its name with the member function
// `empty()`; name the type as `Object_handle::Empty` (an alias) or `struct Object_handle::empty`.

#include <cstddef>
#include <functional>
#include <type_traits>

namespace VORM {

// The handle types an Object_handle holds: plain pointers.
template <class H>
struct Is_item_handle : std::is_pointer<H> {};

namespace object_handle_detail {
// One tag object per handle type; its address names the type.
template <class H>
struct Type_tag {
  static constexpr char id = 0;
};
template <class H>
constexpr const char* type_id() {
  return &Type_tag<H>::id;
}
}  // namespace object_handle_detail

class Object_handle;
template <class H>
  requires Is_item_handle<H>::value
Object_handle wrap_value(H handle);
template <class H>
  requires Is_item_handle<H>::value
bool try_extract(H& target, const Object_handle& o);

class Object_handle {
 public:
  struct empty {};
  using Empty = struct empty;

  constexpr Object_handle() noexcept = default;

  // True for the holder of the `empty` marker.
  bool empty() const { return type_ == nullptr; }
  bool is_empty() const { return empty(); }
  // The held item pointer, or null.
  const void* raw() const { return raw_; }

  // Holders of the same item (same raw pointer); two empty holders are equal.
  friend bool operator==(const Object_handle& a, const Object_handle& b) {
    return a.raw_ == b.raw_ && a.empty() == b.empty();
  }
  friend bool operator!=(const Object_handle& a, const Object_handle& b) { return !(a == b); }

 private:
  template <class H>
    requires Is_item_handle<H>::value
  friend Object_handle wrap_value(H handle);
  template <class H>
    requires Is_item_handle<H>::value
  friend bool try_extract(H& target, const Object_handle& o);

  Object_handle(const void* raw, const char* type) noexcept : raw_(raw), type_(type) {}

  const void* raw_ = nullptr;
  const char* type_ = nullptr;  // null for the empty holder
};

template <class H>
  requires Is_item_handle<H>::value
Object_handle wrap_value(H handle) {
  return Object_handle(static_cast<const void*>(handle), object_handle_detail::type_id<H>());
}

inline Object_handle wrap_value(Object_handle::Empty) { return Object_handle(); }

// Copies the held handle into `target` when the holder holds an H; otherwise returns false and
// leaves `target` unchanged. The empty holder fails every extraction (test it with empty()).
template <class H>
  requires Is_item_handle<H>::value
bool try_extract(H& target, const Object_handle& o) {
  if (o.type_ != object_handle_detail::type_id<H>()) return false;
  target = static_cast<H>(const_cast<void*>(o.raw_));
  return true;
}

}  // namespace VORM

template <>
struct std::hash<VORM::Object_handle> {
  std::size_t operator()(const VORM::Object_handle& h) const noexcept {
    return std::hash<const void*>()(h.raw());
  }
};
