#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/Object_handle.h"
#include "kernel/Item_arena.h"

namespace VORM {

// A handle field of an item, stored in 32 bits: the item's distance from the start of the item
// arena in 8-byte units, 0 for null. It reads and writes like the handle (T*) it stands for:
// `e->twin->sface`, `e->twin = f`, `if (e->sface == nullptr)`. A handle that is not an arena item
// cannot be stored (see item_arena::reference_fault).
template <class T>
class Item_ref {
 public:
  constexpr Item_ref() noexcept = default;
  constexpr Item_ref(std::nullptr_t) noexcept {}
  Item_ref(T* p) noexcept : v_(encode(p)) {}

  Item_ref& operator=(T* p) noexcept {
    v_ = encode(p);
    return *this;
  }
  Item_ref& operator=(std::nullptr_t) noexcept {
    v_ = 0;
    return *this;
  }

  operator T*() const noexcept { return get(); }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }

  T* get() const noexcept {
    const std::uintptr_t a = item_arena::base + (std::uintptr_t(v_) << 3);
    return reinterpret_cast<T*>(v_ == 0 ? 0 : a);
  }

 private:
  static std::uint32_t encode(const T* p) noexcept {
    if (p == nullptr) return 0;
    const std::uintptr_t d = reinterpret_cast<std::uintptr_t>(p) - item_arena::base;
    if ((d & (item_arena::unit - 1)) != 0 || (d >> 3) > UINT32_MAX || d == 0) [[unlikely]]
      item_arena::reference_fault(p);
    return static_cast<std::uint32_t>(d >> 3);
  }

  std::uint32_t v_ = 0;
};

static_assert(item_arena::unit == 8, "Item_ref stores 8-byte units");

// A stored handle in an entry or an object holder is the handle itself.
template <class T>
Object_handle wrap_value(Item_ref<T> h) {
  return wrap_value(h.get());
}

}  // namespace VORM
