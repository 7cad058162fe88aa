#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Locator_fixtures.h"
#include "kernel/Predicates.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "point_location/Subdivision_tree.h"

namespace VORM {
namespace {

using test::Hand_complex;
using test::P;
using test::PH;
using Node = Subdivision_tree::Node;

// The entries as the locator assembles them: vertices, one svertex per edge, one halffacet per
// pair.
std::vector<Tree_entry> all_entries(SNC_point_locator_by_spatial_subdivision& L) {
  std::vector<Tree_entry> out;
  std::set<std::uintptr_t> seen;
  std::vector<const Node*> stack{L.tree()->root()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (!n->is_leaf()) {
      stack.push_back(n->left());
      stack.push_back(n->right());
      continue;
    }
    for (Tree_entry x : L.tree()->entries(n))
      if (seen.insert(x.bits()).second) out.push_back(x);
  }
  return out;
}

void for_each_leaf(const Node* n, const std::function<void(const Node*)>& f) {
  if (n->is_leaf()) return f(n);
  for_each_leaf(n->left(), f);
  for_each_leaf(n->right(), f);
}

// Whether x belongs in the leaf by the side rules along the leaf's path.
bool belongs(const Subdivision_tree& T, const Node* leaf, Tree_entry x) {
  for (const Node* c = leaf; const Node* up = T.parent(c); c = up) {
    const int s = side_of_entry(T.split_point(up), up->axis(), x);
    if (c == up->left() ? s > 0 : s < 0) return false;
  }
  return true;
}

bool holds(const Subdivision_tree& T, const Node* leaf, Tree_entry x) {
  const auto e = T.entries(leaf);
  return std::find(e.begin(), e.end(), x) != e.end();
}

std::vector<Tree_entry> entries_of(const Subdivision_tree& T, const Node* leaf) {
  const auto e = T.entries(leaf);
  return {e.begin(), e.end()};
}

const Node* follow_left(const Node* n, int steps) {
  for (int i = 0; i < steps && n != nullptr && !n->is_leaf(); ++i) n = n->left();
  return n;
}

// Every structural invariant of a built tree, and membership exactly by the side rules.
void expect_invariants(SNC_point_locator_by_spatial_subdivision& L, std::size_t n_vertices) {
  const Subdivision_tree& T = *L.tree();
  const std::vector<Tree_entry> entries = all_entries(L);
  EXPECT_EQ(T.max_depth(), static_cast<int>(std::bit_width(n_vertices)));
  for_each_leaf(T.root(), [&](const Node* leaf) {
    EXPECT_LE(leaf->depth(), std::max(T.max_depth(), 0));
    const std::vector<Tree_entry> held = entries_of(T, leaf);
    if (!held.empty()) {
      EXPECT_TRUE(held.front().is_vertex());
    }
    bool past_vertices = false;
    for (Tree_entry x : held) {
      if (!x.is_vertex()) past_vertices = true;
      EXPECT_FALSE(past_vertices && x.is_vertex()) << "vertex after an edge or facet";
    }
    std::set<std::uintptr_t> unique;
    for (Tree_entry x : held) EXPECT_TRUE(unique.insert(x.bits()).second);
    for (Tree_entry x : entries) EXPECT_EQ(holds(T, leaf, x), belongs(T, leaf, x));
  });
  std::vector<const Node*> stack{T.root()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (n->is_leaf()) continue;
    EXPECT_NE(n->left(), n->right());
    EXPECT_EQ(n->axis(), n->depth() % 3);
    EXPECT_EQ(T.parent(n->left()), n);
    EXPECT_EQ(T.parent(n->right()), n);
    EXPECT_EQ(n->left()->depth(), n->depth() + 1);
    stack.push_back(n->left());
    stack.push_back(n->right());
  }
}

TEST(SubdivisionTree, MaxDepthIsTheBitLengthOfTheVertexCount) {
  const struct {
    int n, depth;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {1000, 10}};
  for (const auto& c : cases) {
    Hand_complex H;
    for (int i = 0; i < c.n; ++i) H.vertex(i, 2 * i, 3 * i);
    SNC_point_locator_by_spatial_subdivision L;
    L.initialize(&H.S);
    EXPECT_EQ(L.tree()->max_depth(), c.depth) << c.n << " vertices";
  }
}

TEST(SubdivisionTree, RandomComplexesKeepEveryInvariant) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    test::Random_complex R;
    const int n = 8 + static_cast<int>(seed) * 5;
    test::make_random_complex(R, seed, n, n, n / 2, seed % 2 == 0 ? 3 : 9);
    SNC_point_locator_by_spatial_subdivision L;
    L.initialize(&R.H.S);
    SCOPED_TRACE(seed);
    EXPECT_EQ(all_entries(L).size(), R.vertices.size() + R.edges.size() + R.facets.size());
    expect_invariants(L, R.vertices.size());
    EXPECT_GT(L.tree()->number_of_nodes(), 1u);
  }
}

