#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace VORM {

// A hash map keyed by item identity (the item's address), for scratch and bookkeeping data
// attached to items of a complex. Open addressing with linear probing; erasing shifts the
// following run back, so no tombstones accumulate. The table may have any size (a hash is mapped
// onto it by a multiplication, not a mask), so a reserved map takes about 4/3 slots per key
// instead of up to twice that. The null address is not a valid key. V must be
// default-constructible and copyable.
template <class V>
class Identity_map {
 public:
  Identity_map() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Make room for n keys without rehashing.
  void reserve(std::size_t n) {
    std::size_t want = (n * 4 + 6) / 3;  // keep the load below 3/4
    if (want < 16) want = 16;
    if (want > keys_.size()) rehash(want);
  }

  // The value recorded for key, or null when key is not recorded.
  V* find(const void* key) {
    if (size_ == 0) return nullptr;
    std::size_t i = slot_of(key);
    while (keys_[i] != nullptr) {
      if (keys_[i] == key) return &values_[i];
      i = next_slot(i);
    }
    return nullptr;
  }
  const V* find(const void* key) const { return const_cast<Identity_map*>(this)->find(key); }
  bool contains(const void* key) const { return find(key) != nullptr; }

  // Record value for key, replacing an earlier value.
  void set(const void* key, const V& value) {
    if ((size_ + 1) * 4 > keys_.size() * 3) rehash(keys_.empty() ? 16 : keys_.size() * 2);
    std::size_t i = slot_of(key);
    while (keys_[i] != nullptr) {
      if (keys_[i] == key) {
        values_[i] = value;
        return;
      }
      i = next_slot(i);
    }
    keys_[i] = key;
    values_[i] = value;
    ++size_;
  }

  // Forget key; returns whether it was recorded.
  bool erase(const void* key) {
    if (size_ == 0) return false;
    std::size_t i = slot_of(key);
    while (keys_[i] != key) {
      if (keys_[i] == nullptr) return false;
      i = next_slot(i);
    }
    // Backward shift: move later members of the probe run into the hole when their home slot
    // does not lie strictly between the hole and their current slot.
    std::size_t hole = i;
    std::size_t j = i;
    for (;;) {
      j = next_slot(j);
      if (keys_[j] == nullptr) break;
      std::size_t home = slot_of(keys_[j]);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        keys_[hole] = keys_[j];
        values_[hole] = std::move(values_[j]);
        hole = j;
      }
    }
    keys_[hole] = nullptr;
    values_[hole] = V();
    --size_;
    return true;
  }

  // Forget every key; the table keeps its size.
  void clear() {
    if (size_ == 0) return;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      keys_[i] = nullptr;
      values_[i] = V();
    }
    size_ = 0;
  }

  // Call f(key, value) for every recorded key, in no particular order.
  template <class F>
  void for_each(F f) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
      if (keys_[i] != nullptr) f(keys_[i], values_[i]);
  }

 private:
  std::size_t slot_of(const void* key) const {
    // Items are at least 16-byte objects; drop the low bits, spread with a Fibonacci hash, and
    // map the hash onto [0, table size) by the high word of a product.
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>((static_cast<unsigned __int128>(h) * slots_) >> 64);
  }
  std::size_t next_slot(std::size_t i) const { return i + 1 == slots_ ? 0 : i + 1; }

  void rehash(std::size_t n) {
    std::vector<const void*> old_keys(n, nullptr);
    std::vector<V> old_values(n);
    old_keys.swap(keys_);
    old_values.swap(values_);
    slots_ = n;
    for (std::size_t i = 0; i < old_keys.size(); ++i) {
      if (old_keys[i] == nullptr) continue;
      std::size_t k = slot_of(old_keys[i]);
      while (keys_[k] != nullptr) k = next_slot(k);
      keys_[k] = old_keys[i];
      values_[k] = std::move(old_values[i]);
    }
  }

  std::vector<const void*> keys_;
  std::vector<V> values_;
  std::size_t size_ = 0;
  std::size_t slots_ = 0;  // the table size
};

}  // namespace VORM
