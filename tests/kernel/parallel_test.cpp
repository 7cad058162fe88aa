#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kernel/Parallel.h"
#include "kernel/Point_3.h"

namespace VORM {
namespace {

TEST(Parallel, ThreadCountFromTheEnvironmentText) {
  struct Case {
    const char* text;
    std::size_t expected;
  };
  const Case cases[] = {{nullptr, 7}, {"", 7},    {"1", 1},  {"4", 4},  {"0", 7},      {"-2", 7}, {"+3", 7},
                        {" 2", 7},    {"2 ", 7},  {"3x", 7}, {"1.5", 7}, {"99999999999999999999999", 1024},
                        {"1024", 1024}, {"0008", 8}};
  for (const Case& c : cases)
    EXPECT_EQ(parallel::threads_from_text(c.text, 7), c.expected) << (c.text ? c.text : "(null)");
  EXPECT_GE(parallel::available_cpus(), 1u);
  EXPECT_GE(parallel::thread_count(), 1u);
}

// Every chunk runs once, and merges come on the calling thread in chunk order, each after its own
// chunk's work, whatever the thread count.
TEST(Parallel, MergesInChunkOrderOnTheCallingThread) {
  for (std::size_t threads : {1, 2, 8}) {
    constexpr std::size_t chunks = 200;
    std::vector<std::atomic<int>> runs(chunks);
    std::vector<int> result(chunks, -1);
    std::vector<std::size_t> order;
    const std::thread::id caller = std::this_thread::get_id();
    bool merged_elsewhere = false, merged_early = false;
    parallel::for_each_chunk_merged(
        chunks,
        [&](std::size_t c) {
          ++runs[c];
          result[c] = static_cast<int>(c * c % 97);
        },
        [&](std::size_t c) {
          merged_elsewhere = merged_elsewhere || std::this_thread::get_id() != caller;
          merged_early = merged_early || result[c] != static_cast<int>(c * c % 97);
          order.push_back(c);
        },
        threads);
    ASSERT_EQ(order.size(), chunks) << threads;
    for (std::size_t c = 0; c < chunks; ++c) {
      EXPECT_EQ(order[c], c);
      EXPECT_EQ(runs[c].load(), 1);
    }
    EXPECT_FALSE(merged_elsewhere);
    EXPECT_FALSE(merged_early);
  }
}

// A failing chunk stops the pass and its exception reaches the caller; a pass started inside a
// chunk runs in order on that thread; the pool stays usable.
TEST(Parallel, FailuresReachTheCallerAndNestedPassesRunInOrder) {
  for (std::size_t threads : {1, 4}) {
    EXPECT_THROW(parallel::for_each_chunk(
                     50,
                     [](std::size_t c) {
                       if (c == 17) throw std::runtime_error("chunk 17");
                     },
                     threads),
                 std::runtime_error);
    std::vector<std::vector<std::size_t>> inner(8);
    parallel::for_each_chunk(
        8, [&](std::size_t c) { parallel::for_each_chunk(5, [&](std::size_t i) { inner[c].push_back(i); }, threads); },
        threads);
    for (const auto& v : inner) EXPECT_EQ(v, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  }
}

// Sorted in chunks and merged in rounds, for lengths around the chunk multiples (a last run of
// one element, rounds whose left run is the longer or the shorter one): the result of one sort,
// also for elements that own memory (moved aside and back, never duplicated or lost).
TEST(Parallel, SortInChunksGivesTheOneSortResult) {
  for (std::size_t n : {0u, 1u, 99u, 100u, 101u, 399u, 1000u, 1537u, 1601u}) {
    std::vector<int> v(n);
    unsigned state = 7;
    for (int& x : v) x = static_cast<int>((state = state * 1103515245u + 12345u) >> 16) % 500;
    std::vector<int> expected = v;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> words;
    for (int x : v) words.push_back(std::string(40, 'a') + std::to_string(x));
    std::vector<std::string> expected_words = words;
    std::sort(expected_words.begin(), expected_words.end());
    parallel::sort_total(v.data(), v.size(), [](int a, int b) { return a < b; }, 100, 4);
    parallel::sort_total(words.data(), words.size(), std::less<std::string>(), 100, 4);
    EXPECT_EQ(v, expected) << n;
    EXPECT_EQ(words, expected_words) << n;
  }
}

// Handles to one value copied and dropped on many threads at once: the count ends where it began
// and the value is intact (a plain count loses updates and frees the value early).
TEST(Parallel, SharedValuesSurviveCopiesOnManyThreads) {
  const Point_3 p(Gmpz(123456789), Gmpz(-5), Gmpz(7), Gmpz(3));
  const int before = p.hx().use_count();
  parallel::for_each_chunk(
      16,
      [&](std::size_t) {
        std::vector<Point_3> copies;
        for (int i = 0; i < 2000; ++i) copies.push_back(p);
        std::vector<Gmpz> sums;
        for (const Point_3& q : copies) sums.push_back(q.hx() + q.hy());
        copies.clear();
      },
      4);
  EXPECT_EQ(p.hx().use_count(), before);
  EXPECT_EQ(p, Point_3(Gmpz(123456789), Gmpz(-5), Gmpz(7), Gmpz(3)));
}

}  // namespace
}  // namespace VORM