// The tree as text, node by node from the root: an inner node by its axis, a leaf by its entries
// named by their index in R.
std::string shape_of(const Subdivision_tree& T, const Node* n, const test::Random_complex& R) {
  if (!n->is_leaf())
    return "(" + std::to_string(n->axis()) + shape_of(T, n->left(), R) +
           shape_of(T, n->right(), R) + ")";
  auto index = [](const auto& items, const auto* x) {
    return std::to_string(std::find(items.begin(), items.end(), x) - items.begin());
  };
  std::string out = "[";
  for (Tree_entry x : T.entries(n)) {
    if (x.is_vertex()) out += "v" + index(R.vertices, x.vertex());
    else if (x.is_edge()) out += "e" + index(R.edges, x.edge());
    else out += "f" + index(R.facets, x.facet());
  }
  return out + "]";
}

// The same complex with every vertex's coordinates written as other numbers of the same values
// (or moved by one translation): the build compares the same way whichever numbers it meets, in
// machine integers when they fit and exactly beyond, so the tree keeps its shape.
TEST(SubdivisionTree, CoordinatesOfEverySizeGiveTheSameTree) {
  const Gmpz two63 = Gmpz(1L << 62) * 2;
  struct Case {
    const char* name;
    // The homogeneous coordinates of grid point c (x, y, z) for vertex i.
    std::function<Point_3(const Point_3& c, std::size_t i)> write;
  };
  const Case cases[] = {
      {"weights near 2^59, values compared through 128-bit products",
       [](const Point_3& c, std::size_t i) {
         const Gmpz w((1L << 59) - 1 - 2 * static_cast<long>(i % 3));
         return Point_3(c.hx() * w, c.hy() * w, c.hz() * w, w);
       }},
      {"moved down to the smallest 64-bit integers",
       [&](const Point_3& c, std::size_t) {
         return Point_3(c.hx() - two63, c.hy() - two63, c.hz() - two63);
       }},
      {"scaled beyond 64 bits",
       [](const Point_3& c, std::size_t) {
         const Gmpz s(1L << 61);
         return Point_3(c.hx() * s, c.hy() * s, c.hz() * s);
       }},
      {"one vertex whose weight does not fit",
       [&](const Point_3& c, std::size_t i) {
         const Gmpz w = i == 5 ? two63 + two63 / 2 : Gmpz(1);
         return Point_3(c.hx() * w, c.hy() * w, c.hz() * w, w);
       }},
  };
  for (unsigned seed = 1; seed <= 3; ++seed) {
    test::Random_complex plain;
    test::make_random_complex(plain, seed, 40, 40, 20, 6);
    SNC_point_locator_by_spatial_subdivision L0;
    L0.initialize(&plain.H.S);
    const std::string expected = shape_of(*L0.tree(), L0.tree()->root(), plain);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      test::Random_complex R;
      test::make_random_complex(R, seed, 40, 40, 20, 6);
      for (std::size_t i = 0; i < R.vertices.size(); ++i)
        R.vertices[i]->point = c.write(R.vertices[i]->point, i);
      SNC_point_locator_by_spatial_subdivision L;
      L.initialize(&R.H.S);
      EXPECT_EQ(shape_of(*L.tree(), L.tree()->root(), R), expected);
      expect_invariants(L, R.vertices.size());
    }
  }
}

