/*
 * Wraps geometric values in an Object and item pointers in an Object_handle with wrap_value, then
 * reads them back with try_extract, which succeeds only when the target has the held type. A
 * failed extraction must leave its target as it was, so the tests give targets a known value first
 * and check it afterwards. Use counts show that copies of an Object share one wrapper, while
 * copies of an Object_handle can be reassigned independently. Both holders also have an empty
 * state from which nothing can be extracted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "kernel/Object.h"
#include "kernel/Object_handle.h"

namespace VORM {
namespace {

Point_3 P(long x, long y, long z) { return Point_3(Gmpz(x), Gmpz(y), Gmpz(z)); }

TEST(Object, ExtractsOnlyTheHeldType) {
  const Point_3 p = P(1, 2, 3);
  const Object o = wrap_value(p);
  Segment_3 s(P(7, 7, 7), P(8, 8, 8));
  EXPECT_FALSE(try_extract(s, o));
  EXPECT_EQ(s.source(), P(7, 7, 7));  // unchanged
  Plane_3 h;
  Line_3 l;
  Ray_3 r;
  // The || chain is false only if every extraction fails, so a passing run has tried all three
  // types.
  EXPECT_FALSE(try_extract(h, o) || try_extract(l, o) || try_extract(r, o));
  Point_3 q;
  ASSERT_TRUE(try_extract(q, o));
  EXPECT_TRUE(q.identical(p));  // the value's representation is shared, not copied
  EXPECT_EQ(o.type(), typeid(Point_3));
  EXPECT_FALSE(o.is_empty());

  const Segment_3 seg(P(0, 0, 0), P(1, 0, 0));
  ASSERT_TRUE(try_extract(s, wrap_value(seg)));
  EXPECT_EQ(s, seg);
  ASSERT_TRUE(try_extract(h, wrap_value(Plane_3(Gmpz(0), Gmpz(0), Gmpz(1), Gmpz(2)))));
  EXPECT_EQ(h.d(), 2);
  ASSERT_TRUE(try_extract(r, wrap_value(Ray_3(P(0, 0, 0), P(0, 1, 0)))));
  EXPECT_EQ(r.second_point(), P(0, 1, 0));
  // A ray is not converted to its line on extraction; the supporting line has to be wrapped
  // itself.
  EXPECT_FALSE(try_extract(l, wrap_value(r)));
  ASSERT_TRUE(try_extract(l, wrap_value(r.supporting_line())));
}

TEST(Object, EmptyHolderFailsEveryExtraction) {
  const Object o;
  EXPECT_TRUE(o.is_empty());
  EXPECT_TRUE(wrap_value(Object::empty{}).is_empty());
  Point_3 p = P(4, 4, 4);
  Segment_3 s;
  Plane_3 h;
  Line_3 l;
  Ray_3 r;
  EXPECT_FALSE(try_extract(p, o) || try_extract(s, o) || try_extract(h, o) || try_extract(l, o) ||
               try_extract(r, o));
  EXPECT_EQ(p, P(4, 4, 4));
}

TEST(Object, CopiesShareTheWrapperUntilTheLastGoes) {
  const Point_3 p = P(5, 6, 7);
  EXPECT_EQ(p.tuple().use_count(), 1);
  auto copies = std::make_unique<std::vector<Object>>();
  {
    const Object o = wrap_value(p);
    // One count is p's own and one is the wrapped copy's. The ten copies below raise only the
    // wrapper's count, to 11 with o, and this one stays at 2.
    EXPECT_EQ(p.tuple().use_count(), 2);
    for (int i = 0; i < 10; ++i) copies->push_back(o);
    EXPECT_EQ(o.use_count(), 11);
  }
  EXPECT_EQ(p.tuple().use_count(), 2);
  while (copies->size() > 1) copies->pop_back();
  EXPECT_EQ(copies->front().use_count(), 1);
  Point_3 q;
  ASSERT_TRUE(try_extract(q, copies->front()));
  EXPECT_EQ(q, p);
  // After extraction q shares p's tuple too, so it must let go before the last count can fall to
  // 1.
  q = Point_3();
  copies.reset();
  EXPECT_EQ(p.tuple().use_count(), 1);  // the wrapper released its copy
}

// Same layout as Item_b, so only the pointer type can tell the two kinds of handle apart.
struct Item_a {
  int x = 0;
};
struct Item_b {
  int y = 0;
};

TEST(Object_handle, HoldsOneItemPointer) {
  Item_a a;
  Item_b b;
  const Object_handle ha = wrap_value(&a);
  const Object_handle hb = wrap_value(&b);
  Item_a* pa = nullptr;
  Item_b* pb = nullptr;
  const Item_a* read_only = nullptr;
  EXPECT_FALSE(try_extract(pb, ha));
  EXPECT_EQ(pb, nullptr);
  EXPECT_FALSE(try_extract(read_only, ha));  // mutable and read-only handles are different kinds
  ASSERT_TRUE(try_extract(pa, ha));
  EXPECT_EQ(pa, &a);
  ASSERT_TRUE(try_extract(pb, hb));
  EXPECT_EQ(pb, &b);
  ASSERT_TRUE(try_extract(read_only, wrap_value(static_cast<const Item_a*>(&a))));
  EXPECT_FALSE(ha.empty());
  EXPECT_EQ(ha.raw(), &a);

  EXPECT_EQ(ha, wrap_value(&a));
  EXPECT_NE(ha, hb);
  {
    const std::unordered_set<Object_handle> seen = {ha, hb, wrap_value(&a)};
    // The second wrap of &a equals ha and must hash alike, so three entries collapse to two.
    EXPECT_EQ(seen.size(), 2u);
  }

  // Copies are independent values: reassigning one leaves the other holding its item.
  Object_handle copy = ha;
  copy = hb;
  ASSERT_TRUE(try_extract(pa, ha));
  EXPECT_EQ(pa, &a);
  ASSERT_TRUE(try_extract(pb, copy));
  EXPECT_EQ(pb, &b);
  EXPECT_FALSE(try_extract(pa, copy));
  // A move leaves the source a valid holder.
  Object_handle moved = std::move(copy);
  EXPECT_EQ(moved, hb);
  copy = ha;
  EXPECT_EQ(copy, ha);
}

TEST(Object_handle, EmptyHolderFailsEveryExtraction) {
  const Object_handle e;
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(e.raw(), nullptr);
  Item_a* pa = nullptr;
  Item_b* pb = nullptr;
  const Item_a* cpa = nullptr;
  EXPECT_FALSE(try_extract(pa, e) || try_extract(pb, e) || try_extract(cpa, e));
  EXPECT_EQ(e, Object_handle());
  EXPECT_TRUE(wrap_value(Object_handle::Empty{}).empty());
  // A held null pointer is not the empty holder.
  const Object_handle null_item = wrap_value(static_cast<Item_a*>(nullptr));
  EXPECT_FALSE(null_item.empty());
  // Emptiness is about whether a type is held, so equality must tell a typed null from no item at
  // all.
  EXPECT_NE(null_item, e);
}

}  // namespace
}  // namespace VORM
