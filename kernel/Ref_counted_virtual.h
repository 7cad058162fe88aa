#pragma once

// Ref_counted_virtual: the reference-counted polymorphic base of the holder representations
// (Object) and of the transformation representations. Its virtual operations, in
// order: the type record of the held value (here: void), a pointer to the held value (here: null),
// the destructor. The count starts at 1; the owner that drops it to zero deletes the object.

#include <cstdint>
#include <typeinfo>

#include "kernel/Ref_count.h"

namespace VORM {

class Ref_counted_virtual {
 public:
  Ref_counted_virtual() = default;
  Ref_counted_virtual(const Ref_counted_virtual&) = delete;
  Ref_counted_virtual& operator=(const Ref_counted_virtual&) = delete;

  virtual const std::type_info& type() const { return typeid(void); }
  virtual const void* object_ptr() const { return nullptr; }
  virtual ~Ref_counted_virtual() = default;

  // The count changes atomically, as for the other kernel representations.
  void add_reference() { VORM::add_reference(count_); }
  // Drops one reference; true when it was the last (the caller then deletes the object).
  bool remove_reference() { return drop_reference(count_); }
  std::int32_t use_count() const { return reference_count(count_); }

 private:
  std::int32_t count_ = 1;
};

// Drops one reference to r and deletes it when that was the last one.
inline void release_reference(Ref_counted_virtual* r) {
  if (r->remove_reference()) delete r;
}

}  // namespace VORM