// The tree built on several threads is the one built on one: node by node in depth-first order
// the same depth, axis, split point and leaf entries, children linked to their parents, and the
// leaves visited in that order. The complexes are large enough for the subtrees to be built in
// parallel; a coarse grid repeats coordinates so that ineffective splits run across the depth
// where the subtrees start, and a weight beyond 64 bits makes the build compare exactly.
TEST(SubdivisionTree, BuildOnSeveralThreadsMakesTheSameTree) {
  auto preorder = [](const Subdivision_tree& T) {
    std::vector<const Node*> out, stack{T.root()};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      out.push_back(n);
      if (n->is_leaf()) continue;
      stack.push_back(n->right());
      stack.push_back(n->left());
    }
    return out;
  };
  const struct {
    int grid;
    bool big_weight;
  } cases[] = {{1000, false}, {12, false}, {1000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("grid " + std::to_string(c.grid) + (c.big_weight ? ", a big weight" : ""));
    test::Random_complex R;
    test::make_random_complex(R, 7, 6000, 60, 30, c.grid);
    if (c.big_weight) {
      const Gmpz w = Gmpz(1L << 62) * 4 + Gmpz(1);
      const Point_3& p = R.vertices[17]->point;
      R.vertices[17]->point = Point_3(p.hx() * w, p.hy() * w, p.hz() * w, w);
    }
    std::vector<Tree_entry> entries;
    for (Vertex_handle v : R.vertices) entries.push_back(Tree_entry(v));
    for (SVertex_handle e : R.edges) entries.push_back(Tree_entry(e));
    for (Halffacet_handle f : R.facets) entries.push_back(Tree_entry(f));
    Subdivision_tree one;
    one.build(entries, R.vertices.size(), 1);
    const std::vector<const Node*> expected = preorder(one);
    ASSERT_GT(expected.size(), 200u);
    for (std::size_t threads : {2, 3, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      Subdivision_tree many;
      many.build(entries, R.vertices.size(), threads);
      const std::vector<const Node*> got = preorder(many);
      ASSERT_EQ(got.size(), expected.size());
      ASSERT_EQ(many.number_of_nodes(), got.size());
      std::vector<const Tree_entry*> leaves;
      many.for_each_leaf([&](std::span<const Tree_entry> e) { leaves.push_back(e.data()); });
      std::size_t leaf = 0;
      for (std::size_t i = 0; i < got.size(); ++i) {
        const Node* a = expected[i];
        const Node* b = got[i];
        ASSERT_EQ(a->is_leaf(), b->is_leaf()) << "node " << i;
        EXPECT_EQ(a->depth(), b->depth());
        if (b->is_leaf()) {
          EXPECT_EQ(entries_of(one, a), entries_of(many, b)) << "leaf " << i;
          ASSERT_LT(leaf, leaves.size());
          EXPECT_EQ(leaves[leaf++], many.entries(b).data());
          continue;
        }
        EXPECT_EQ(a->axis(), b->axis());
        for (int k = 0; k < 4; ++k)
          EXPECT_EQ(one.split_point(a).homogeneous(k), many.split_point(b).homogeneous(k))
              << "node " << i;
        EXPECT_EQ(many.parent(b->left()), b);
        EXPECT_EQ(many.parent(b->right()), b);
      }
      EXPECT_EQ(leaf, leaves.size());
    }
  }
}

// A grid of 9^3 vertices with edges along its lines and diagonals, triangles, and skew pentagons
// around interior points whose extremes along the three axes are five different vertices, more
// edges and facets than one chunk of the build's first pass takes, on one and on four threads:
// every entry lies in exactly the leaves that the side rules send it to from the root.
TEST(SubdivisionTree, EntriesLieWhereTheSideRulesSendThem) {
  constexpr int g = 9;
  Hand_complex H;
  std::vector<Vertex_handle> grid;
  for (int x = 0; x < g; ++x)
    for (int y = 0; y < g; ++y)
      for (int z = 0; z < g; ++z) grid.push_back(H.vertex(x, y, z));
  auto at = [&](int x, int y, int z) { return grid[static_cast<std::size_t>((x * g + y) * g + z)]; };
  std::vector<Tree_entry> entries;
  for (Vertex_handle v : grid) entries.push_back(Tree_entry(v));
  const int steps[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (int x = 0; x < g; ++x)
    for (int y = 0; y < g; ++y)
      for (int z = 0; z < g; ++z)
        for (const auto& d : steps)
          if (x + d[0] < g && y + d[1] < g && z + d[2] < g)
            entries.push_back(Tree_entry(H.edge(at(x, y, z), at(x + d[0], y + d[1], z + d[2]))));
  std::size_t pentagons = 0;
  for (int x = 0; x + 1 < g; ++x)
    for (int y = 0; y + 1 < g; ++y)
      for (int z = 0; z + 1 < g; ++z) {
        entries.push_back(Tree_entry(H.facet({at(x, y, z), at(x + 1, y, z), at(x, y + 1, z)})));
        entries.push_back(Tree_entry(H.facet({at(x, y, z), at(x, y, z + 1), at(x + 1, y, z)})));
        entries.push_back(Tree_entry(H.facet({at(x, y, z), at(x, y + 1, z), at(x, y, z + 1)})));
        if (x == 0 || y == 0 || z == 0) continue;
        entries.push_back(Tree_entry(H.facet({at(x - 1, y, z), at(x + 1, y - 1, z), at(x, y, z - 1),
                                              at(x + 1, y + 1, z), at(x, y, z + 1)})));
        ++pentagons;
      }
  ASSERT_GT(entries.size() - grid.size(), 4096u);
  ASSERT_GT(pentagons, 300u);
  for (std::size_t threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Subdivision_tree T;
    T.build(entries, grid.size(), threads);
    std::map<std::uintptr_t, std::set<const Node*>> held;
    for_each_leaf(T.root(), [&](const Node* leaf) {
      for (Tree_entry x : T.entries(leaf)) held[x.bits()].insert(leaf);
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::set<const Node*> sent;
      std::vector<const Node*> stack{T.root()};
      while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->is_leaf()) {
          sent.insert(n);
          continue;
        }
        const int s = side_of_entry(T.split_point(n), n->axis(), entries[i]);
        if (s >= 0) stack.push_back(n->right());
        if (s <= 0) stack.push_back(n->left());
      }
      ASSERT_EQ(held[entries[i].bits()], sent) << "entry " << i;
    }
  }
}

// Shapes for which the root stays a leaf holding every entry.
TEST(SubdivisionTree, RootStaysALeafWhenNoSplitSeparatesAnything) {
  struct Case {
    const char* name;
    std::function<void(Hand_complex&)> build;
    std::size_t entries;
  };
  const Case cases[] = {
      {"empty structure", [](Hand_complex&) {}, 0},
      {"one vertex", [](Hand_complex& H) { H.vertex(1, 2, 3); }, 1},
      {"vertices only",
       [](Hand_complex& H) {
         for (int i = 0; i < 9; ++i) H.vertex(i, i * i, 7 - i);
       },
       9},
      {"vertices only, more than a page of entries holds",
       [](Hand_complex& H) {
         for (int i = 0; i < 5000; ++i) H.vertex(i, -i, 2 * i);
       },
       5000},
      {"everything in the plane x = 4",
       [](Hand_complex& H) {
         Vertex_handle a = H.vertex(4, 0, 0), b = H.vertex(4, 5, 0), c = H.vertex(4, 5, 5),
                       d = H.vertex(4, 0, 5);
         H.edge(a, c);
         H.edge(b, d);
         H.facet({a, b, c, d});
       },
       7},
  };
  for (const Case& c : cases) {
    Hand_complex H;
    c.build(H);
    SNC_point_locator_by_spatial_subdivision L;
    L.initialize(&H.S);
    const Node* root = L.tree()->root();
    EXPECT_TRUE(root->is_leaf()) << c.name;
    const std::vector<Tree_entry> held = entries_of(*L.tree(), root);
    EXPECT_EQ(held.size(), c.entries) << c.name;
    std::set<std::uintptr_t> unique;
    for (Tree_entry x : held) unique.insert(x.bits());
    for (Vertex_handle v : H.S.vertices()) EXPECT_EQ(unique.count(Tree_entry(v).bits()), 1u) << c.name;
  }
}

// Eight vertices whose k-coordinates, for every axis, put the median at the maximum with only
// equal values after it; one edge with side -1 on every axis. Every split sends all entries left.
TEST(SubdivisionTree, ThreeIneffectiveSplitsEndThePath) {
  Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 0);
  Vertex_handle b = H.vertex(1, 1, 1);
  for (int i = 0; i < 6; ++i) H.vertex(1, 1, 1);
  H.edge(a, b);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  ASSERT_EQ(L.tree()->max_depth(), 4);
  const Node* n = follow_left(L.tree()->root(), 3);
  EXPECT_TRUE(n->is_leaf());
  EXPECT_EQ(n->depth(), 2);
  EXPECT_EQ(L.tree()->entries(n).size(), 9u);
  expect_invariants(L, 8);
}

