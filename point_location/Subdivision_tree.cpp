#include "point_location/Subdivision_tree.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "point_location/Facet_outer_cycle.h"
#include "point_location/Objects_bbox.h"

namespace VORM {

namespace {

// The side of an edge from the sides s and t of its ends.
int combine_edge_sides(int s, int t) {
  if (s == t) return s;
  if (s == 0) return t;
  if (t == 0) return s;
  return 0;
}

}  // namespace

Plane_3 Subdivision_tree::Node::splitting_plane() const {
  const Gmpz zero;
  const Gmpz one(1);
  return Plane_3(split_point, Direction_3(axis == 0 ? one : zero, axis == 1 ? one : zero,
                                          axis == 2 ? one : zero));
}

int side_of_entry(const Subdivision_tree::Node& n, Tree_entry x) {
  switch (x.kind()) {
    case Tree_entry::vertex_kind:
      return n.side(x.vertex()->point);
    case Tree_entry::edge_kind: {
      SVertex_const_handle e = x.edge();
      return combine_edge_sides(n.side(e->source->point), n.side(e->twin->source->point));
    }
    default: {
      int side = 0;
      visit_outer_cycle_vertices(x.facet(), [&](Vertex_const_handle v) {
        const int s = n.side(v->point);
        if (s == 0) return true;
        if (side == 0) {
          side = s;
          return true;
        }
        if (s != side) {
          side = 0;
          return false;
        }
        return true;
      });
      return side;
    }
  }
}

Subdivision_tree::Subdivision_tree() { root_ = new_node(nullptr, 0); }

Subdivision_tree::Node* Subdivision_tree::new_node(Node* parent, int depth) {
  nodes_.emplace_back();
  Node* n = &nodes_.back();
  n->parent = parent;
  n->depth = depth;
  return n;
}

Subdivision_tree::Extent Subdivision_tree::extent_of(Tree_entry x) {
  Extent ext{};
  bool first = true;
  auto add = [&](const Point_3& p) {
    for (int k = 0; k < 3; ++k) {
      Mpz_ref c = p.homogeneous(k);
      Mpz_ref w = p.hw();
      if (first || compare_fractions(c, w, ext.lo[k][0], ext.lo[k][1]) < 0) {
        ext.lo[k][0] = c;
        ext.lo[k][1] = w;
      }
      if (first || compare_fractions(c, w, ext.hi[k][0], ext.hi[k][1]) > 0) {
        ext.hi[k][0] = c;
        ext.hi[k][1] = w;
      }
    }
    first = false;
  };
  if (x.is_edge()) {
    add(x.edge()->source->point);
    add(x.edge()->twin->source->point);
  } else {
    visit_outer_cycle_vertices(x.facet(), [&](Vertex_const_handle v) {
      add(v->point);
      return true;
    });
  }
  ext.empty = first;
  return ext;
}

int Subdivision_tree::side_of(const Node& n, const Build_item& b) {
  if (b.x.is_vertex()) return n.side(*static_cast<const Point_3*>(b.data));
  // The rules for edges and facets come down to the extremes: all sides in {-1, 0} with one -1
  // give -1, all in {0, +1} with one +1 give +1, anything else 0.
  const Extent& e = *static_cast<const Extent*>(b.data);
  if (e.empty) return 0;
  const int k = n.axis;
  const Point_3& m = n.split_point;
  const int lo = compare_fractions(e.lo[k][0], e.lo[k][1], m.homogeneous(k), m.hw());
  if (lo > 0) return 1;
  const int hi = compare_fractions(e.hi[k][0], e.hi[k][1], m.homogeneous(k), m.hw());
  if (hi < 0) return -1;
  if (lo < 0 && hi == 0) return -1;
  if (lo == 0 && hi > 0) return 1;
  return 0;
}

void Subdivision_tree::build(std::vector<Tree_entry> entries, std::size_t vertex_count) {
  nodes_.clear();
  max_depth_ = static_cast<int>(std::bit_width(vertex_count));
  bounding_box_ = Objects_bbox()(entries);
  std::vector<Extent> extents;
  extents.reserve(entries.size() - vertex_count);
  for (std::size_t i = vertex_count; i < entries.size(); ++i) extents.push_back(extent_of(entries[i]));
  std::vector<Build_item> items;
  items.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const void* data = i < vertex_count ? static_cast<const void*>(&entries[i].vertex()->point)
                                        : static_cast<const void*>(&extents[i - vertex_count]);
    items.push_back(Build_item{entries[i], data});
  }
  std::vector<Tree_entry>().swap(entries);
  root_ = build_node(items, vertex_count, 0, nullptr, 0);
}

