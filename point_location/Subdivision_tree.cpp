#include "point_location/Subdivision_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "kernel/Free_memory.h"
#include "kernel/Parallel.h"
#include "kernel/Small_integer.h"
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

Plane_3 Subdivision_tree::splitting_plane(const Point_3& m, int axis) {
  const Gmpz zero;
  const Gmpz one(1);
  return Plane_3(m, Direction_3(axis == 0 ? one : zero, axis == 1 ? one : zero,
                                axis == 2 ? one : zero));
}

int side_of_entry(const Point_3& m, int k, Tree_entry x) {
  switch (x.kind()) {
    case Tree_entry::vertex_kind:
      return compare_coordinate(x.vertex()->point, m, k);
    case Tree_entry::edge_kind: {
      SVertex_const_handle e = x.edge();
      return combine_edge_sides(compare_coordinate(e->source->point, m, k),
                                compare_coordinate(e->twin->source->point, m, k));
    }
    default: {
      int side = 0;
      visit_outer_cycle_vertices(x.facet(), [&](Vertex_const_handle v) {
        const int s = compare_coordinate(v->point, m, k);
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

Subdivision_tree::Subdivision_tree() : nodes_(1), pages_(1) {}

// ---- Building ------------------------------------------------------------------------------
//
// A build reads every item once: the coordinates of each vertex entry and, for each edge or facet
// entry, the smallest and the largest coordinate along each axis over its ends or outer-cycle
// vertices (its side is decided by these extremes alone). When every coordinate and weight fits
// in 64 bits they are kept as machine integers and compared through 128-bit products; otherwise
// the build compares the exact numbers the points hold. Every comparison has the same outcome
// either way, so the tree does not depend on which of the two ran.

namespace {

// A Cartesian coordinate num/den with den > 0, in machine integers.
struct Small_fraction {
  std::int64_t num, den;
};

int compare(const Small_fraction& a, const Small_fraction& b) {
  if (a.den == b.den) return (a.num > b.num) - (a.num < b.num);
  // |num·den| < 2^126: both products fit, and so does their comparison.
  const Int128 l = Int128(a.num) * b.den;
  const Int128 r = Int128(b.num) * a.den;
  return (l > r) - (l < r);
}

// The homogeneous coordinates of the build's vertices in machine integers, 32 bytes a vertex.
class Small_coordinates {
 public:
  using Fraction = Small_fraction;
  std::size_t size() const { return h_.size(); }
  void resize(std::size_t n) { h_.resize(n); }
  // Records p as vertex i; false when a coordinate or the weight does not fit (or the weight is
  // not positive, which the exact comparisons leave to their own rules).
  bool set(std::size_t i, const Point_3& p) {
    std::array<std::int64_t, 4>& h = h_[i];
    if (!small_value(p.hw(), h[3]) || h[3] <= 0) return false;
    for (int k = 0; k < 3; ++k)
      if (!small_value(p.homogeneous(k), h[k])) return false;
    return true;
  }
  // Cartesian coordinate k of vertex i.
  Small_fraction at(std::size_t i, int k) const { return {h_[i][k], h_[i][3]}; }
  void release() { h_ = {}; }

 private:
  std::vector<std::array<std::int64_t, 4>> h_;
};

// The same coordinate as the point's own exact numbers (valid while the point lives).
struct Exact_fraction {
  const Gmpz* num;
  const Gmpz* den;
};

int compare(const Exact_fraction& a, const Exact_fraction& b) {
  return compare_fractions(*a.num, *a.den, *b.num, *b.den);
}

// The build's vertices by their points' addresses, 8 bytes a vertex.
class Exact_coordinates {
 public:
  using Fraction = Exact_fraction;
  std::size_t size() const { return p_.size(); }
  void resize(std::size_t n) { p_.resize(n); }
  bool set(std::size_t i, const Point_3& p) {
    p_[i] = &p;
    return true;
  }
  Exact_fraction at(std::size_t i, int k) const { return {&p_[i]->homogeneous(k), &p_[i]->hw()}; }
  void release() { p_ = {}; }

 private:
  std::vector<const Point_3*> p_;
};

}  // namespace

template <class Coordinates>
class Subdivision_tree::Builder {
  using Fraction = typename Coordinates::Fraction;

 public:
  Builder(Subdivision_tree& tree, const std::vector<Tree_entry>& entries,
          std::size_t vertex_count, std::size_t threads)
      : tree_(tree), entries_(entries), vertex_count_(vertex_count),
        threads_(threads != 0 ? threads : parallel::thread_count()) {}

  // Reads the coordinates of every entry; false (and nothing usable) when one does not fit in a
  // Fraction.
  bool collect() {
    const std::vector<Tree_entry>& entries = entries_;
    const std::size_t vertex_count = vertex_count_;
    coordinates_.resize(vertex_count);
    index_of_vertex_.reserve(vertex_count);
    for (std::size_t i = 0; i < vertex_count; ++i) {
      if (!coordinates_.set(i, entries[i].vertex()->point)) return false;
      index_of_vertex_.set(entries[i].item(), static_cast<Item>(i));
    }
    // The extremes in chunks, on several threads when there are, reading the table only; a
    // chunk that meets a vertex outside the entries is done again afterwards, in chunk order on
    // the calling thread, which adds such vertices in the order a single pass would. Every chunk
    // keeps its wide extremes apart; they join the wide table in chunk order.
    const std::size_t others = entries.size() - vertex_count;
    ends_.resize(others);
    for (int k = 0; k < 3; ++k) picks_[k].resize(others);
    constexpr std::size_t spans_per_chunk = 4096;
    const std::size_t chunks = parallel::chunk_count(others, spans_per_chunk);
    auto chunk_end = [&](std::size_t c) { return std::min(others, (c + 1) * spans_per_chunk); };
    std::vector<char> redo(chunks, 1);
    std::vector<std::vector<Wide>> chunk_wide(chunks);
    if (threads_ >= 2 && chunks > 1) {
      parallel::for_each_chunk(chunks, [&](std::size_t c) {
        for (std::size_t i = c * spans_per_chunk; i < chunk_end(c); ++i)
          if (!collect_span(entries[vertex_count + i], i, false, chunk_wide[c])) return;
        redo[c] = 0;
      }, threads_);
    }
    for (std::size_t c = 0; c < chunks; ++c) {
      if (redo[c] == 0) continue;
      chunk_wide[c].clear();
      for (std::size_t i = c * spans_per_chunk; i < chunk_end(c); ++i)
        if (!collect_span(entries[vertex_count + i], i, true, chunk_wide[c])) return false;
    }
    index_of_vertex_ = Identity_map<Item>();
    for (std::size_t c = 0; c < chunks; ++c) {
      if (chunk_wide[c].empty()) continue;
      const auto offset = static_cast<Item>(wide_.size());
      for (std::size_t i = c * spans_per_chunk; i < chunk_end(c); ++i)
        if (picks_[0][i] == wide_pick) ends_[i][0] += offset;
      wide_.insert(wide_.end(), chunk_wide[c].begin(), chunk_wide[c].end());
      chunk_wide[c] = std::vector<Wide>();
    }
    // A path's ranges, the root's and the right children's along it, take about twice the items.
    items_.reserve(2 * entries.size());
    items_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) items_[i] = static_cast<Item>(i);
    return true;
  }

  // Builds every node into `top`. With several threads and enough items, the nodes down to
  // split_depth are made on the calling thread and every subtree below is built as a chunk of
  // its own, into a part of its own (one of `subparts`, which top refers to by number), from a
  // copy of its items. A subtree's nodes depend on its items alone, so the tree is the one a
  // single thread makes. The coordinate tables are released at the end.
  void build(Part& top, std::vector<Part>& subparts) {
    const std::size_t n = items_.size();
    std::vector<Subtree> subtrees;
    const bool parallel = threads_ >= 2 && n >= parallel_items;
    Scratch w{items_, sides_, top, parallel ? &subtrees : nullptr};
    reserve_nodes(top, parallel ? split_depth : tree_.max_depth_, n);
    build_node(w, 0, n, vertex_count_, 0, 0);
    close_part(top);
    items_ = std::vector<Item>();
    sides_ = std::vector<signed char>();
    // The subtrees' nodes and pages come from the threads' own heaps, which cannot reuse what
    // the calling thread freed: that goes back to the system first.
    if (!subtrees.empty()) release_free_memory();
    subparts.resize(subtrees.size());
    parallel::for_each_chunk(subtrees.size(), [&](std::size_t c) {
      Subtree& t = subtrees[c];
      std::vector<signed char> sides;
      Scratch own{t.items, sides, subparts[c], nullptr};
      reserve_nodes(own.part, tree_.max_depth_ - t.depth, t.items.size());
      build_node(own, 0, t.items.size(), t.vertices, t.depth, t.ineffective);
      close_part(own.part);
      t.items = std::vector<Item>();
    }, threads_);
    coordinates_.release();
    ends_ = std::vector<Ends>();
    for (int k = 0; k < 3; ++k) picks_[k] = std::vector<std::uint8_t>();
    wide_ = std::vector<Wide>();
  }

 private:
  // An entry by its position in entries_: a vertex below vertex_count_, whose coordinates have
  // the same index, else an edge or facet whose spans have the index less vertex_count_.
  using Item = std::uint32_t;
  // The vertices of the smallest and the largest coordinate of an edge or facet along one axis,
  // by the index of their coordinates.
  struct Span {
    Item lo, hi;
  };
  // An edge or facet keeps its extremes as up to three distinct vertices (an edge has two, a
  // triangle three), its Ends, and a pick per axis: bits 0..1 choose the vertex of the smallest
  // coordinate among the Ends and bits 2..3 the one of the largest, 15 bytes an item. An item
  // whose extremes are more vertices is wide: its picks are wide_pick and its first End is the
  // index of its spans in the wide table. A facet without a cycle, whose side is 0 everywhere,
  // has empty_pick.
  using Ends = std::array<Item, 3>;
  using Wide = std::array<Span, 3>;
  static constexpr std::uint8_t empty_pick = 0x40, wide_pick = 0x80;
  static constexpr Item none = std::numeric_limits<Item>::max();
  // Leaf entries are written into pages of this many entries (a larger leaf gets a page of its
  // own), so that a build never moves them and wastes at most a part's last page.
  static constexpr std::size_t page_entries = 4096;

  // Below this many items a build stays on one thread; subtrees below split_depth are built in
  // parallel (up to 2^split_depth of them, of similar size since every split takes a median).
  static constexpr std::size_t parallel_items = 1 << 12;
  static constexpr int split_depth = 5;

  // What one thread's part of a build works in: its item ranges (children's ranges are pushed on
  // top and popped when done), the sides of the node being split, where its nodes go, and, on the
  // calling thread of a parallel build, the subtrees left to the chunks.
  struct Subtree;
  struct Scratch {
    std::vector<Item>& items;
    std::vector<signed char>& sides;
    Part& part;
    std::vector<Subtree>* subtrees;
  };
  // A subtree left to a chunk: its items, how many of them are vertices, and its depth.
  struct Subtree {
    std::vector<Item> items;
    std::size_t vertices;
    int depth;
    int ineffective;
  };

  // Room for the nodes of a subtree of at most `levels` levels below its root over n items: a
  // tree of that depth has fewer than 2^(levels+1) nodes, and no more than about four per item.
  static void reserve_nodes(Part& part, int levels, std::size_t n) {
    const std::size_t bound = levels >= 40 ? std::numeric_limits<std::size_t>::max()
                                           : (std::size_t{2} << levels) - 1;
    const std::size_t nodes = std::min(bound, 4 * n + 1);
    part.nodes.reserve(nodes);
    part.split_points.reserve(nodes / 2);
  }

  static void close_part(Part& part) {
    if (!part.pages.empty()) part.pages.back().shrink_to_fit();
    if (part.nodes.capacity() > part.nodes.size() + part.nodes.size() / 8) {
      part.nodes.shrink_to_fit();
      part.split_points.shrink_to_fit();
    }
  }

  // A new node at the end of part's nodes.
  static std::uint32_t new_node(Part& part, int depth) {
    if (part.nodes.size() >= none) throw std::length_error("too many nodes for the point locator");
    const auto index = static_cast<std::uint32_t>(part.nodes.size());
    part.nodes.emplace_back().depth_ = static_cast<std::uint8_t>(depth);
    return index;
  }

  // The extremes of entries_[vertex_count_ + index], a wide item's spans appended to `wide`
  // (numbered from 0 there); false when a vertex's coordinates do not fit, or, unless may_add,
  // when a vertex is not in the table yet.
  bool collect_span(Tree_entry x, std::size_t index, bool may_add, std::vector<Wide>& wide) {
    bool first = true, fits = true;
    Span s[3];
    auto add = [&](Vertex_const_handle v) {
      Item i;
      if (const Item* known = index_of_vertex_.find(v)) {
        i = *known;
      } else if (!may_add) {
        return fits = false;
      } else {
        // A vertex outside the entries: its coordinates join the table after theirs.
        if (coordinates_.size() >= none) return fits = false;
        i = static_cast<Item>(coordinates_.size());
        coordinates_.resize(i + std::size_t{1});
        if (!coordinates_.set(i, v->point)) return fits = false;
        index_of_vertex_.set(v, i);
      }
      for (int k = 0; k < 3; ++k) {
        const Fraction c = coordinates_.at(i, k);
        if (first || compare(c, coordinates_.at(s[k].lo, k)) < 0) s[k].lo = i;
        if (first || compare(c, coordinates_.at(s[k].hi, k)) > 0) s[k].hi = i;
      }
      first = false;
      return true;
    };
    if (x.is_edge()) {
      if (add(x.edge()->source)) add(x.edge()->twin->source);
    } else {
      visit_outer_cycle_vertices(x.facet(), add);
    }
    if (first) {
      for (int k = 0; k < 3; ++k) picks_[k][index] = empty_pick;
      return fits;
    }
    Ends ends{};
    int distinct = 0;
    auto end_of = [&](Item i) {
      for (int j = 0; j < distinct; ++j)
        if (ends[j] == i) return j;
      if (distinct == 3) return -1;
      ends[distinct] = i;
      return distinct++;
    };
    std::uint8_t pick[3];
    for (int k = 0; k < 3; ++k) {
      const int lo = end_of(s[k].lo), hi = end_of(s[k].hi);
      if (lo < 0 || hi < 0) {
        ends_[index] = {static_cast<Item>(wide.size()), 0, 0};
        for (int a = 0; a < 3; ++a) picks_[a][index] = wide_pick;
        wide.push_back({s[0], s[1], s[2]});
        return fits;
      }
      pick[k] = static_cast<std::uint8_t>(lo | hi << 2);
    }
    ends_[index] = ends;
    for (int k = 0; k < 3; ++k) picks_[k][index] = pick[k];
    return fits;
  }

  // The side of entries_[vertex_count_ + i], an edge or facet, relative to the plane x_k = split.
  // The rules come down to the extremes: all sides in {-1, 0} with one -1 give -1, all in {0, +1}
  // with one +1 give +1, anything else 0.
  int side_of_other(std::size_t i, int k, const Fraction& split) const {
    const std::uint8_t pick = picks_[k][i];
    Span e;
    if (pick < empty_pick) {
      const Ends& ends = ends_[i];
      e = {ends[pick & 3u], ends[pick >> 2]};
    } else if (pick == empty_pick) {
      return 0;
    } else {
      e = wide_[ends_[i][0]][k];
    }
    const int lo = compare(coordinates_.at(e.lo, k), split);
    if (lo > 0) return 1;
    const int hi = compare(coordinates_.at(e.hi, k), split);
    if (hi < 0) return -1;
    if (lo < 0 && hi == 0) return -1;
    if (lo == 0 && hi > 0) return 1;
    return 0;
  }

  // The node over w.items[begin, end), whose first nv items are vertices; its index in w.part.
  // A child's items are appended to w.items and dropped again when its subtree is done, so a
  // build allocates nothing per node beyond the node and a leaf's entries.
  std::uint32_t build_node(Scratch& w, std::size_t begin, std::size_t end, std::size_t nv,
                           int depth, int ineffective) {
    std::vector<Item>& items = w.items;
    std::vector<signed char>& sides = w.sides;
    Part& part = w.part;
    const std::uint32_t node = new_node(part, depth);
    auto make_leaf = [&]() {
      const std::size_t count = end - begin;
      std::vector<std::vector<Tree_entry>>& pages = part.pages;
      if (pages.empty() || (count > 0 && pages.back().capacity() - pages.back().size() < count))
        pages.emplace_back().reserve(std::max(page_entries, count));
      std::vector<Tree_entry>& page = pages.back();
      Node& n = part.nodes[node];
      n.a_ = static_cast<std::uint32_t>(pages.size() - 1);
      n.b_ = static_cast<std::uint32_t>(count);
      n.c_ = static_cast<std::uint16_t>(count > 0 ? page.size() : 0);
      for (std::size_t i = begin; i < end; ++i) page.push_back(entries_[items[i]]);
      return node;
    };
    if (depth >= tree_.max_depth_ || nv < 2) return make_leaf();

    const int k = depth % 3;
    const std::size_t rank = begin + nv / 2;
    auto first = items.begin();
    std::nth_element(first + static_cast<std::ptrdiff_t>(begin),
                     first + static_cast<std::ptrdiff_t>(rank),
                     first + static_cast<std::ptrdiff_t>(begin + nv),
                     [&](Item a, Item b) {
                       return compare(coordinates_.at(a, k), coordinates_.at(b, k)) < 0;
                     });
    const Fraction split = coordinates_.at(items[rank], k);

    // Every item with side <= 0 goes left, every one with side >= 0 right, in order. For the
    // vertices that is: those before the median (and the equal ones after it) left, those after
    // it (and the equal ones before it) right, the median both ways.
    const std::size_t count = end - begin;
    sides.resize(count);
    std::size_t left_vertices = 0, right_vertices = 0;
    for (std::size_t i = 0; i < nv; ++i) {
      const int s = begin + i == rank ? 0 : compare(coordinates_.at(items[begin + i], k), split);
      sides[i] = static_cast<signed char>(s);
      if (s <= 0) ++left_vertices;
      if (s >= 0) ++right_vertices;
    }
    std::size_t n_left = left_vertices, n_right = right_vertices, on_both = 0;
    for (std::size_t i = nv; i < count; ++i) {
      const int s = side_of_other(items[begin + i] - vertex_count_, k, split);
      sides[i] = static_cast<signed char>(s);
      if (s <= 0) ++n_left;
      if (s >= 0) ++n_right;
      if (s == 0) ++on_both;
    }
    if (on_both == count - nv) return make_leaf();

    if (n_left == count || n_right == count) {
      if (++ineffective > 2) return make_leaf();
    } else {
      ineffective = 0;
    }
    part.nodes[node].kind_ = static_cast<std::uint8_t>(k);
    part.nodes[node].b_ = static_cast<std::uint32_t>(part.split_points.size());
    part.split_points.push_back(entries_[items[rank]].vertex()->point);
    // The right child's items are appended; the left child's take the node's own place, closed
    // up in order (no item moves up), since the node needs its items no more.
    const std::size_t top = items.size();
    items.resize(top + n_right);
    for (std::size_t i = 0, l = begin, r = top; i < count; ++i) {
      const Item x = items[begin + i];
      if (sides[i] >= 0) items[r++] = x;
      if (sides[i] <= 0) items[l++] = x;
    }
    build_child(w, begin, begin + n_left, left_vertices, depth + 1, ineffective);
    const std::uint32_t right =
        build_child(w, top, top + n_right, right_vertices, depth + 1, ineffective);
    part.nodes[node].a_ = right - node;
    items.resize(top);
    return node;
  }

  // The child over w.items[begin, end), or, at split_depth of a parallel build, a stand-in for a
  // subtree left to a chunk.
  std::uint32_t build_child(Scratch& w, std::size_t begin, std::size_t end, std::size_t nv,
                            int depth, int ineffective) {
    if (w.subtrees != nullptr && depth == split_depth) {
      const std::uint32_t slot = new_node(w.part, depth);
      w.part.nodes[slot].kind_ = Node::subtree_kind;
      w.part.nodes[slot].a_ = static_cast<std::uint32_t>(w.subtrees->size());
      // The copy has room for the ranges its build appends.
      Subtree& t = w.subtrees->emplace_back(Subtree{{}, nv, depth, ineffective});
      t.items.reserve(2 * (end - begin));
      const auto first = w.items.begin();
      t.items.assign(first + static_cast<std::ptrdiff_t>(begin), first + static_cast<std::ptrdiff_t>(end));
      return slot;
    }
    return build_node(w, begin, end, nv, depth, ineffective);
  }

  Subdivision_tree& tree_;
  const std::vector<Tree_entry>& entries_;  // vertices first
  const std::size_t vertex_count_;
  const std::size_t threads_;
  Coordinates coordinates_;              // of each vertex entry, then of vertices met by facets
  Identity_map<Item> index_of_vertex_;   // where a vertex's coordinates are
  std::vector<Ends> ends_;              // per edge or facet entry
  std::vector<std::uint8_t> picks_[3];  // per axis: per edge or facet entry
  std::vector<Wide> wide_;              // the spans of the wide items
  std::vector<Item> items_;          // the calling thread's item ranges
  std::vector<signed char> sides_;   // the calling thread's sides
};

void Subdivision_tree::build(std::vector<Tree_entry> entries, std::size_t vertex_count,
                             std::size_t threads) {
  // Items are numbered in 32 bits; a complex with that many items would not fit in memory.
  if (entries.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many items for the point locator");
  nodes_ = std::vector<Node>();
  split_points_ = std::vector<Point_3>();
  pages_ = std::vector<std::vector<Tree_entry>>();
  lists_ = std::vector<std::vector<Tree_entry>>();
  max_depth_ = static_cast<int>(std::bit_width(vertex_count));
  bounding_box_ = Objects_bbox()(entries);
  Part top;
  std::vector<Part> subparts;
  bool built = false;
  {
    Builder<Small_coordinates> small(*this, entries, vertex_count, threads);
    if (small.collect()) {
      small.build(top, subparts);
      built = true;
    }
  }
  if (!built) {
    Builder<Exact_coordinates> exact(*this, entries, vertex_count, threads);
    exact.collect();
    exact.build(top, subparts);
  }
  entries = std::vector<Tree_entry>();
  // What the build freed goes back to the system before the parts are joined, so that joining
  // them adds nothing to what the build held at its peak.
  if (!subparts.empty()) release_free_memory();
  adopt(top, subparts);
}

void Subdivision_tree::adopt(Part& top, std::vector<Part>& subparts) {
  if (subparts.empty()) {
    nodes_ = std::move(top.nodes);
    split_points_ = std::move(top.split_points);
    pages_ = std::move(top.pages);
    return;
  }
  // The top part's pages and points come first, each subtree's after them in subtree order;
  // the nodes are laid out depth-first, every stand-in replaced by its subtree's nodes.
  std::size_t node_count = top.nodes.size() - subparts.size();
  std::size_t page_count = top.pages.size(), split_count = top.split_points.size();
  for (const Part& part : subparts) {
    page_count += part.pages.size();
    split_count += part.split_points.size();
  }
  std::vector<std::uint32_t> page_base, split_base;
  page_base.reserve(subparts.size());
  split_base.reserve(subparts.size());
  pages_ = std::move(top.pages);
  pages_.reserve(page_count);
  split_points_ = std::move(top.split_points);
  split_points_.reserve(split_count);
  for (Part& part : subparts) {
    node_count += part.nodes.size();
    page_base.push_back(static_cast<std::uint32_t>(pages_.size()));
    split_base.push_back(static_cast<std::uint32_t>(split_points_.size()));
    for (std::vector<Tree_entry>& page : part.pages) pages_.push_back(std::move(page));
    split_points_.insert(split_points_.end(), part.split_points.begin(), part.split_points.end());
    part.pages = {};
    part.split_points = {};
  }
  if (node_count >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many nodes for the point locator");
  nodes_.reserve(node_count);
  // Appends top node i with everything under it; its index.
  auto place = [&](auto& self, std::uint32_t i) -> std::uint32_t {
    const auto at = static_cast<std::uint32_t>(nodes_.size());
    const Node& t = top.nodes[i];
    if (t.kind_ == Node::subtree_kind) {
      const std::uint32_t c = t.a_;
      for (Node n : subparts[c].nodes) {
        if (n.is_leaf()) n.a_ += page_base[c];
        else n.b_ += split_base[c];
        nodes_.push_back(n);
      }
      subparts[c].nodes = {};
    } else {
      nodes_.push_back(t);
      if (!t.is_leaf()) {
        self(self, i + 1);
        nodes_[at].a_ = self(self, i + t.a_) - at;
      }
    }
    return at;
  };
  place(place, 0);
}

Subdivision_tree::Leaf Subdivision_tree::leaf_of_point(const Point_3& p) const {
  const Node* n = root();
  while (!n->is_leaf()) n = side(n, p) > 0 ? n->right() : n->left();
  return n;
}

bool Subdivision_tree::leaf_contains(Leaf leaf, const Point_3& p) const {
  // The path from the root to a leaf is unique, so p lies in the closed cell exactly when it lies
  // on the chosen closed side of every plane along that path.
  for (const Node* n = root(); n != leaf;) {
    const Node* next = n->toward(leaf);
    const int s = side(n, p);
    if (next == n->left() ? s > 0 : s < 0) return false;
    n = next;
  }
  return true;
}

const Subdivision_tree::Node* Subdivision_tree::parent(const Node* n) const {
  const Node* up = nullptr;
  for (const Node* x = root(); x != n; x = x->toward(n)) up = x;
  return up;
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

Point_3 Subdivision_tree::crossing(const Node* n, const Point_3& s, const Point_3& t) const {
  // f(x) = x_k·m_w - m_k·x_w vanishes on the plane; f(ht·s - hs·t) = ht·hs - hs·ht = 0.
  const Point_3& m = split_point(n);
  const int k = n->axis();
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
    for (Tree_entry x : entries(leaf)) {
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
  std::vector<const Node*> pending{root()};
  while (!pending.empty()) {
    const Node* n = pending.back();
    pending.pop_back();
    if (n->is_leaf()) {
      // A leaf's first insertion moves its entries from their page to a list of their own.
      Node& leaf = nodes_[static_cast<std::size_t>(n - nodes_.data())];
      if (leaf.kind_ == Node::leaf_kind) {
        const std::span<const Tree_entry> old = entries(n);
        std::vector<Tree_entry>& moved = lists_.emplace_back();
        moved.reserve(old.size() + 1);
        moved.assign(old.begin(), old.end());
        leaf.kind_ = Node::listed_leaf_kind;
        leaf.a_ = static_cast<std::uint32_t>(lists_.size() - 1);
        leaf.b_ = 0;
        leaf.c_ = 0;
      }
      std::vector<Tree_entry>& list = lists_[leaf.a_];
      if (x.is_vertex()) {
        auto pos = std::find_if(list.begin(), list.end(),
                                [](Tree_entry y) { return !y.is_vertex(); });
        list.insert(pos, x);
      } else {
        list.push_back(x);
      }
      continue;
    }
    const int side = side_of_entry(split_point(n), n->axis(), x);
    if (side >= 0) pending.push_back(n->right());
    if (side <= 0) pending.push_back(n->left());
  }
}

void Subdivision_tree::transform(const Aff_transformation_3& t) {
  const bool reverses_axes = t.matrix_entry(0, 0).sign() * t.matrix_entry(3, 3).sign() < 0;
  Exact_bbox_3 box;
  for (Node& n : nodes_) {
    if (n.is_leaf()) {
      for (Tree_entry x : entries(&n))
        if (x.is_vertex()) box.add(x.vertex()->point);
      continue;
    }
    Point_3& m = split_points_[n.b_];
    m = t.transform(m);
    if (reverses_axes) n.c_ ^= 1;
  }
  bounding_box_ = box;
}

void Subdivision_tree::add_vertex(Vertex_handle v) { insert(Tree_entry(v)); }
void Subdivision_tree::add_edge(SVertex_handle e) { insert(Tree_entry(e)); }
void Subdivision_tree::add_facet(Halffacet_handle f) { insert(Tree_entry(f)); }

bool Subdivision_tree::remove_dead(const Live_set& live_vertices, const Live_set& live_edges,
                                   const Live_set& live_facets) {
  auto dead = [&](Tree_entry x) {
    const Live_set& live = x.is_vertex() ? live_vertices : x.is_edge() ? live_edges : live_facets;
    return live.count(x.item()) == 0;
  };
  bool removed = false;
  for (Node& n : nodes_) {
    if (n.kind_ == Node::listed_leaf_kind) {
      removed = std::erase_if(lists_[n.a_], dead) != 0 || removed;
    } else if (n.kind_ == Node::leaf_kind && n.b_ != 0) {
      // The survivors close up at the front of the leaf's place in its page.
      Tree_entry* first = pages_[n.a_].data() + n.c_;
      const auto kept = static_cast<std::uint32_t>(std::remove_if(first, first + n.b_, dead) - first);
      removed = removed || kept != n.b_;
      n.b_ = kept;
    }
  }
  return removed;
}

std::vector<Subdivision_tree::Stack_item>& Subdivision_tree::acquire_stack() const {
  if (stacks_in_use_ == stacks_.size()) stacks_.emplace_back();
  return stacks_[stacks_in_use_++];
}

}  // namespace VORM