// Along the leftmost path: ineffective (x), effective (y), ineffective (z), ineffective (x). The
// effective split resets the count, so the path goes on to depth 4.
TEST(SubdivisionTree, AnEffectiveSplitResetsTheIneffectiveCount) {
  Hand_complex H;
  Vertex_handle a0 = H.vertex(0, 0, 0);
  Vertex_handle a1 = H.vertex(1, 0, 1);
  for (int i = 0; i < 3; ++i) H.vertex(1, 0, 1);
  H.vertex(0, 0, 1);
  H.vertex(1, 0, 0);
  H.vertex(0, 0, 0);
  H.vertex(1, 1, 1);
  for (int i = 0; i < 7; ++i) H.vertex(1, 2, 1);
  H.edge(a0, a1);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  ASSERT_EQ(L.tree()->max_depth(), 5);
  const Node* root = L.tree()->root();
  ASSERT_FALSE(root->is_leaf());
  EXPECT_TRUE(root->right()->is_leaf());  // only vertices on x = 1, no edge
  const Node* d1 = root->left();
  ASSERT_FALSE(d1->is_leaf());
  EXPECT_EQ(L.tree()->entries(d1->right()).size(), 8u);  // the median y = 1 and the seven at y = 2
  const Node* d3 = follow_left(root, 3);
  EXPECT_EQ(d3->depth(), 3);
  EXPECT_FALSE(d3->is_leaf());
  EXPECT_EQ(follow_left(root, 4)->depth(), 4);
  expect_invariants(L, 16);
}

