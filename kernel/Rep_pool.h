#pragma once

// Free-list pool for the small fixed-size representations of the kernel (number reps, four-value
// reps, linear-object reps). Released blocks are kept on a singly linked list and handed out again,
// so the steady state of a computation allocates nothing. The pool holds at most `max_cached`
// blocks; beyond that blocks go back to the global heap.
//
// The program is single-threaded (reference counts are plain integers), so the list is a plain
// global. Under AddressSanitizer the pool is bypassed so that use-after-release of a kernel value
// is reported instead of silently reading a recycled block.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define POLYSTACK_KERNEL_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYSTACK_KERNEL_NO_POOL 1
#endif
#endif

namespace VORM {

template <std::size_t Size, std::size_t Align>
class Rep_pool {
 public:
  static constexpr int max_cached = 1 << 14;

  static void* allocate() {
#ifndef POLYSTACK_KERNEL_NO_POOL
    if (head_ != nullptr) {
      Node* n = head_;
      head_ = n->next;
      --cached_;
      return n;
    }
#endif
    return ::operator new(block_size, std::align_val_t(block_align));
  }

  static void deallocate(void* p) noexcept {
#ifndef POLYSTACK_KERNEL_NO_POOL
    if (cached_ < max_cached) {
      Node* n = static_cast<Node*>(p);
      n->next = head_;
      head_ = n;
      ++cached_;
      return;
    }
#endif
    ::operator delete(p, std::align_val_t(block_align));
  }

  static int cached() { return cached_; }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t block_size = Size < sizeof(Node) ? sizeof(Node) : Size;
  static constexpr std::size_t block_align = Align < alignof(Node) ? alignof(Node) : Align;

  static inline Node* head_ = nullptr;
  static inline int cached_ = 0;
};

// Gives a representation type T pooled operator new/delete.
#define POLYSTACK_POOLED_REP(T)                                                              \
  static void* operator new(std::size_t) { return ::VORM::Rep_pool<sizeof(T), alignof(T)>::allocate(); } \
  static void operator delete(void* p) noexcept { ::VORM::Rep_pool<sizeof(T), alignof(T)>::deallocate(p); }

}  // namespace VORM
