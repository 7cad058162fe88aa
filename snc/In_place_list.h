#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "kernel/Item_arena.h"
#include "snc/Item_ref.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORM_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORM_POOL_ASAN 1
#endif
#endif
#ifdef VORM_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define VORM_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VORM_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VORM_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VORM_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace VORM {

// Intrusive circular doubly linked lists of the items of a complex.
//
// An item type T derives from In_place_list_base<T>, which gives it the two list links (32-bit
// Item_refs). A list owns one sentinel item of type T, in the item arena like every item; the
// sentinel closes the circle and is the list's end handle, so "none" for an item kind can be
// expressed by that kind's end handle. Handles are plain item addresses and stay valid from
// creation to deletion, whatever else is inserted or removed.
//
// Items are allocated from a pool owned by the list: storage comes in blocks of the item arena
// (kernel/Item_arena.h, so that item fields can hold 32-bit references) and freed slots are kept
// on a free list, so creating and deleting an item is constant time without a call to the
// general allocator in the common case. In an AddressSanitizer build freed slots are poisoned,
// so a handle used after its item was deleted is still caught.

template <class T>
struct In_place_list_base {
  Item_ref<T> next_link = nullptr;
  Item_ref<T> prev_link = nullptr;

  In_place_list_base() = default;
  // Links belong to the list position, never to the item's value: a copied item starts unlinked.
  In_place_list_base(const In_place_list_base&) : next_link(nullptr), prev_link(nullptr) {}
  In_place_list_base& operator=(const In_place_list_base&) { return *this; }
};

// Iteration over a run of items: from `first` up to (excluding) `last`, following the links.
// Dereferencing yields the handle (the item pointer), so that algorithms can write
// `for (SVertex* s : range)`.
template <class T>
class In_place_range {
 public:
  class iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    iterator() = default;
    explicit iterator(T* p) : p_(p) {}
    T* operator*() const { return p_; }
    iterator& operator++() {
      p_ = p_->next_link;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      p_ = p_->next_link;
      return old;
    }
    iterator& operator--() {
      p_ = p_->prev_link;
      return *this;
    }
    iterator operator--(int) {
      iterator old = *this;
      p_ = p_->prev_link;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.p_ == b.p_; }
    friend bool operator!=(const iterator& a, const iterator& b) { return a.p_ != b.p_; }

   private:
    T* p_ = nullptr;
  };

  In_place_range() = default;
  In_place_range(T* first, T* last) : first_(first), last_(last) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(last_); }
  bool empty() const { return first_ == last_; }

 private:
  T* first_ = nullptr;
  T* last_ = nullptr;
};

// Block storage with a free list for items of one type.
template <class T>
class In_place_pool {
 public:
  In_place_pool() = default;
  In_place_pool(const In_place_pool&) = delete;
  In_place_pool& operator=(const In_place_pool&) = delete;
  ~In_place_pool() { release(); }

  // Raw storage for one T (not constructed).
  void* allocate() {
    if (free_ != nullptr) {
      Slot* s = free_;
      VORM_POOL_UNPOISON(s, sizeof(Slot));
      free_ = s->next_free;
      return s;
    }
    if (used_ == capacity_) grow();
    Slot* s = blocks_.back() + used_++;
    VORM_POOL_UNPOISON(s, sizeof(Slot));
    return s;
  }

  // Room for n more items without a block of more than the shortfall: when the newest block has
  // fewer than n slots left, the next block holds exactly the rest. A structure built to a known
  // size so leaves no unused tail (several such structures are appended into one complex).
  void reserve(std::size_t n) {
    const std::size_t left = capacity_ - used_;
    next_block_ = n > left ? n - left : 0;
  }

  // Return storage of a destroyed T.
  void deallocate(void* p) {
    Slot* s = static_cast<Slot*>(p);
    s->next_free = free_;
    free_ = s;
    VORM_POOL_POISON(s, sizeof(Slot));
  }

  // Takes over every block and free slot of `other`, which is left empty: items living there now
  // belong to this pool. The slots `other` never handed out stay unused.
  void adopt(In_place_pool& other) {
    if (other.blocks_.empty()) return;
    // The newest block stays last, where allocation continues.
    const std::size_t keep = blocks_.empty() ? 0 : 1;
    blocks_.insert(blocks_.end() - static_cast<std::ptrdiff_t>(keep), other.blocks_.begin(), other.blocks_.end());
    sizes_.insert(sizes_.end() - static_cast<std::ptrdiff_t>(keep), other.sizes_.begin(), other.sizes_.end());
    if (keep == 0) {
      used_ = other.used_;
      capacity_ = other.capacity_;
    }
    if (other.free_ != nullptr) {
      Slot* last = other.free_;
      for (;;) {
        VORM_POOL_UNPOISON(last, sizeof(Slot));
        Slot* n = last->next_free;
        if (n == nullptr) break;
        VORM_POOL_POISON(last, sizeof(Slot));
        last = n;
      }
      last->next_free = free_;
      VORM_POOL_POISON(last, sizeof(Slot));
      free_ = other.free_;
    }
    other.blocks_.clear();
    other.sizes_.clear();
    other.free_ = nullptr;
    other.used_ = other.capacity_ = other.next_block_ = 0;
  }