TEST(SubdivisionTree, SideOfEntryFollowsTheRules) {
  Hand_complex H;
  Vertex_handle left = H.vertex(0, 0, 0), on = H.vertex(2, 0, 0), on2 = H.vertex(2, 3, 0),
                right = H.vertex(5, 0, 0), right2 = H.vertex(5, 4, 0), left2 = H.vertex(0, 4, 0);
  Vertex_handle h0 = H.vertex(3, 1, 0), h1 = H.vertex(4, 1, 0), h2 = H.vertex(4, 2, 0);
  const Point_3 m = PH(4, 7, 9, 2);  // x = 2
  const struct {
    const char* name;
    Tree_entry x;
    int side;
  } cases[] = {
      {"vertex left", Tree_entry(left), -1},
      {"vertex on the plane", Tree_entry(on), 0},
      {"vertex right", Tree_entry(right), 1},
      {"edge with one end on the plane", Tree_entry(H.edge(on, right)), 1},
      {"edge ending on the plane", Tree_entry(H.edge(left, on)), -1},
      {"edge in the plane", Tree_entry(H.edge(on, on2)), 0},
      {"edge across", Tree_entry(H.edge(right, left)), 0},
      {"facet right of the plane, touching it",
       Tree_entry(H.facet({on, right, right2, on2})), 1},
      {"facet across, its hole on one side",
       Tree_entry(H.facet({left, right, right2, left2}, {{h0, h1, h2}})), 0},
      {"facet whose later vertex turns to the other side",
       Tree_entry(H.facet({on, on2, left2, right2})), 0},
      {"facet on the plane", Tree_entry(H.facet(Plane_3(Gmpz(1), Gmpz(0), Gmpz(0), Gmpz(-2)),
                                                 {on, on2, H.vertex(2, 3, 3)})),
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(side_of_entry(m, 0, c.x), c.side) << c.name;
  EXPECT_TRUE(Subdivision_tree::splitting_plane(m, 0).has_on(P(2, -5, 8)));
  EXPECT_TRUE(Subdivision_tree::splitting_plane(m, 0).has_on_negative_side(P(1, 0, 0)));
}

// The root splits at x = 1 (the median of x = 0, 1, 1, 2). An edge ending on the plane is stored
// only on its other end's side; an edge in the plane on both sides.
TEST(SubdivisionTree, EdgesTouchingTheRootPlane) {
  Hand_complex H;
  Vertex_handle v0 = H.vertex(0, 0, 0), v1 = H.vertex(1, 0, 0), v2 = H.vertex(2, 0, 0),
                v3 = H.vertex(1, 1, 0);
  const Tree_entry to_right(H.edge(v1, v2)), in_plane(H.edge(v1, v3)), across(H.edge(v0, v2)),
      to_left(H.edge(v0, v1));
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  const Node* root = L.tree()->root();
  ASSERT_FALSE(root->is_leaf());
  ASSERT_EQ(root->axis(), 0);
  ASSERT_EQ(compare_coordinate(L.tree()->split_point(root), v1->point, 0), 0);
  auto in_subtree = [&](const Node* n, Tree_entry x) {
    bool found = false;
    for_each_leaf(n, [&](const Node* leaf) { found = found || holds(*L.tree(), leaf, x); });
    return found;
  };
  const struct {
    Tree_entry x;
    bool left, right;
  } cases[] = {{to_right, false, true}, {in_plane, true, true}, {across, true, true},
               {to_left, true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(in_subtree(root->left(), c.x), c.left);
    EXPECT_EQ(in_subtree(root->right(), c.x), c.right);
  }
  // The facet's outer cycle spans both sides; its hole lies right of the plane.
  expect_invariants(L, 4);
}

TEST(SubdivisionTree, BoundingBoxAlwaysContainsTheOrigin) {
  Hand_complex H;
  H.vertex(11, 12, 13);
  H.vertex(PH(25, 30, 28, 2));  // (12.5, 15, 14)
  H.vertex(13, 20, 11);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  const Exact_bbox_3& box = L.tree()->bounding_box();
  EXPECT_EQ(box.min_point(), P(0, 0, 0));
  EXPECT_EQ(box.max_point(), P(13, 20, 14));
  EXPECT_EQ(box.max_coordinate(0), Quotient(Gmpz(13)));
}

TEST(SubdivisionTree, PointsOnASplittingPlane) {
  Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 0), b = H.vertex(2, 0, 0), c = H.vertex(4, 1, 0);
  H.edge(a, c);
  H.edge(b, c);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  const Subdivision_tree& T = *L.tree();
  const Node* root = T.root();
  ASSERT_FALSE(root->is_leaf());
  ASSERT_EQ(compare_coordinate(T.split_point(root), b->point, 0), 0);
  const Point_3 on = P(2, 5, 5);
  const Subdivision_tree::Leaf leaf = T.leaf_of_point(on);
  bool under_left = false;
  for (const Node* x = leaf; x != nullptr; x = T.parent(x)) under_left = under_left || x == root->left();
  EXPECT_TRUE(under_left) << "a point on the root plane goes left";
  int containing = 0;
  bool right_side = false;
  for_each_leaf(root, [&](const Node* l) {
    if (!T.leaf_contains(l, on)) return;
    ++containing;
    for (const Node* x = l; x != nullptr; x = T.parent(x)) right_side = right_side || x == root->right();
  });
  EXPECT_GE(containing, 2);
  EXPECT_TRUE(right_side);
  EXPECT_FALSE(T.leaf_contains(T.leaf_of_point(P(-1, 0, 0)), P(3, 0, 0)));
}

// Leaves along random segments: the parts chain from source to target, lie in their leaves'
// cells, and every leaf holding a sample point of the segment is met.
TEST(SubdivisionTree, LeavesAlongSegmentsChainInOrder) {
  test::Random_complex R;
  test::make_random_complex(R, 7, 60, 40, 20, 12);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&R.H.S);
  const Subdivision_tree& T = *L.tree();
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> coord(-2, 14);
  for (int q = 0; q < 200; ++q) {
    const Point_3 s = P(coord(rng), coord(rng), coord(rng));
    // Every fourth segment keeps one coordinate, so that it may run inside a splitting plane.
    const Point_3 t = q % 4 == 0 ? Point_3(s.hx(), Gmpz(coord(rng)), Gmpz(coord(rng)))
                                 : P(coord(rng), coord(rng), coord(rng));
    const auto parts = T.leaves_along_segment(Segment_3(s, t));
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.front().part.source(), s);
    EXPECT_EQ(parts.back().part.target(), t);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(parts[i].leaf->is_leaf());
      EXPECT_TRUE(T.leaf_contains(parts[i].leaf, parts[i].part.source()));
      EXPECT_TRUE(T.leaf_contains(parts[i].leaf, parts[i].part.target()));
      if (i + 1 < parts.size()) {
        EXPECT_EQ(parts[i].part.target(), parts[i + 1].part.source());
      }
    }
    for (int k = 1; k < 16; ++k) {
      // s + k/16 (t - s)
      const Point_3 x(s.hx() * (16 - k) + t.hx() * k, s.hy() * (16 - k) + t.hy() * k,
                      s.hz() * (16 - k) + t.hz() * k, Gmpz(16));
      const Subdivision_tree::Leaf leaf = T.leaf_of_point(x);
      const bool met = std::any_of(parts.begin(), parts.end(), [&](const auto& p) {
        return p.leaf == leaf || (T.leaf_contains(p.leaf, x) && p.part.has_on(x));
      });
      EXPECT_TRUE(met);
    }
  }
}

