#pragma once

// Subdivision_tree: an exact kd-tree over the vertices, edges and facets of one complex.
//
// Every inner node splits its cell by the plane through the point m of a median vertex,
// perpendicular to axis k = depth mod 3 (0 = x, 1 = y, 2 = z). The left child covers the closed
// side of smaller k-coordinate, the right child the closed side of larger k-coordinate; items are
// never cut, an item meeting both sides is stored on both. Leaves hold the entries; in every leaf
// that holds anything the vertex entries come first (point location reads the first entry as the
// nearest candidate vertex). The depth is bounded by the bit length of the vertex count, and three
// consecutive ineffective splits (a child as large as its parent) end a path.
//
// The side of a point relative to a node is sign(p_k - m_k), computed exactly (Coordinate_order.h).

#include <cstddef>
#include <deque>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kernel/Aff_transformation_3.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Ray_3.h"
#include "kernel/Segment_3.h"
#include "point_location/Coordinate_order.h"
#include "point_location/Exact_bbox_3.h"
#include "point_location/Tree_entry.h"
#include "snc/Identity_map.h"
#include "snc/SNC_items.h"

namespace VORM {

class Subdivision_tree {
 public:
  struct Node {
    Node* parent = nullptr;
    Node* left = nullptr;   // both children are present in an inner node, both absent in a leaf
    Node* right = nullptr;
    int depth = 0;
    int axis = 0;           // inner nodes: k
    Point_3 split_point;    // inner nodes: the median vertex's point
    std::vector<Tree_entry> entries;  // leaves only

    bool is_leaf() const { return left == nullptr; }
    // The plane through split_point with normal e_axis; its negative side is the left child's.
    Plane_3 splitting_plane() const;
    // -1, 0 or +1: the side of p relative to the splitting plane.
    int side(const Point_3& p) const { return compare_coordinate(p, split_point, axis); }
  };
  using Leaf = const Node*;
  // One leaf met by a segment, with the part of the segment inside the leaf's cell.
  struct Leaf_part {
    Leaf leaf;
    Segment_3 part;
  };
  using Live_set = std::unordered_set<const void*>;

  // A single leaf without entries.
  Subdivision_tree();
  Subdivision_tree(const Subdivision_tree&) = delete;
  Subdivision_tree& operator=(const Subdivision_tree&) = delete;

  // Builds the tree over entries whose first vertex_count entries are the vertices and whose
  // remaining entries are edges and facets. Replaces whatever the tree held. A large tree's
  // subtrees are built on up to `threads` threads (0: the thread count of every parallel pass);
  // the tree is the same for any number.
  void build(std::vector<Tree_entry> entries, std::size_t vertex_count, std::size_t threads = 0);

  const Node* root() const { return root_; }
  int max_depth() const { return max_depth_; }
  // The origin and every vertex, exactly.
  const Exact_bbox_3& bounding_box() const { return bounding_box_; }

  // Descends right when p lies strictly on the positive side of a node's plane, else left.
  Leaf leaf_of_point(const Point_3& p) const;
  // Whether p lies in the closed cell of leaf.
  bool leaf_contains(Leaf leaf, const Point_3& p) const;

  // Calls visit(leaf, a, b) for every leaf whose cell the segment meets, in the order in which
  // the segment, running from its source, enters them; [a, b] is the part inside the cell. A
  // segment part lying in a splitting plane follows the left child only. visit returns false to
  // end the walk.
  template <class Visit>
  void leaves_along_segment(const Segment_3& s, Visit&& visit) const;
  std::vector<Leaf_part> leaves_along_segment(const Segment_3& s) const;

  // From r's source to the point where r meets the bounding box's face plane across r's
  // dominant axis (the first of x, y, z with the largest absolute direction component).
  Segment_3 segment_of_ray(const Ray_3& r) const;

  // The entries of the leaves along s, each once, in the order of first occurrence. `out` is
  // cleared first.
  void objects_along_segment(const Segment_3& s, std::vector<Tree_entry>& out) const;

  // Insert one item into every leaf it reaches from the root (an item on a splitting plane goes
  // both ways). Vertex entries are inserted after the leaf's last vertex entry, so vertices stay
  // first; edge and facet entries are appended.
  void add_vertex(Vertex_handle v);
  void add_edge(SVertex_handle e);
  void add_facet(Halffacet_handle f);

