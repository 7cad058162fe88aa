#include "kernel/Item_arena.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORM_ARENA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORM_ARENA_LSAN 1
#endif
#endif
#ifdef VORM_ARENA_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace VORM {
namespace item_arena {

std::uintptr_t base = 0;

namespace {

// Blocks are whole multiples of this; it also keeps blocks on cache lines of their own.
constexpr std::size_t grain = 64;
// The most a 32-bit reference in 8-byte units reaches.
constexpr std::size_t largest_range = std::size_t(1) << 35;
// Tried in turn when the system refuses a larger reservation (an address-space limit).
constexpr std::size_t smallest_range = std::size_t(1) << 28;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

class Arena {
 public:
  void* allocate(std::size_t bytes) {
    const std::size_t n = round_up(bytes == 0 ? 1 : bytes, grain);
    std::lock_guard<std::mutex> lock(mutex_);
    if (base_ == nullptr) reserve();
    auto fit = by_size_.lower_bound({n, 0});
    std::size_t off;
    if (fit != by_size_.end()) {
      const auto [len, at] = *fit;
      by_size_.erase(fit);
      by_offset_.erase(at);
      off = at;
      if (len > n) insert_free(at + n, len - n);
    } else {
      if (n > size_ - top_) throw std::bad_alloc();
      off = top_;
      top_ += n;
      watch_used_part();
    }
    return base_ + off;
  }

  void deallocate(void* p, std::size_t bytes) noexcept {
    const std::size_t n = round_up(bytes == 0 ? 1 : bytes, grain);
    std::size_t off = static_cast<std::size_t>(static_cast<char*>(p) - base_);
    std::size_t len = n;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      given_back_.emplace_back(off, n);
    } catch (const std::bad_alloc&) {
      // Not noted: its pages stay with the process until the block is used again.
    }
    // Coalesce with the free neighbours on both sides.
    auto next = by_offset_.lower_bound(off);
    if (next != by_offset_.begin()) {
      auto prev = std::prev(next);
      if (prev->first + prev->second == off) {
        off = prev->first;
        len += prev->second;
        by_size_.erase({prev->second, prev->first});
        by_offset_.erase(prev);
      }
    }
    if (next != by_offset_.end() && off + len == next->first) {
      len += next->second;
      by_size_.erase({next->second, next->first});
      by_offset_.erase(next);
    }
    if (off + len == top_)
      top_ = off;
    else
      insert_free(off, len);
  }

  // The whole pages of the blocks given back since the last call that are still free go back to
  // the system; a later block there starts from zero pages.
  void release_free_pages() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t page = page_size();
    for (const auto& [off, len] : given_back_) {
      std::size_t from = off, to = off + len;
      if (from < top_) {
        // Still free: inside one free block (they only merge), else it was handed out again.
        auto run = by_offset_.upper_bound(from);
        if (run == by_offset_.begin()) continue;
        --run;
        if (run->first + run->second < to) continue;
      }
      from = round_up(from, page);
      to = to / page * page;
      if (to > from) madvise(base_ + from, to - from, MADV_DONTNEED);
    }
    given_back_.clear();
    given_back_.shrink_to_fit();
  }

  bool reserve_early() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      if (base_ == nullptr) reserve();
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  std::size_t capacity() {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_;
  }

 private:
  static std::size_t page_size() {
    static const std::size_t p = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return p;
  }

  // Items hold the only references to some heap memory (kernel values, entries): the leak
  // checker of an AddressSanitizer build must look into the used part of the range.
  void watch_used_part() {
#ifdef VORM_ARENA_LSAN
    if (top_ <= watched_) return;
    if (watched_ != 0) __lsan_unregister_root_region(base_, watched_);
    watched_ = std::min(size_, round_up(top_ * 2, std::size_t(1) << 20));
    __lsan_register_root_region(base_, watched_);
#endif
  }

  // A process with a limited address space keeps most of it for everything else.
  static std::size_t largest_allowed() {
    rlimit r{};
    if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
      return std::min<std::size_t>(largest_range, static_cast<std::size_t>(r.rlim_cur) / 4);
    return largest_range;
  }

  void reserve() {
    for (std::size_t size = largest_allowed(); size >= smallest_range; size /= 2) {
      void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (p == MAP_FAILED) continue;
      base_ = static_cast<char*>(p);
      size_ = size;
      top_ = grain;  // offset 0 stands for null
      base = reinterpret_cast<std::uintptr_t>(p);
      return;
    }
    throw std::bad_alloc();
  }

  void insert_free(std::size_t off, std::size_t len) {
    by_offset_.emplace(off, len);
    by_size_.emplace(len, off);
  }

  std::mutex mutex_;
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t top_ = 0;
  std::size_t watched_ = 0;  // the part of the range the leak checker scans
  std::vector<std::pair<std::size_t, std::size_t>> given_back_;  // since release_free_pages
  std::map<std::size_t, std::size_t> by_offset_;            // free blocks: offset -> length
  std::set<std::pair<std::size_t, std::size_t>> by_size_;  // the same: (length, offset)
};

// Never destroyed: items of static structures may outlive any other static object.
Arena& arena() {
  static Arena* a = new Arena();
  return *a;
}

// The range is reserved before main, while the process has one thread: `base` is then written
// before any thread can read it.
// If the system refuses even the smallest range now, the first item's request reports it.
[[maybe_unused]] const bool reserved_at_start = arena().reserve_early();

}  // namespace

void* allocate(std::size_t bytes) { return arena().allocate(bytes); }

void deallocate(void* p, std::size_t bytes) noexcept {
  if (p != nullptr) arena().deallocate(p, bytes);
}

void release_free_pages() noexcept { arena().release_free_pages(); }

std::size_t capacity() noexcept { return arena().capacity(); }

void reference_fault(const void* p) noexcept {
  std::fprintf(stderr, "internal error: handle %p is not an item of the item arena\n", p);
  std::abort();
}

}  // namespace item_arena
}  // namespace VORM