TEST(SubdivisionTree, SegmentInASplittingPlaneFollowsTheLeftChild) {
  Hand_complex H;
  Vertex_handle a = H.vertex(0, 0, 0), b = H.vertex(2, 0, 0), c = H.vertex(4, 1, 0),
                d = H.vertex(2, 3, 3), e = H.vertex(0, 3, 0);
  H.edge(a, c);
  H.edge(b, d);
  H.edge(a, e);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  const Subdivision_tree& T = *L.tree();
  ASSERT_FALSE(T.root()->is_leaf());
  ASSERT_EQ(compare_coordinate(T.split_point(T.root()), b->point, 0), 0);
  const auto parts = T.leaves_along_segment(Segment_3(P(2, -1, 0), P(2, 4, 4)));
  ASSERT_FALSE(parts.empty());
  for (const auto& p : parts) {
    bool under_left = false;
    for (const Node* x = p.leaf; x != nullptr; x = T.parent(x)) under_left = under_left || x == T.root()->left();
    EXPECT_TRUE(under_left);
  }
}

TEST(SubdivisionTree, SegmentOfRayEndsOnTheBoxFaceAcrossTheDominantAxis) {
  Hand_complex H;
  H.vertex(10, 10, 10);
  H.vertex(-4, -6, -8);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&H.S);
  const Subdivision_tree& T = *L.tree();
  const Point_3 s = P(1, 2, 3);
  const struct {
    long dx, dy, dz;
    Point_3 end;
  } cases[] = {
      {1, 0, 0, P(10, 2, 3)},
      {-1, 0, 0, P(-4, 2, 3)},
      {2, 2, 1, PH(18, 20, 14, 2)},  // |dx| = |dy| is not |dx| > |dy|: y = 10
      {2, 1, 2, PH(20, 13, 24, 2)},  // |dz| = |dx| keeps x: x = 10
      {1, 2, 2, PH(10, 20, 22, 2)},  // |dz| = |dy| keeps y: y = 10
      {1, -2, -3, PH(14, -16, -24, 3)},  // z dominant, to z = -8
  };
  for (const auto& c : cases) {
    const Ray_3 r(s, Vector_3(Gmpz(c.dx), Gmpz(c.dy), Gmpz(c.dz)));
    const Segment_3 seg = T.segment_of_ray(r);
    EXPECT_EQ(seg.source(), s);
    EXPECT_EQ(seg.target(), c.end) << seg.target();
    EXPECT_TRUE(r.has_on(seg.target()));
  }
}