  // Erases every entry whose item is not in the live set of its kind; true if any was erased.
  bool remove_dead(const Live_set& live_vertices, const Live_set& live_edges,
                   const Live_set& live_facets);

  // Applies t, whose linear part must be c·I, to the tree in place: every splitting point is
  // replaced by its image (which puts the plane through it), and for c/t33 < 0, which reverses
  // every axis, the two children of each inner node exchange places so that the left child
  // still covers the smaller coordinates. The bounding box is then recomputed from the origin
  // and the vertex entries, whose points the caller has transformed already. Node membership
  // does not change.
  void transform(const Aff_transformation_3& t);

  // Calls visit(entries) with the entries of every leaf, in the order of the build's depth-first
  // walk (a node, then its left subtree, then its right one, as built before any transform).
  template <class Visit>
  void for_each_leaf(Visit&& visit) const {
    for (const Node* n : order_)
      if (n->is_leaf()) visit(n->entries);
  }

  // Number of nodes, for inspection.
  std::size_t number_of_nodes() const { return order_.size(); }

 private:
  struct Stack_item {
    const Node* node;
    Point_3 a, b;
  };

  // Builds the nodes over the entries' coordinates, kept as fractions of type Fraction
  // (Subdivision_tree.cpp).
  template <class Fraction>
  class Builder;

  static Node* new_node(std::deque<Node>& store, Node* parent, int depth);
  void insert(Tree_entry x);
  // The crossing of the line through s and t with n's splitting plane (s and t strictly on
  // opposite sides).
  static Point_3 crossing(const Node* n, const Point_3& s, const Point_3& t);

  std::vector<Stack_item>& acquire_stack() const;
  void release_stack() const { --stacks_in_use_; }

  // The nodes live in stores that never move them: the first holds what the calling thread made,
  // each further one a subtree built by one chunk of a parallel build. order_ lists every node in
  // depth-first order, left before right.
  std::deque<std::deque<Node>> stores_;
  std::vector<Node*> order_;
  Node* root_ = nullptr;
  int max_depth_ = 0;
  Exact_bbox_3 bounding_box_;

  // Scratch reused across queries (one thread): traversal stacks, one per nested walk, and the
  // membership set of objects_along_segment for long answers (short ones are searched in place).
  mutable std::deque<std::vector<Stack_item>> stacks_;
  mutable std::size_t stacks_in_use_ = 0;
  mutable Identity_map<char> seen_;
};

// The side of an entry relative to a node's splitting plane: -1, +1, or 0 for "both sides".
// A vertex by its point; an edge by its two ends (one end on the plane: the other's side; ends on
// opposite sides: 0); a facet by the vertices of its outer cycle (the first non-zero side, unless
// a later vertex has the opposite side; all on the plane: 0).
int side_of_entry(const Subdivision_tree::Node& n, Tree_entry x);

template <class Visit>
void Subdivision_tree::leaves_along_segment(const Segment_3& s, Visit&& visit) const {
  std::vector<Stack_item>& stack = acquire_stack();
  stack.clear();
  stack.push_back(Stack_item{root_, s.source(), s.target()});
  bool go_on = true;
  while (go_on && !stack.empty()) {
    Stack_item top = std::move(stack.back());
    stack.pop_back();
    const Node* n = top.node;
    if (n->is_leaf()) {
      go_on = visit(static_cast<Leaf>(n), top.a, top.b);
      continue;
    }
    const int sa = n->side(top.a);
    const int sb = n->side(top.b);
    if (sa != 0 && sb != 0 && sa != sb) {
      // Crossing points are computed from the whole segment's ends, so that repeated crossings
      // do not compound the coordinates' size.
      const Point_3 c = crossing(n, s.source(), s.target());
      stack.push_back(Stack_item{sb < 0 ? n->left : n->right, c, top.b});
      stack.push_back(Stack_item{sa < 0 ? n->left : n->right, top.a, c});
    } else if (sa != 0) {
      stack.push_back(Stack_item{sa < 0 ? n->left : n->right, top.a, top.b});
    } else if (sb != 0) {
      stack.push_back(Stack_item{sb < 0 ? n->left : n->right, top.a, top.b});
    } else {
      stack.push_back(Stack_item{n->left, top.a, top.b});
    }
  }
  stack.clear();
  release_stack();
}

}  // namespace VORM