Subdivision_tree::Node* Subdivision_tree::build_node(std::vector<Build_item>& items,
                                                     std::size_t nv, int depth, Node* parent,
                                                     int ineffective) {
  Node* node = new_node(parent, depth);
  auto make_leaf = [&]() {
    node->axis = 0;
    node->split_point = Point_3();  // a leaf keeps no splitting plane
    node->entries.reserve(items.size());
    for (const Build_item& b : items) node->entries.push_back(b.x);
    std::vector<Build_item>().swap(items);
    return node;
  };
  if (depth >= max_depth_ || nv < 2) return make_leaf();

  const int k = depth % 3;
  const std::size_t rank = nv / 2;
  auto first = items.begin();
  auto point = [](const Build_item& b) -> const Point_3& {
    return *static_cast<const Point_3*>(b.data);
  };
  std::nth_element(first, first + static_cast<std::ptrdiff_t>(rank),
                   first + static_cast<std::ptrdiff_t>(nv),
                   [&](const Build_item& a, const Build_item& b) {
                     return compare_coordinate(point(a), point(b), k) < 0;
                   });
  node->axis = k;
  node->split_point = point(items[rank]);

  // Vertices: those before the median (and the equal ones after it) go left, those after it
  // (and the equal ones before it) go right; the median goes both ways.
  std::vector<Build_item> left, right;
  left.reserve(rank + 1);
  right.reserve(nv - rank);
  for (std::size_t i = 0; i < rank; ++i) left.push_back(items[i]);
  left.push_back(items[rank]);
  for (std::size_t i = 0; i < rank; ++i)
    if (node->side(point(items[i])) == 0) right.push_back(items[i]);
  right.push_back(items[rank]);
  for (std::size_t i = rank + 1; i < nv; ++i) {
    right.push_back(items[i]);
    if (node->side(point(items[i])) == 0) left.push_back(items[i]);
  }
  const std::size_t left_vertices = left.size();
  const std::size_t right_vertices = right.size();

  std::size_t on_both = 0;
  for (std::size_t i = nv; i < items.size(); ++i) {
    const int side = side_of(*node, items[i]);
    if (side <= 0) left.push_back(items[i]);
    if (side >= 0) right.push_back(items[i]);
    if (side == 0) ++on_both;
  }
  if (on_both == items.size() - nv) return make_leaf();

  if (left.size() == items.size() || right.size() == items.size()) {
    if (++ineffective > 2) return make_leaf();
  } else {
    ineffective = 0;
  }
  std::vector<Build_item>().swap(items);
  node->left = build_node(left, left_vertices, depth + 1, node, ineffective);
  node->right = build_node(right, right_vertices, depth + 1, node, ineffective);
  return node;
}

Subdivision_tree::Leaf Subdivision_tree::leaf_of_point(const Point_3& p) const {
  const Node* n = root_;
  while (!n->is_leaf()) n = n->side(p) > 0 ? n->right : n->left;
  return n;
}

bool Subdivision_tree::leaf_contains(Leaf leaf, const Point_3& p) const {
  // The path from the root to a leaf is unique, so p lies in the closed cell exactly when it lies
  // on the chosen closed side of every plane along that path.
  for (const Node* n = leaf; n->parent != nullptr; n = n->parent) {
    const int s = n->parent->side(p);
    if (n == n->parent->left ? s > 0 : s < 0) return false;
  }
  return true;
}

std::vector<Subdivision_tree::Leaf_part> Subdivision_tree::leaves_along_segment(
    const Segment_3& s) const {
  std::vector<Leaf_part> out;
  leaves_along_segment(s, [&](Leaf leaf, const Point_3& a, const Point_3& b) {
    out.push_back(Leaf_part{leaf, Segment_3(a, b)});
    return true;
  });
  return out;
}

Point_3 Subdivision_tree::crossing(const Node* n, const Point_3& s, const Point_3& t) {
  // f(x) = x_k·m_w - m_k·x_w vanishes on the plane; f(ht·s - hs·t) = ht·hs - hs·ht = 0.
  const Point_3& m = n->split_point;
  const int k = n->axis;
  const Gmpz hs = s.homogeneous(k) * m.hw() - m.homogeneous(k) * s.hw();
  const Gmpz ht = t.homogeneous(k) * m.hw() - m.homogeneous(k) * t.hw();
  return Point_3(ht * s.hx() - hs * t.hx(), ht * s.hy() - hs * t.hy(), ht * s.hz() - hs * t.hz(),
                 ht * s.hw() - hs * t.hw());
}

