#include "tool/Polyhedron_stack.h"

#include <utility>

namespace VORM {

void Polyhedron_stack::push(const Nef_polyhedron_3& value) {
  // Take the copy before the vector may reallocate: `value` can live in the old storage.
  Nef_polyhedron_3 copy(value);
  elements_.push_back(std::move(copy));
}

void Polyhedron_stack::pop() {
  if (!elements_.empty()) elements_.pop_back();
}

void Polyhedron_stack::exchange(std::size_t n, std::size_t m) {
  if (n == m) return;
  nth(n).swap(nth(m));
}

void Polyhedron_stack::clear() {
  std::vector<Nef_polyhedron_3>().swap(elements_);
}

}  // namespace VORM
