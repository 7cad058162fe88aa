#pragma once

// Reference counts of the shared kernel representations. Worker threads of a parallel pass copy
// and drop handles to values that other threads hold too (the points and planes of the operands,
// the shared constants), so the counts change atomically: an increment needs no ordering (the new
// owner got its handle from an existing one), a decrement orders every earlier use of the value
// before the release by the thread that drops the last reference.

#include <atomic>
#include <cstdint>

namespace VORM {

inline void add_reference(std::int32_t& count) noexcept {
  std::atomic_ref<std::int32_t>(count).fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference; true when it was the last one. GCC 12 reports a write into a region of
// size 0 on paths its value tracking cannot exclude (a holder returned through a virtual call);
// every handle points to a live representation, so the warning is silenced here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
inline bool drop_reference(std::int32_t& count) noexcept {
  return std::atomic_ref<std::int32_t>(count).fetch_sub(1, std::memory_order_acq_rel) <= 1;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The current count; a count of one read by its only owner cannot change under it, and the
// acquire load makes the last other owner's release visible before the value is written in place.
inline std::int32_t reference_count(const std::int32_t& count) noexcept {
  return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(count)).load(std::memory_order_acquire);
}

}  // namespace VORM
