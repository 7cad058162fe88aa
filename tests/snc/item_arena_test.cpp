#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "kernel/Item_arena.h"
#include "snc/Item_ref.h"
#include "snc/SNC_structure.h"

using namespace VORM;

namespace {

// Blocks of the arena are reused best fit, merged with free neighbours when given back, and the
// range shrinks back when its last block goes.
TEST(ItemArena, ReusesAndMergesBlocksGivenBack) {
  constexpr std::size_t k = 64 * 10007;  // a size no item pool asks for
  char* a = static_cast<char*>(item_arena::allocate(k));
  char* b = static_cast<char*>(item_arena::allocate(k));
  char* c = static_cast<char*>(item_arena::allocate(k));
  char* guard = static_cast<char*>(item_arena::allocate(k));  // keeps c off the top
  for (char* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);

  item_arena::deallocate(b, k);
  EXPECT_EQ(item_arena::allocate(k), b);  // the exact fit

  item_arena::deallocate(a, k);
  item_arena::deallocate(b, k);
  // a and b are one free block now: a request of both fits there, ahead of any fresh space.
  EXPECT_EQ(item_arena::allocate(2 * k), a);

  // The whole pages of a block given back go back to the system when the free pages are
  // released: they read as zero when the block is handed out again. A block in use keeps its
  // contents.
  for (std::size_t i = 0; i < 2 * k; ++i) a[i] = 'x';
  for (std::size_t i = 0; i < k; ++i) c[i] = 'y';
  item_arena::deallocate(c, k);
  ASSERT_EQ(item_arena::allocate(k), c);  // in use again before the release
  item_arena::deallocate(a, 2 * k);
  item_arena::release_free_pages();
  for (std::size_t i = 0; i < k; ++i) ASSERT_EQ(c[i], 'y');
  ASSERT_EQ(item_arena::allocate(2 * k), a);
  const std::uintptr_t page = (reinterpret_cast<std::uintptr_t>(a) + 4095) / 4096 * 4096;
  EXPECT_EQ(*reinterpret_cast<char*>(page), 0);
  item_arena::deallocate(a, 2 * k);

  item_arena::deallocate(c, k);
  item_arena::deallocate(guard, k);
  EXPECT_GT(item_arena::capacity(), 0u);
}

// A stored reference reads back the very item; null stays null; items made on several threads
// at once are all distinct and readable.
TEST(ItemArena, ReferencesReadBackTheirItemsFromAnyThread) {
  SNC_structure S;
  Vertex_handle v = S.new_vertex(Point_3(Gmpz(1), Gmpz(2), Gmpz(3)), true);
  SVertex_handle s = S.new_svertex(v);
  EXPECT_EQ(s->source, v);
  EXPECT_EQ(s->twin, nullptr);
  EXPECT_EQ(s->out_sedge, nullptr);
  s->twin = s;
  EXPECT_EQ(s->twin->source->point, v->point);
  s->twin = nullptr;
  EXPECT_FALSE(s->twin);

  std::vector<SNC_structure> parts(4);
  std::vector<std::vector<SHalfedge_handle>> made(parts.size());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < parts.size(); ++t)
    threads.emplace_back([&, t] {
      SHalfedge_handle last = nullptr;
      for (int i = 0; i < 5000; ++i) {
        SHalfedge_handle e = parts[t].new_shalfedge();
        e->snext = last;
        last = e;
        made[t].push_back(e);
      }
    });
  for (std::thread& th : threads) th.join();
  for (std::size_t t = 0; t < parts.size(); ++t)
    for (std::size_t i = 1; i < made[t].size(); ++i) ASSERT_EQ(made[t][i]->snext, made[t][i - 1]);
}

TEST(ItemArenaDeathTest, AHandleOutsideTheArenaIsRefusedNotStored) {
  SHalfedge outside;
  SHalfedge inside_copy;
  EXPECT_DEATH(inside_copy.twin = &outside, "is not an item of the item arena");
}

}  // namespace
