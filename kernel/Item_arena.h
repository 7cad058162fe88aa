#pragma once

#include <cstddef>
#include <cstdint>

namespace VORM {

// The storage of the items of every complex: one address range reserved once per process, from
// which the item pools take their blocks. Because every item lies in it, an item's handle can be
// stored in 32 bits as its distance from the start of the range in 8-byte units (Item_ref), which
// halves the handle fields of the items that have most of them.
//
// Blocks are handed out best fit and coalesced when given back; the whole pages of the blocks
// given back go back to the system with release_free_pages (called with the heap's own trimming,
// kernel/Free_memory), so that memory freed and used again soon needs no new pages. The range is
// reserved without committing memory (only touched pages count). Thread-safe: blocks are
// requested and given back under one lock, which is rare next to the item operations themselves
// (a block holds many items).
namespace item_arena {

// Granularity of a stored reference: items are aligned to it.
constexpr std::size_t unit = 8;

// Start of the reserved range; 0 until the first block is requested. Offset 0 is never handed
// out, so the stored value 0 means null.
extern std::uintptr_t base;

// A block of at least `bytes` bytes, aligned to 64 bytes. Throws std::bad_alloc when the range is
// exhausted.
void* allocate(std::size_t bytes);
// Gives back a block from allocate() with the same size.
void deallocate(void* p, std::size_t bytes) noexcept;

// Returns the pages of blocks given back since the last call, where they are still free.
void release_free_pages() noexcept;

// Size of the reserved range (0 before the first block).
std::size_t capacity() noexcept;

// Reports a handle that cannot be stored (an address outside the range) and aborts: storing it
// would silently link to the wrong item.
[[noreturn]] void reference_fault(const void* p) noexcept;

}  // namespace item_arena
}  // namespace VORM
