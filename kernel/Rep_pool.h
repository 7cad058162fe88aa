#pragma once

// Free-list pool for the small fixed-size representations of the kernel (number reps, four-value
// reps, linear-object reps). Blocks are cut from chunks of `chunk_blocks` blocks, one heap
// allocation per chunk; released blocks are kept on a singly linked list and handed out again, so
// the steady state of a computation allocates nothing and a large complex costs one allocation
// per chunk instead of one per value. Chunks are never returned: the pool holds what the largest
// moment of the run needed, and the process gives it back in one piece when it ends.
//
// Every thread has its own free list and chunk, so allocating and releasing never synchronise; a
// block released on another thread than the one that cut it simply joins the releasing thread's
// list (chunks are never returned, so no block outlives its chunk). Under AddressSanitizer the pool is bypassed so that use-after-release of a kernel value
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
  static constexpr std::size_t chunk_blocks = 256;

  static void* allocate() {
#ifndef POLYSTACK_KERNEL_NO_POOL
    if (head_ != nullptr) {
      Node* n = head_;
      head_ = n->next;
      return n;
    }
    if (chunk_left_ == 0) {
      chunk_ = static_cast<char*>(
          ::operator new(block_size * chunk_blocks, std::align_val_t(block_align)));
      chunk_left_ = chunk_blocks;
    }
    --chunk_left_;
    void* p = chunk_;
    chunk_ += block_size;
    return p;
#else
    return ::operator new(block_size, std::align_val_t(block_align));
#endif
  }

  static void deallocate(void* p) noexcept {
#ifndef POLYSTACK_KERNEL_NO_POOL
    Node* n = static_cast<Node*>(p);
    n->next = head_;
    head_ = n;
#else
    ::operator delete(p, std::align_val_t(block_align));
#endif
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t block_align = Align < alignof(Node) ? alignof(Node) : Align;
  // Blocks are laid end to end, so each size is a multiple of the alignment.
  static constexpr std::size_t block_size =
      ((Size < sizeof(Node) ? sizeof(Node) : Size) + block_align - 1) / block_align * block_align;

  static inline thread_local constinit Node* head_ = nullptr;
  static inline thread_local constinit char* chunk_ = nullptr;
  static inline thread_local constinit std::size_t chunk_left_ = 0;
};

// Gives a representation type T pooled operator new/delete.
#define POLYSTACK_POOLED_REP(T)                                                              \
  static void* operator new(std::size_t) { return ::VORM::Rep_pool<sizeof(T), alignof(T)>::allocate(); } \
  static void operator delete(void* p) noexcept { ::VORM::Rep_pool<sizeof(T), alignof(T)>::deallocate(p); }

}  // namespace VORM
