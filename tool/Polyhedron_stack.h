#pragma once
// The stack of polyhedra the commands work on. Elements are Nef_polyhedron_3 handles: pushing a copy
// shares the representation, popping releases one handle, exchanging moves no complex.
// Positions are counted from the top: the top is the 1st element.

#include <cstddef>
#include <vector>

#include "snc/Nef_polyhedron_3.h"

namespace VORM {

class Polyhedron_stack {
 public:
  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  // Pushes a copy of `value`; `value` may be an element of this stack (the storage may move).
  void push(const Nef_polyhedron_3& value);
  // Pops the top; does nothing on an empty stack.
  void pop();

  // The n-th element from the top, 1 <= n <= size().
  Nef_polyhedron_3& nth(std::size_t n) { return elements_[elements_.size() - n]; }
  const Nef_polyhedron_3& nth(std::size_t n) const { return elements_[elements_.size() - n]; }
  Nef_polyhedron_3& top() { return nth(1); }
  const Nef_polyhedron_3& top() const { return nth(1); }

  // Exchanges the handles of the n-th and the m-th element (1-based from the top).
  void exchange(std::size_t n, std::size_t m);

  // Destroys all elements and releases the storage.
  void clear();

 private:
  std::vector<Nef_polyhedron_3> elements_;  // the top is the last element
};

}  // namespace VORM
