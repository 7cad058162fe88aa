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
#include <cstdint>
#include <deque>
#include <span>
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
  // One node, 12 bytes. All nodes of a tree lie in one array in depth-first order (a node, its
  // left subtree, its right one, as built), so a node reaches its children by distances within
  // that array: the left child as built is the next node, and its subtree ends where the right
  // child's begins.
  class Node {
   public:
    bool is_leaf() const { return kind_ >= leaf_kind; }
    int depth() const { return depth_; }
    // Inner nodes: k, the axis the splitting plane is perpendicular to.
    int axis() const { return kind_; }
    // Inner nodes: the child covering the smaller k-coordinates, and the one covering the larger.
    const Node* left() const { return c_ != 0 ? this + a_ : this + 1; }
    const Node* right() const { return c_ != 0 ? this + 1 : this + a_; }

   private:
    friend class Subdivision_tree;
    enum : std::uint8_t { leaf_kind = 3, listed_leaf_kind = 4, subtree_kind = 5 };

    // inner: distance to the right child as built; leaf: its page, or its list when listed;
    // a subtree still being built elsewhere: its number
    std::uint32_t a_ = 0;
    std::uint32_t b_ = 0;      // inner: the splitting point's index; leaf in a page: entry count
    std::uint16_t c_ = 0;      // inner: 1 when the children have exchanged places; leaf: offset
    std::uint8_t depth_ = 0;
    // 0, 1, 2: inner, the axis; leaf_kind: a leaf whose entries lie in a page; listed_leaf_kind:
    // one whose entries moved to a list of their own when they grew after the build
    std::uint8_t kind_ = leaf_kind;

    // Inner nodes: the child whose subtree holds the node d, a descendant.
    const Node* toward(const Node* d) const { return d < this + a_ ? this + 1 : this + a_; }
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

  const Node* root() const { return nodes_.data(); }
  // The parent of n, null at the root; found from the root down.
  const Node* parent(const Node* n) const;
  int max_depth() const { return max_depth_; }
  // The origin and every vertex, exactly.
  const Exact_bbox_3& bounding_box() const { return bounding_box_; }

  // Inner nodes: the median vertex's point, which the splitting plane passes through.
  const Point_3& split_point(const Node* n) const { return split_points_[n->b_]; }
  // The plane through split_point with normal e_axis; its negative side is the left child's.
  Plane_3 splitting_plane(const Node* n) const { return splitting_plane(split_point(n), n->axis()); }
  static Plane_3 splitting_plane(const Point_3& m, int axis);
  // -1, 0 or +1: the side of p relative to an inner node's splitting plane.
  int side(const Node* n, const Point_3& p) const {
    return compare_coordinate(p, split_point(n), n->axis());
  }
  // A leaf's entries; valid until the tree changes.
  std::span<const Tree_entry> entries(Leaf leaf) const {
    if (leaf->kind_ == Node::listed_leaf_kind) return lists_[leaf->a_];
    return {pages_[leaf->a_].data() + leaf->c_, leaf->b_};
  }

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

  // Calls visit(entries) with the entries (a std::span<const Tree_entry>) of every leaf, in the
  // order of the build's depth-first walk (a node, then its left subtree, then its right one, as
  // built before any transform).
  template <class Visit>
  void for_each_leaf(Visit&& visit) const {
    for (const Node& n : nodes_)
      if (n.is_leaf()) visit(entries(&n));
  }

  // Number of nodes, for inspection.
  std::size_t number_of_nodes() const { return nodes_.size(); }

 private:
  struct Stack_item {
    const Node* node;
    Point_3 a, b;
  };
  // What a build makes: nodes in depth-first order, splitting points, and pages of leaf entries.
  // A leaf's entries lie together in one page; a page holds the entries of consecutive leaves.
  struct Part {
    std::vector<Node> nodes;
    std::vector<Point_3> split_points;
    std::vector<std::vector<Tree_entry>> pages;
  };

  // Builds the nodes over the entries' coordinates, kept in a table of type Coordinates
  // (Subdivision_tree.cpp).
  template <class Coordinates>
  class Builder;

  void insert(Tree_entry x);
  // The crossing of the line through s and t with n's splitting plane (s and t strictly on
  // opposite sides).
  Point_3 crossing(const Node* n, const Point_3& s, const Point_3& t) const;
  // Takes the nodes, points and pages of a finished build (Builder::build).
  void adopt(Part& top, std::vector<Part>& subparts);

  std::vector<Stack_item>& acquire_stack() const;
  void release_stack() const { --stacks_in_use_; }

  std::vector<Node> nodes_;
  std::vector<Point_3> split_points_;
  std::vector<std::vector<Tree_entry>> pages_;
  // The entries of leaves that grew after the build, one list per such leaf.
  std::vector<std::vector<Tree_entry>> lists_;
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
// a later vertex has the opposite side; all on the plane: 0). The plane passes through m,
// perpendicular to axis k.
int side_of_entry(const Point_3& m, int k, Tree_entry x);

template <class Visit>
void Subdivision_tree::leaves_along_segment(const Segment_3& s, Visit&& visit) const {
  std::vector<Stack_item>& stack = acquire_stack();
  stack.clear();
  stack.push_back(Stack_item{root(), s.source(), s.target()});
  bool go_on = true;
  while (go_on && !stack.empty()) {
    Stack_item top = std::move(stack.back());
    stack.pop_back();
    const Node* n = top.node;
    if (n->is_leaf()) {
      go_on = visit(static_cast<Leaf>(n), top.a, top.b);
      continue;
    }
    const int sa = side(n, top.a);
    const int sb = side(n, top.b);
    if (sa != 0 && sb != 0 && sa != sb) {
      // Crossing points are computed from the whole segment's ends, so that repeated crossings
      // do not compound the coordinates' size.
      const Point_3 c = crossing(n, s.source(), s.target());
      stack.push_back(Stack_item{sb < 0 ? n->left() : n->right(), c, top.b});
      stack.push_back(Stack_item{sa < 0 ? n->left() : n->right(), top.a, c});
    } else if (sa != 0) {
      stack.push_back(Stack_item{sa < 0 ? n->left() : n->right(), top.a, top.b});
    } else if (sb != 0) {
      stack.push_back(Stack_item{sb < 0 ? n->left() : n->right(), top.a, top.b});
    } else {
      stack.push_back(Stack_item{n->left(), top.a, top.b});
    }
  }
  stack.clear();
  release_stack();
}

}  // namespace VORM
