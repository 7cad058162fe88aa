#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "snc/Identity_map.h"
#include "snc/In_place_list.h"

namespace VORM {
namespace {

struct Node : In_place_list_base<Node> {
  int key = 0;
  std::string tag;  // owns memory, so a missed destructor shows as a leak
  Node() = default;
  Node(int k, std::string t) : key(k), tag(std::move(t)) {}
};

std::vector<int> keys(const In_place_list<Node>& L) {
  std::vector<int> k;
  for (const Node* n : L.items()) k.push_back(n->key);
  return k;
}

// Walking backwards from the sentinel must give the reverse of the forward walk.
bool links_consistent(In_place_list<Node>& L) {
  std::vector<Node*> fwd, bwd;
  for (Node* n = L.begin(); n != L.end(); n = n->next_link) fwd.push_back(n);
  for (Node* n = L.end()->prev_link; n != L.end(); n = n->prev_link) bwd.push_back(n);
  return fwd.size() == L.size() && std::vector<Node*>(bwd.rbegin(), bwd.rend()) == fwd;
}

TEST(InPlaceList, InsertEraseKeepOrderLinksAndHandles) {
  In_place_list<Node> L;
  EXPECT_EQ(L.begin(), L.end());
  EXPECT_TRUE(L.items().empty());

  Node* a = L.create(1, "a");
  L.push_back(a);
  Node* c = L.create(3, "c");
  L.push_back(c);
  Node* b = L.create(2, "b");
  L.insert_after(a, b);
  Node* z = L.create(0, "z");
  L.insert_before(a, z);
  Node* d = L.create(4, "d");
  L.insert_after(L.back(), d);
  EXPECT_EQ(keys(L), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(links_consistent(L));

  L.erase(z);  // first
  L.erase(c);  // middle
  L.erase(d);  // last
  EXPECT_EQ(keys(L), (std::vector<int>{1, 2}));
  EXPECT_EQ(L.size(), 2u);
  EXPECT_TRUE(links_consistent(L));

  // Many more items than one storage block: earlier handles keep their items.
  std::vector<Node*> many;
  for (int i = 0; i < 5000; ++i) {
    many.push_back(L.create(100 + i, std::string(40, 'x')));
    L.push_back(many.back());
  }
  EXPECT_EQ(a->tag, "a");
  EXPECT_EQ(b->next_link, many.front());
  for (int i = 0; i < 5000; i += 2) L.erase(many[i]);  // freed slots get reused below
  for (int i = 0; i < 2500; ++i) L.push_back(L.create(-1, "r"));
  EXPECT_EQ(L.size(), 2u + 2500u + 2500u);
  EXPECT_TRUE(links_consistent(L));
  for (int i = 1; i < 5000; i += 2) EXPECT_EQ(many[i]->key, 100 + i);

  L.clear();
  EXPECT_EQ(L.size(), 0u);
  EXPECT_EQ(L.begin(), L.end());
  L.push_back(L.create(7, "again"));
  EXPECT_EQ(keys(L), (std::vector<int>{7}));
}

TEST(InPlaceList, StableSortRelinksWithoutMovingItems) {
  In_place_list<Node> L;
  std::vector<Node*> h;
  const int k[] = {3, 1, 2, 1, 3, 0, 2};
  for (int i = 0; i < 7; ++i) {
    h.push_back(L.create(k[i], std::to_string(i)));
    L.push_back(h.back());
  }
  L.stable_sort([](const Node* x, const Node* y) { return x->key < y->key; });
  std::string order;
  for (const Node* n : L.items()) order += n->tag;
  EXPECT_EQ(order, "5132604");  // equal keys keep their earlier order
  EXPECT_TRUE(links_consistent(L));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(h[i]->tag, std::to_string(i));
}

// Reserved room comes as one block of exactly the shortfall: the reserved items lie end to end
// (the default growth would start a new block after 16), and creating more still works.
TEST(InPlaceList, ReserveGivesOneBlockOfTheShortfall) {
  In_place_list<Node> L;
  auto end_to_end = [](const std::vector<Node*>& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
      if (v[i] != v[0] + i) return false;
    return true;
  };
  std::vector<Node*> first;
  for (int i = 0; i < 3; ++i) {
    first.push_back(L.create(i, "f"));
    L.push_back(first.back());
  }
  L.reserve(1000);  // 13 slots are left in the first block of 16: the next block holds 987
  std::vector<Node*> rest;
  for (int i = 0; i < 13; ++i) {
    first.push_back(L.create(i, "f"));
    L.push_back(first.back());
  }
  for (int i = 0; i < 987; ++i) {
    rest.push_back(L.create(i, "r"));
    L.push_back(rest.back());
  }
  EXPECT_TRUE(end_to_end(first));
  EXPECT_TRUE(end_to_end(rest));
  for (int i = 0; i < 100; ++i) L.push_back(L.create(-1, "more"));
  EXPECT_EQ(L.size(), 1103u);
  EXPECT_TRUE(links_consistent(L));
}

// The map against a reference, with seeded random inserts, overwrites and erases on a small key
// set so that probe runs collide, wrap around the table and shrink; once in tables grown by
// doubling from the smallest, once in a table reserved to a size that is no power of two.
TEST(IdentityMap, AgreesWithReferenceUnderRandomUpdates) {
  for (const std::size_t reserved : {std::size_t(0), std::size_t(250)}) {
    SCOPED_TRACE(reserved);
    std::vector<int> items(300);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, 299), op(0, 2);
    Identity_map<int> m;
    m.reserve(reserved);
    std::unordered_map<const void*, int> ref;
    for (int step = 0; step < 20000; ++step) {
      const void* key = &items[pick(rng)];
      switch (op(rng)) {
        case 0:
        case 1:
          m.set(key, step);
          ref[key] = step;
          break;
        case 2:
          EXPECT_EQ(m.erase(key), ref.erase(key) == 1);
          break;
      }
      if (step % 97 == 0) {
        ASSERT_EQ(m.size(), ref.size());
        for (const int& it : items) {
          const int* v = m.find(&it);
          auto r = ref.find(&it);
          ASSERT_EQ(v != nullptr, r != ref.end());
          if (v != nullptr) {
            ASSERT_EQ(*v, r->second);
          }
        }
      }
    }
    m.clear();
    EXPECT_EQ(m.find(&items[0]), nullptr);
    EXPECT_TRUE(m.empty());
  }
}

}  // namespace
}  // namespace VORM