  // Give every block back. Only valid when no item of the pool is alive.
  void release() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      VORM_POOL_UNPOISON(blocks_[i], sizes_[i] * sizeof(Slot));
      item_arena::deallocate(blocks_[i], sizes_[i] * sizeof(Slot));
    }
    blocks_.clear();
    sizes_.clear();
    free_ = nullptr;
    used_ = capacity_ = next_block_ = 0;
  }

 private:
  union Slot {
    Slot* next_free;
    alignas(T) unsigned char bytes[sizeof(T)];
  };

  static constexpr std::size_t first_block = 16;
  static constexpr std::size_t max_block = 4096;

  void grow() {
    std::size_t n = capacity_ == 0 ? first_block : std::min(capacity_ * 2, max_block);
    if (next_block_ != 0) n = next_block_;
    next_block_ = 0;
    static_assert(alignof(Slot) <= 64, "arena blocks are aligned to 64 bytes");
    Slot* b = static_cast<Slot*>(item_arena::allocate(n * sizeof(Slot)));
    VORM_POOL_POISON(b, n * sizeof(Slot));
    blocks_.push_back(b);
    sizes_.push_back(n);
    capacity_ = n;
    used_ = 0;
  }

  std::vector<Slot*> blocks_;
  std::vector<std::size_t> sizes_;
  Slot* free_ = nullptr;
  std::size_t used_ = 0;      // slots handed out from the newest block
  std::size_t capacity_ = 0;  // size of the newest block
  std::size_t next_block_ = 0;  // size of the next block when reserved, else 0
};

template <class T>
class In_place_list {
 public:
  using value_type = T;
  using handle = T*;
  using const_handle = const T*;
  using range = In_place_range<T>;
  using const_range = In_place_range<const T>;

  In_place_list() : sentinel_(::new (item_arena::allocate(sizeof(T))) T()) {
    sentinel_->next_link = sentinel_->prev_link = sentinel_;
  }
  In_place_list(const In_place_list&) = delete;
  In_place_list& operator=(const In_place_list&) = delete;
  ~In_place_list() {
    clear();
    sentinel_->~T();
    item_arena::deallocate(sentinel_, sizeof(T));
  }

  // The sentinel: end handle of this kind, and the successor of the last item.
  T* end() { return sentinel_; }
  const T* end() const { return sentinel_; }
  T* begin() { return sentinel_->next_link; }
  const T* begin() const { return sentinel_->next_link; }
  T* front() { return sentinel_->next_link; }
  T* back() { return sentinel_->prev_link; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  // Room for n more items (see In_place_pool::reserve).
  void reserve(std::size_t n) { pool_.reserve(n); }

  range items() { return range(begin(), end()); }
  const_range items() const { return const_range(begin(), end()); }

  // A new item constructed from args, not yet linked. It must be linked (push_back, insert_*)
  // or handed back with destroy().
  template <class... Args>
  T* create(Args&&... args) {
    void* p = pool_.allocate();
    return ::new (p) T(std::forward<Args>(args)...);
  }
  // Destroy an item that is not linked.
  void destroy(T* x) {
    x->~T();
    pool_.deallocate(x);
  }

  void push_back(T* x) { insert_before(sentinel_, x); }
  void push_front(T* x) { insert_after(sentinel_, x); }
  // Link x directly after pos (pos may be the end handle: then x becomes the first item).
  void insert_after(T* pos, T* x) { insert_before(pos->next_link, x); }
  // Link x directly before pos (pos may be the end handle: then x becomes the last item).
  void insert_before(T* pos, T* x) {
    T* p = pos->prev_link;
    x->prev_link = p;
    x->next_link = pos;
    p->next_link = x;
    pos->prev_link = x;
    ++size_;
  }
  // Take x out of the list; x stays alive.
  void unlink(T* x) {
    x->prev_link->next_link = x->next_link;
    x->next_link->prev_link = x->prev_link;
    x->next_link = x->prev_link = nullptr;
    --size_;
  }
  // Unlink and destroy x.
  void erase(T* x) {
    unlink(x);
    destroy(x);
  }

  // Moves every item of `other` (another list of the same kind) to the end of this one, in order,
  // together with the storage they live in; `other` is left empty. Constant time in the number of
  // items.
  void splice_back(In_place_list& other) {
    pool_.adopt(other.pool_);
    if (other.size_ == 0) return;
    T* first = other.sentinel_->next_link;
    T* last = other.sentinel_->prev_link;
    T* tail = sentinel_->prev_link;
    tail->next_link = first;
    first->prev_link = tail;
    last->next_link = sentinel_;
    sentinel_->prev_link = last;
    size_ += other.size_;
    other.sentinel_->next_link = other.sentinel_->prev_link = other.sentinel_;
    other.size_ = 0;
  }

  // Destroy every item; the sentinel stays. Linear in the number of items.
  void clear() {
    T* x = sentinel_->next_link;
    while (x != sentinel_) {
      T* n = x->next_link;
      x->~T();
      pool_.deallocate(x);
      x = n;
    }
    sentinel_->next_link = sentinel_->prev_link = sentinel_;
    size_ = 0;
    pool_.release();
  }

  // Reorder the items by a strict weak order on handles, keeping the relative order of equal
  // items (stable). Handles stay valid; only the links change.
  template <class Less>
  void stable_sort(Less less) {
    std::vector<T*> v;
    v.reserve(size_);
    for (T* x = sentinel_->next_link; x != sentinel_; x = x->next_link) v.push_back(x);
    std::stable_sort(v.begin(), v.end(), less);
    relink(v);
  }

  // Relink the items in the order given. `order` must hold every item of the list exactly once.
  void relink(const std::vector<T*>& order) {
    T* p = sentinel_;
    for (T* x : order) {
      p->next_link = x;
      x->prev_link = p;
      p = x;
    }
    p->next_link = sentinel_;
    sentinel_->prev_link = p;
  }

 private:
  T* sentinel_;
  std::size_t size_ = 0;
  In_place_pool<T> pool_;
};

}  // namespace VORM