Segment_3 Subdivision_tree::segment_of_ray(const Ray_3& r) const {
  const Point_3& s = r.source();
  const Point_3& q = r.second_point();
  const Vector_3 d = q - s;
  auto magnitude_cmp = [&](int i, int j) {
    return mpz_cmpabs(d.homogeneous(i).mpz(), d.homogeneous(j).mpz());
  };
  int c = magnitude_cmp(0, 1) > 0 ? 0 : 1;
  if (magnitude_cmp(2, c) > 0) c = 2;
  if (d.homogeneous(c).is_zero()) return Segment_3(s, s);  // a degenerate ray
  const bool down = d.homogeneous(c).sign() < 0;
  const Gmpz& bn = down ? bounding_box_.min_numerator(c) : bounding_box_.max_numerator(c);
  const Gmpz& bd = down ? bounding_box_.min_denominator(c) : bounding_box_.max_denominator(c);
  // f(x) = x_c·bd - bn·x_w vanishes on the face plane; the ray's line meets it at ht·s - hs·q,
  // whose weight is non-zero because the line is not parallel to the plane.
  const Gmpz hs = s.homogeneous(c) * bd - bn * s.hw();
  const Gmpz ht = q.homogeneous(c) * bd - bn * q.hw();
  return Segment_3(s, Point_3(ht * s.hx() - hs * q.hx(), ht * s.hy() - hs * q.hy(),
                              ht * s.hz() - hs * q.hz(), ht * s.hw() - hs * q.hw()));
}

void Subdivision_tree::objects_along_segment(const Segment_3& s,
                                             std::vector<Tree_entry>& out) const {
  // Each entry once, in the order first met. Up to `short_answer` entries the answer itself is
  // searched; beyond, the membership set takes over, and is emptied entry by entry afterwards so
  // that a query costs what it found, not what the largest one before it found.
  constexpr std::size_t short_answer = 32;
  out.clear();
  auto key = [](Tree_entry x) { return reinterpret_cast<const void*>(x.bits()); };
  bool in_set = false;
  leaves_along_segment(s, [&](Leaf leaf, const Point_3&, const Point_3&) {
    for (Tree_entry x : leaf->entries) {
      if (in_set) {
        if (seen_.contains(key(x))) continue;
        seen_.set(key(x), 1);
      } else {
        if (std::find_if(out.begin(), out.end(), [&](Tree_entry y) { return y.bits() == x.bits(); }) !=
            out.end())
          continue;
        if (out.size() == short_answer) {
          for (Tree_entry y : out) seen_.set(key(y), 1);
          seen_.set(key(x), 1);
          in_set = true;
        }
      }
      out.push_back(x);
    }
    return true;
  });
  if (in_set)
    for (Tree_entry x : out) seen_.erase(key(x));
}

void Subdivision_tree::insert(Tree_entry x) {
  std::vector<Node*> pending{root_};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    if (n->is_leaf()) {
      std::vector<Tree_entry>& list = n->entries;
      if (x.is_vertex()) {
        auto pos = std::find_if(list.begin(), list.end(),
                                [](Tree_entry y) { return !y.is_vertex(); });
        list.insert(pos, x);
      } else {
        list.push_back(x);
      }
      continue;
    }
    const int side = side_of_entry(*n, x);
    if (side >= 0) pending.push_back(n->right);
    if (side <= 0) pending.push_back(n->left);
  }
}

void Subdivision_tree::transform(const Aff_transformation_3& t) {
  const bool reverses_axes = t.matrix_entry(0, 0).sign() * t.matrix_entry(3, 3).sign() < 0;
  Exact_bbox_3 box;
  for (Node& n : nodes_) {
    if (n.is_leaf()) {
      for (Tree_entry x : n.entries)
        if (x.is_vertex()) box.add(x.vertex()->point);
      continue;
    }
    n.split_point = t.transform(n.split_point);
    if (reverses_axes) std::swap(n.left, n.right);
  }
  bounding_box_ = box;
}

void Subdivision_tree::add_vertex(Vertex_handle v) { insert(Tree_entry(v)); }
void Subdivision_tree::add_edge(SVertex_handle e) { insert(Tree_entry(e)); }
void Subdivision_tree::add_facet(Halffacet_handle f) { insert(Tree_entry(f)); }

bool Subdivision_tree::remove_dead(const Live_set& live_vertices, const Live_set& live_edges,
                                   const Live_set& live_facets) {
  bool removed = false;
  for (Node& n : nodes_) {
    if (!n.is_leaf()) continue;
    const std::size_t before = n.entries.size();
    std::erase_if(n.entries, [&](Tree_entry x) {
      const Live_set& live = x.is_vertex() ? live_vertices : x.is_edge() ? live_edges : live_facets;
      return live.count(x.item()) == 0;
    });
    removed = removed || n.entries.size() != before;
  }
  return removed;
}

std::vector<Subdivision_tree::Stack_item>& Subdivision_tree::acquire_stack() const {
  if (stacks_in_use_ == stacks_.size()) stacks_.emplace_back();
  return stacks_[stacks_in_use_++];
}

}  // namespace VORM
