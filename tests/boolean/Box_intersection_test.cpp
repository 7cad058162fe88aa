// Box intersection against brute force: random boxes on a small integer grid, so that touching
// boxes (which intersect, boxes being closed) and equal lower corners are common, sets large
// enough for the segment tree to recurse, and identifiers shared between the sets (never paired).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "boolean/Box_intersection.h"
#include "boolean/Item_box.h"
#include "kernel/Gmpz.h"

#include <gmp.h>
#include <string>

namespace VORM {
namespace {

using Pair = std::pair<int, int>;  // identifiers: first set, second set

struct Recorder : Box_pair_call_back {
  std::vector<Pair> pairs;
  void operator()(const Item_box& a, const Item_box& b) override { pairs.push_back({a.id, b.id}); }
};

std::vector<Item_box> random_boxes(std::mt19937& rng, int n, int first_id, int grid) {
  std::uniform_int_distribution<int> coordinate(0, grid), extent(0, 3);
  std::vector<Item_box> boxes;
  for (int i = 0; i < n; ++i) {
    Item_box b(first_id + i);
    for (int k = 0; k < 3; ++k) {
      b.lo[k] = coordinate(rng);
      b.hi[k] = b.lo[k] + extent(rng);  // extent 0: a flat or degenerate box
    }
    boxes.push_back(b);
  }
  return boxes;
}

std::vector<Pair> brute_force(const std::vector<Item_box>& A, const std::vector<Item_box>& B) {
  std::vector<Pair> pairs;
  for (const Item_box& a : A)
    for (const Item_box& b : B) {
      if (a.id == b.id) continue;
      bool meet = true;
      for (int k = 0; k < 3; ++k) meet = meet && a.lo[k] <= b.hi[k] && b.lo[k] <= a.hi[k];
      if (meet) pairs.push_back({a.id, b.id});
    }
  return pairs;
}

std::vector<Pair> reported(const std::vector<Item_box>& A, const std::vector<Item_box>& B) {
  Recorder r;
  box_intersection(A, B, r);
  return r.pairs;
}

TEST(BoxIntersection, ReportsEveryIntersectingPairOnceWithTheFirstSetFirst) {
  struct Size {
    int a, b, grid;
  };
  // Below the cutoff, around it, and large enough for several levels of the tree (and for more
  // than one level of the approximate median); the dense grid makes most boxes touch.
  const Size sizes[] = {{0, 5, 10}, {3, 4, 10}, {9, 12, 10}, {40, 35, 10}, {300, 250, 20}, {600, 700, 8}};
  std::mt19937 rng(42);
  for (const Size& s : sizes) {
    const std::vector<Item_box> A = random_boxes(rng, s.a, 0, s.grid);
    const std::vector<Item_box> B = random_boxes(rng, s.b, s.a, s.grid);
    std::vector<Pair> got = reported(A, B), want = brute_force(A, B);
    const std::size_t count = got.size();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(std::unique(got.begin(), got.end()), got.end()) << "a pair reported twice";
    EXPECT_EQ(count, want.size());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << s.a << " x " << s.b;
  }
}

TEST(BoxIntersection, BoxesWithEqualIdentifiersAreNeverPaired) {
  std::mt19937 rng(7);
  const std::vector<Item_box> A = random_boxes(rng, 200, 0, 12);
  std::vector<Item_box> B = random_boxes(rng, 100, 1000, 12);
  B.insert(B.end(), A.begin(), A.begin() + 100);  // the same boxes, same identifiers
  std::vector<Pair> got = reported(A, B), want = brute_force(A, B);
  for (const Pair& p : got) EXPECT_NE(p.first, p.second);
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(BoxIntersection, ReportOrderIsTheSameOnEveryRun) {
  std::mt19937 rng(3);
  const std::vector<Item_box> A = random_boxes(rng, 500, 0, 15);
  const std::vector<Item_box> B = random_boxes(rng, 500, 500, 15);
  const std::vector<Pair> first = reported(A, B);
  std::srand(12345);  // the library generator is not what the median draws use
  EXPECT_EQ(reported(A, B), first);
}

TEST(BoxIntersection, UnboundedAndEmptyBoxes) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::vector<Item_box> A, B;
  for (int i = 0; i < 30; ++i) {
    Item_box a(i);
    for (int k = 0; k < 3; ++k) {
      a.lo[k] = i % 3 == 0 ? inf : i;  // beyond the double range: at +infinity
      a.hi[k] = inf;
    }
    A.push_back(a);
    Item_box b(100 + i);
    for (int k = 0; k < 3; ++k) {
      b.lo[k] = 2 * i;
      b.hi[k] = i % 5 == 0 ? inf : 2 * i + 1;
    }
    B.push_back(b);
  }
  B.push_back(Item_box(500));  // empty: meets nothing
  std::vector<Pair> got = reported(A, B), want = brute_force(A, B);
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

Gmpz integer(const std::string& text) {
  mpz_t z;
  mpz_init_set_str(z, text.c_str(), 10);
  Gmpz g(z);
  mpz_clear(z);
  return g;
}

// The sign of x - n/d, exactly.
int compare_with_quotient(double x, const Gmpz& n, const Gmpz& d) {
  mpq_t a, b;
  mpq_init(a);
  mpq_init(b);
  mpq_set_d(a, x);
  mpz_set(mpq_numref(b), n.mpz());
  mpz_set(mpq_denref(b), d.mpz());
  mpq_canonicalize(b);
  const int c = mpq_cmp(a, b);
  mpq_clear(a);
  mpq_clear(b);
  return c;
}

TEST(ItemBox, IntervalsEncloseTheExactQuotient) {
  const std::string beyond_doubles = "1" + std::string(400, '0');
  // Exact doubles, quotients that are not, numerators beyond 53 bits, negative weights, and a
  // numerator beyond the double range.
  const std::pair<std::string, std::string> cases[] = {
      {"6", "3"}, {"1", "3"}, {"-1", "3"}, {"9007199254740993", "1"}, {"-9007199254740993", "7"},
      {"5", "-2"}, {"123456789012345678901234567890", "3"}, {"-" + beyond_doubles, "3"}};
  for (const auto& [n_text, d_text] : cases) {
    const Gmpz n = integer(n_text), d = integer(d_text);
    const Double_interval i = enclosing_quotient(n, d);
    EXPECT_LE(i.lower, i.upper);
    if (std::isfinite(i.lower)) {
      EXPECT_LE(compare_with_quotient(i.lower, n, d), 0) << n_text << "/" << d_text;
    }
    if (std::isfinite(i.upper)) {
      EXPECT_GE(compare_with_quotient(i.upper, n, d), 0) << n_text << "/" << d_text;
    }
    EXPECT_FALSE(std::isnan(i.lower) || std::isnan(i.upper));
  }
  const Double_interval huge = enclosing_interval(integer(beyond_doubles));
  EXPECT_EQ(huge.lower, std::numeric_limits<double>::max());
  EXPECT_EQ(huge.upper, std::numeric_limits<double>::infinity());
  const Double_interval odd = enclosing_interval(integer("9007199254740993"));  // 2^53 + 1
  EXPECT_EQ(odd.lower, 9007199254740992.0);
  EXPECT_EQ(odd.upper, 9007199254740994.0);
  const Double_interval exact = enclosing_quotient(Gmpz(6), Gmpz(1));
  EXPECT_EQ(exact.lower, 6.0);
  EXPECT_EQ(exact.upper, 6.0);
}

}  // namespace
}  // namespace VORM
