#pragma once

#include <cstdint>

#include "kernel/Object_handle.h"
#include "snc/SNC_items.h"

namespace VORM {

static_assert(alignof(Vertex) >= 4 && alignof(SVertex) >= 4 && alignof(Halffacet) >= 4,
              "entries keep their kind in the two low bits of an item's address");

// One item stored in the subdivision tree: a vertex, an edge (one of its two svertices, either
// half) or a facet (one of its two halffacets, either half). Kept as a tagged pointer, one word:
// the item's address with its kind in the two low bits (items are at least 4-byte aligned).
// Entries compare by identity; the same entry may sit in several leaves.
class Tree_entry {
 public:
  enum Kind : std::uintptr_t { vertex_kind = 0, edge_kind = 1, facet_kind = 2 };

  Tree_entry() = default;
  explicit Tree_entry(Vertex_handle v) : bits_(tag(v, vertex_kind)) {}
  explicit Tree_entry(SVertex_handle e) : bits_(tag(e, edge_kind)) {}
  explicit Tree_entry(Halffacet_handle f) : bits_(tag(f, facet_kind)) {}

  Kind kind() const { return static_cast<Kind>(bits_ & 3u); }
  bool is_vertex() const { return kind() == vertex_kind; }
  bool is_edge() const { return kind() == edge_kind; }
  bool is_facet() const { return kind() == facet_kind; }

  // The held item; meaningful only for the matching kind.
  Vertex_handle vertex() const { return reinterpret_cast<Vertex_handle>(address()); }
  SVertex_handle edge() const { return reinterpret_cast<SVertex_handle>(address()); }
  Halffacet_handle facet() const { return reinterpret_cast<Halffacet_handle>(address()); }
  const void* item() const { return reinterpret_cast<const void*>(address()); }
  std::uintptr_t bits() const { return bits_; }

  // The entry as a generic holder (Vertex_handle, SVertex_handle or Halffacet_handle).
  Object_handle to_object() const {
    switch (kind()) {
      case vertex_kind: return wrap_value(vertex());
      case edge_kind: return wrap_value(edge());
      default: return wrap_value(facet());
    }
  }
  // The entry for a holder of a Vertex_handle, SVertex_handle or Halffacet_handle; false for
  // anything else.
  static bool from_object(const Object_handle& o, Tree_entry& out) {
    Vertex_handle v = nullptr;
    SVertex_handle e = nullptr;
    Halffacet_handle f = nullptr;
    if (try_extract(v, o)) out = Tree_entry(v);
    else if (try_extract(e, o)) out = Tree_entry(e);
    else if (try_extract(f, o)) out = Tree_entry(f);
    else return false;
    return true;
  }

  friend bool operator==(Tree_entry a, Tree_entry b) { return a.bits_ == b.bits_; }
  friend bool operator!=(Tree_entry a, Tree_entry b) { return a.bits_ != b.bits_; }

 private:
  template <class T>
  static std::uintptr_t tag(T* p, Kind k) {
    return reinterpret_cast<std::uintptr_t>(p) | static_cast<std::uintptr_t>(k);
  }
  std::uintptr_t address() const { return bits_ & ~static_cast<std::uintptr_t>(3); }

  std::uintptr_t bits_ = 0;
};

}  // namespace VORM
