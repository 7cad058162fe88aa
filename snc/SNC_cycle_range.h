#pragma once

#include <cstddef>
#include <iterator>

#include "snc/SNC_items.h"

namespace VORM {

// A walk around a cycle of items as a range: start, step(start), step(step(start)), ... until the
// start comes back. A null start gives an empty range; a null step ends the walk early (a broken
// link in a half-built structure). Iterators yield handles.
template <class H, class Step>
class Cycle_range {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = H;
    using difference_type = std::ptrdiff_t;
    using pointer = const H*;
    using reference = H;

    iterator() = default;
    iterator(H cur, H start) : cur_(cur), start_(start) {}
    H operator*() const { return cur_; }
    iterator& operator++() {
      cur_ = Step()(cur_);
      if (cur_ == start_) cur_ = nullptr;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.cur_ == b.cur_; }
    friend bool operator!=(const iterator& a, const iterator& b) { return a.cur_ != b.cur_; }

   private:
    H cur_ = nullptr;
    H start_ = nullptr;
  };

  explicit Cycle_range(H start) : start_(start) {}
  iterator begin() const { return iterator(start_, start_); }
  iterator end() const { return iterator(nullptr, start_); }
  bool empty() const { return start_ == nullptr; }
  // Number of items on the walk (linear).
  std::size_t size() const {
    std::size_t n = 0;
    for (iterator it = begin(); it != end(); ++it) ++n;
    return n;
  }

 private:
  H start_;
};

// Steps of the cycle walks of a complex.
struct Snext_step {
  template <class H>
  H operator()(H e) const { return e->snext; }
};
struct Sprev_step {
  template <class H>
  H operator()(H e) const { return e->sprev; }
};
struct Next_step {
  template <class H>
  H operator()(H e) const { return e->next; }
};
struct Prev_step {
  template <class H>
  H operator()(H e) const { return e->prev; }
};
// Rotation around the source svertex: next_out_sedge(e) = twin(sprev(e)).
struct Next_out_step {
  template <class H>
  H operator()(H e) const { return e->sprev != nullptr ? H(e->sprev->twin) : H(nullptr); }
};
// previous_out_sedge(e) = snext(twin(e)).
struct Previous_out_step {
  template <class H>
  H operator()(H e) const { return e->twin != nullptr ? H(e->twin->snext) : H(nullptr); }
};

}  // namespace VORM
