/*
 * Checks vectors, directions and the shared four-value storage. A vector carries a weight and has
 * a length, while a direction keeps three values and is equal to its positive multiples, so
 * conversions between the two drop or add the weight. The last test covers the storage itself:
 * copies share one representation until one of them is assigned, which it observes through
 * identity, use counts and element addresses.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "kernel/Direction_3.h"
#include "kernel/Four_tuple.h"
#include "kernel/Point_3.h"
#include "kernel/Stream_mode.h"
#include "kernel/Vector_3.h"

namespace VORM {
namespace {

Vector_3 V(long x, long y, long z, long w = 1) { return Vector_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)); }
Direction_3 D(long x, long y, long z) { return Direction_3(Gmpz(x), Gmpz(y), Gmpz(z)); }

TEST(Vector_3, ConstructionNegationAndZero) {
  const Vector_3 v = V(2, -4, 6, -2);
  // The sign moves off the weight first: (2, -4, 6, -2) is stored as (-2, 4, -6, 2).
  EXPECT_EQ(v.hx(), -2);
  EXPECT_EQ(v.hw(), 2);
  EXPECT_EQ(v, V(-1, 2, -3));
  const Vector_3 n = -v;
  EXPECT_EQ(n.hx(), 2);
  EXPECT_EQ(n.hy(), -4);
  // Negation flips the three coordinates only; flipping the weight too would give back the same
  // vector.
  EXPECT_EQ(n.hw(), 2);
  EXPECT_TRUE(V(0, 0, 0, 5).is_zero());
  EXPECT_TRUE(Vector_3().is_zero());
  EXPECT_FALSE(V(0, 0, 1).is_zero());
  EXPECT_EQ(V(1, 2, 3) + V(1, 1, 1, 2), V(3, 5, 7, 2));
  EXPECT_EQ(V(1, 2, 3) - V(1, 1, 1, 2), V(1, 3, 5, 2));
  // The factor goes into the coordinates and not the weight, which would cancel it.
  EXPECT_EQ(Gmpz(3) * V(1, 2, 3, 2), V(3, 6, 9, 2));
}

TEST(Vector_3, ProductsAndDirections) {
  EXPECT_EQ(cross_product(V(1, 0, 0), V(0, 1, 0)), V(0, 0, 1));
  EXPECT_EQ(cross_product(V(1, 0, 0, 2), V(0, 3, 0)), V(0, 0, 3, 2));
  // (1·4 + 2·5 + 3·6) over the product of the weights, 32/2.
  EXPECT_EQ(dot_product(V(1, 2, 3, 2), V(4, 5, 6)), Quotient(Gmpz(32), Gmpz(2)));
  EXPECT_EQ(sign_of_dot_product(V(1, 0, 0), V(-1, 5, 0)), -1);
  EXPECT_EQ(sign_of_dot_product(V(1, 0, 0), V(0, 5, 0)), 0);
  EXPECT_EQ(squared_length(V(3, 4, 0, 5)), Quotient(Gmpz(1)));

  EXPECT_TRUE(same_direction(V(1, 2, 3), V(2, 4, 6, 7)));
  EXPECT_FALSE(same_direction(V(1, 2, 3), V(-1, -2, -3)));
  EXPECT_FALSE(same_direction(V(1, 2, 3), V(1, 2, 4)));
  // The zero vector matches only itself, although its cross product with any vector vanishes.
  EXPECT_FALSE(same_direction(V(0, 0, 0), V(1, 0, 0)));
  EXPECT_TRUE(same_direction(V(0, 0, 0), V(0, 0, 0)));
  EXPECT_EQ(V(1, 2, 3, 9).direction(), D(1, 2, 3));
}

TEST(Direction_3, EqualityOppositeAndDegenerate) {
  EXPECT_EQ(D(1, 2, 3), D(2, 4, 6));
  EXPECT_NE(D(1, 2, 3), D(-1, -2, -3));
  EXPECT_EQ(-D(1, 2, 3), D(-1, -2, -3));
  // Only the y and z values tell these two apart, and only x and y the next two.
  EXPECT_NE(D(0, 0, 1), D(0, 1, 1));
  EXPECT_NE(D(1, 0, 0), D(0, 1, 0));
  EXPECT_TRUE(Direction_3().is_degenerate());
  EXPECT_TRUE(D(0, 0, 0).is_degenerate());
  EXPECT_FALSE(D(0, 0, -1).is_degenerate());
  EXPECT_EQ(D(1, -2, 3).vector(), V(1, -2, 3));
  // The weight 5 is dropped, not divided out, so the stored value is still 2.
  EXPECT_EQ(Direction_3(V(2, 0, 0, 5)).dx(), 2);
  EXPECT_EQ(cross_product(D(0, 1, 0), D(0, 0, 1)), D(1, 0, 0));
  EXPECT_EQ(dot_product(D(1, 2, 3), D(-1, 1, 1)), 4);
  EXPECT_EQ(sign_of_dot_product(D(1, 2, 3), D(-4, 1, 0)), -1);

  std::ostringstream os;
  os << D(1, -2, 3) << ' ' << V(1, 2, 3, 4);
  set_annotated_mode(os);
  os << ' ' << D(1, -2, 3) << ' ' << V(1, 2, 3, 4);
  EXPECT_EQ(os.str(), "1 -2 3 1 2 3 4 DirectionH3(1, -2, 3) VectorH3(1, 2, 3, 4)");
}

// Assigning into a four-value representation is copy-on-write: an unshared one is reused, a shared
// one stays as it is for its other owners.
TEST(Four_tuple, AssignIsCopyOnWrite) {
  Four_tuple a(Gmpz(1), Gmpz(2), Gmpz(3), Gmpz(4));
  Four_tuple b = a;
  EXPECT_TRUE(a.identical(b));
  b.assign(Gmpz(5), Gmpz(6), Gmpz(7), Gmpz(8));
  EXPECT_FALSE(a.identical(b));
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[3], 4);
  EXPECT_EQ(b[0], 5);
  // Assigning to b gave it storage of its own, which leaves a as the sole owner of the first one.
  EXPECT_EQ(a.use_count(), 1);

  Four_tuple c = b;
  // The copy above raised the count of b to 2; moving c over to a releases it, so the next count
  // of 2 comes from b and before alone.
  c = a;  // b is unshared again
  const Four_tuple before = b;
  EXPECT_EQ(b.use_count(), 2);
  b.assign(Gmpz(9), Gmpz(9), Gmpz(9), Gmpz(9));
  // b was shared when assigned, so the write went to new storage and before still sees 5.
  EXPECT_EQ(before[0], 5);
  Four_tuple solo(Gmpz(1), Gmpz(1), Gmpz(1), Gmpz(1));
  const Gmpz* slot = &solo[0];
  solo.assign(Gmpz(2), Gmpz(2), Gmpz(2), Gmpz(2));
  // With a single owner no new storage is needed, so the element address stays valid.
  EXPECT_EQ(&solo[0], slot);  // reused in place
  EXPECT_EQ(solo[0], 2);

  // The shared default representation is never written through.
  Point_3 p, q;
  EXPECT_TRUE(p.identical(q));
  Four_tuple t = Four_tuple::unit_w();
  t.assign(Gmpz(7), Gmpz(7), Gmpz(7), Gmpz(7));
  // Default points share one representation of (0, 0, 0, 1); had assign written into it, each
  // later default point would start at (7, 7, 7, 7).
  EXPECT_EQ(Point_3().hx(), 0);
  EXPECT_EQ(Point_3().hw(), 1);
}

}  // namespace
}  // namespace VORM