TEST(SubdivisionTree, ObjectsAlongSegmentComeOnceInFirstOccurrenceOrder) {
  test::Random_complex R;
  test::make_random_complex(R, 3, 50, 50, 25, 10);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&R.H.S);
  const Subdivision_tree& T = *L.tree();
  const Segment_3 s(P(-1, 0, 3), P(11, 10, 7));
  std::vector<Tree_entry> expected;
  for (const auto& part : T.leaves_along_segment(s))
    for (Tree_entry x : T.entries(part.leaf))
      if (std::find(expected.begin(), expected.end(), x) == expected.end()) expected.push_back(x);
  std::vector<Tree_entry> got{Tree_entry(R.vertices[0])};
  T.objects_along_segment(s, got);
  EXPECT_EQ(got, expected);
  EXPECT_GT(got.size(), 3u);
}

// Insertions and removals change each leaf exactly as on a list of its own: an item goes into
// every leaf the side rules send it to, a vertex after the leaf's last vertex, an edge or facet
// at the end; removal keeps the order of the survivors. A leaf may grow, shrink and grow again.
TEST(SubdivisionTree, InsertionAndRemovalKeepTheSideRulesAndTheOrder) {
  test::Random_complex R;
  test::make_random_complex(R, 5, 40, 30, 10, 8);
  SNC_point_locator_by_spatial_subdivision L;
  L.initialize(&R.H.S);
  const Subdivision_tree& T = *L.tree();
  std::vector<const Node*> leaves;
  for_each_leaf(T.root(), [&](const Node* leaf) { leaves.push_back(leaf); });
  std::vector<std::vector<Tree_entry>> model;
  for (const Node* leaf : leaves) model.push_back(entries_of(T, leaf));
  auto insert = [&](Tree_entry x) {
    if (x.is_vertex()) L.add_vertex(x.vertex());
    else if (x.is_edge()) L.add_edge(x.edge());
    else L.add_facet(x.facet());
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      if (!belongs(T, leaves[i], x)) continue;
      std::vector<Tree_entry>& m = model[i];
      m.insert(x.is_vertex() ? std::find_if(m.begin(), m.end(), [](Tree_entry y) { return !y.is_vertex(); })
                             : m.end(),
               x);
    }
  };
  auto expect_model = [&] {
    for (std::size_t i = 0; i < leaves.size(); ++i) EXPECT_EQ(entries_of(T, leaves[i]), model[i]) << "leaf " << i;
  };
  Vertex_handle v = R.H.vertex(3, 4, 5);
  Vertex_handle w = R.H.vertex(0, 8, 1);
  SVertex_handle e = R.H.edge(v, w);
  Halffacet_handle f = R.H.facet({v, w, R.vertices[0]});
  for (Tree_entry x : {Tree_entry(e), Tree_entry(v), Tree_entry(w), Tree_entry(f)}) insert(x);
  expect_model();

  Subdivision_tree::Live_set live_v, live_e, live_f;
  for (Vertex_handle x : R.vertices) live_v.insert(x);
  for (SVertex_handle x : R.edges) live_e.insert(x);
  for (Halffacet_handle x : R.facets) live_f.insert(x);
  live_v.insert(v);
  live_v.insert(w);
  live_e.insert(e);
  live_f.insert(f);
  EXPECT_FALSE(L.remove_dead(live_v, live_e, live_f));
  expect_model();
  live_v.erase(w);
  live_e.erase(e);
  live_f.erase(R.facets[0]);
  live_v.erase(R.vertices[1]);
  EXPECT_TRUE(L.remove_dead(live_v, live_e, live_f));
  for (std::vector<Tree_entry>& m : model)
    std::erase_if(m, [&](Tree_entry x) { return x == Tree_entry(w) || x == Tree_entry(e) || x == Tree_entry(R.facets[0]) || x == Tree_entry(R.vertices[1]); });
  expect_model();

  // Again into shrunk leaves, some still in their build place, some moved by the first round.
  for (Tree_entry x : {Tree_entry(R.vertices[1]), Tree_entry(R.facets[0]), Tree_entry(w)}) insert(x);
  expect_model();
}

}  // namespace
}  // namespace VORM
