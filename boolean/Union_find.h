#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snc/Identity_map.h"

namespace VORM {

// Disjoint blocks of items, keyed by item identity. Every item joins with a rank key; the member
// with the smallest key represents its block (simplification keeps the representative and
// deletes the other members, so the key decides which item survives, e.g. list position keeps
// the outer volume). Union by rank with path compression; the smallest key is tracked per root.
//
// Lookups never dereference the handles, so a block may still be asked about an item that has
// been deleted since it joined.
template <class Handle>
class Union_find {
 public:
  void reserve(std::size_t n) {
    index_.reserve(n);
    parent_.reserve(n);
    rank_.reserve(n);
    best_.reserve(n);
    key_.reserve(n);
    items_.reserve(n);
  }

  std::size_t size() const { return items_.size(); }

  // A new block {h}; an item already present keeps its block.
  void make_set(Handle h, std::uint64_t key) {
    if (index_.contains(h)) return;
    const auto i = static_cast<std::uint32_t>(items_.size());
    index_.set(h, i);
    parent_.push_back(i);
    rank_.push_back(0);
    best_.push_back(i);
    key_.push_back(key);
    items_.push_back(h);
  }

  bool contains(Handle h) const { return index_.contains(h); }

  // The representative of h's block; h itself when h never joined.
  Handle find(Handle h) {
    const std::uint32_t* i = index_.find(h);
    if (i == nullptr) return h;
    return items_[best_[root(*i)]];
  }

  bool is_representative(Handle h) { return find(h) == h; }

  // Merges the blocks of a and b (both must have joined).
  void unite(Handle a, Handle b) {
    const std::uint32_t* ia = index_.find(a);
    const std::uint32_t* ib = index_.find(b);
    if (ia == nullptr || ib == nullptr) return;
    std::uint32_t ra = root(*ia);
    std::uint32_t rb = root(*ib);
    if (ra == rb) return;
    if (rank_[ra] < rank_[rb]) {
      const std::uint32_t t = ra;
      ra = rb;
      rb = t;
    }
    parent_[rb] = ra;
    if (rank_[ra] == rank_[rb]) ++rank_[ra];
    if (key_[best_[rb]] < key_[best_[ra]]) best_[ra] = best_[rb];
  }

 private:
  std::uint32_t root(std::uint32_t i) {
    std::uint32_t r = i;
    while (parent_[r] != r) r = parent_[r];
    while (parent_[i] != r) {  // path compression
      const std::uint32_t n = parent_[i];
      parent_[i] = r;
      i = n;
    }
    return r;
  }

  Identity_map<std::uint32_t> index_;
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint8_t> rank_;
  std::vector<std::uint32_t> best_;  // per root: index of the member with the smallest key
  std::vector<std::uint64_t> key_;
  std::vector<Handle> items_;
};

}  // namespace VORM
