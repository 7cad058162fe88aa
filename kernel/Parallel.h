#pragma once

// Parallel passes over independent pieces of work, with results that never depend on the number
// of threads or on timing.
//
// Work is cut into fixed chunks (their size is the caller's choice, never the thread count's);
// each chunk computes into buffers of its own, and whatever combines the chunks (merging buffers,
// changing a shared complex) runs on the calling thread in chunk order. The workers are a pool
// started on first use and kept for the rest of the process. Their number comes from
// POLYSTACK_THREADS (a positive integer; 1 runs everything on the calling thread, in order);
// without it, or when it is not a positive integer, every CPU the process may run on is used.
//
// A pass started from inside a chunk (a nested pass) runs on its own thread, in order. An
// exception thrown by a chunk stops the pass: chunks not yet started are skipped, and the one of
// the lowest chunk is rethrown on the calling thread once no chunk is running any more.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VORM::parallel {

// The thread count that `text` (the value of POLYSTACK_THREADS, or null) asks for: its value when
// it is a decimal positive integer (at most 1024 is used), else `fallback`.
std::size_t threads_from_text(const char* text, std::size_t fallback);

// The number of CPUs this process may run on (at least 1).
std::size_t available_cpus();

// The thread count of every pass: POLYSTACK_THREADS as above, read once, defaulting to
// available_cpus().
std::size_t thread_count();

// Chunks of `grain` items covering n items (the last one may be shorter).
inline std::size_t chunk_count(std::size_t n, std::size_t grain) { return (n + grain - 1) / grain; }

// work(c) for every chunk c in [0, chunks), on up to `threads` threads (0: thread_count()), the
// calling thread among them. Returns when every chunk is done.
void for_each_chunk(std::size_t chunks, const std::function<void(std::size_t)>& work,
                    std::size_t threads = 0);

// The same, and merge(c) on the calling thread for every chunk c in increasing order, as soon as
// chunks 0..c are done (so merging overlaps the work of later chunks). With one thread: work(0),
// merge(0), work(1), merge(1), ...
void for_each_chunk_merged(std::size_t chunks, const std::function<void(std::size_t)>& work,
                           const std::function<void(std::size_t)>& merge, std::size_t threads = 0);

// The n items of a range (a list of the complex or of a surface) in order, so that a pass can cut
// them into chunks by index.
template <class H, class Range>
std::vector<H> listed(const Range& items, std::size_t n) {
  std::vector<H> out;
  out.reserve(n);
  for (H h : items) out.push_back(h);
  return out;
}

// Sorts the n elements at `first` by `less`, a strict weak order: chunks of `grain` elements are
// sorted side by side, then merged in pairs, round by round, on up to `threads` threads (0:
// thread_count()). With a total order the result is the one std::sort gives; elements that are
// merely equivalent may come out in another order. Every merge moves the shorter of its two runs
// aside and merges it back into place, so the scratch holds half of the elements; it is
// default-initialised, so for trivial types its pages are first touched by the merging threads.
template <class T, class Less>
void sort_total(T* first, std::size_t n, Less less, std::size_t grain, std::size_t threads = 0) {
  if (threads == 0) threads = thread_count();
  if (threads < 2 || n <= grain) {
    std::sort(first, first + n, less);
    return;
  }
  for_each_chunk(
      chunk_count(n, grain),
      [&](std::size_t c) { std::sort(first + c * grain, first + std::min(n, (c + 1) * grain), less); },
      threads);
  // The runs [lo, mid) and [mid, hi) of one pair never need more than (hi - lo) / 2 places, at
  // lo / 2: the pairs of a round use disjoint parts of the scratch.
  const std::unique_ptr<T[]> scratch = std::make_unique_for_overwrite<T[]>(n / 2);
  for (std::size_t width = grain; width < n; width *= 2) {
    for_each_chunk(
        chunk_count(n, 2 * width),
        [&](std::size_t c) {
          const std::size_t lo = c * 2 * width, mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
          if (mid == hi) return;
          T* const aside = scratch.get() + lo / 2;
          if (mid - lo <= hi - mid) {
            // The left run aside, merged forwards: the output never overtakes the right run.
            T* const a_end = std::move(first + lo, first + mid, aside);
            T *a = aside, *b = first + mid, *out = first + lo;
            while (a != a_end && b != first + hi) *out++ = less(*b, *a) ? std::move(*b++) : std::move(*a++);
            std::move(a, a_end, out);
          } else {
            // The right run aside, merged backwards: the output never overtakes the left run.
            T* b = std::move(first + mid, first + hi, aside);
            T *a = first + mid, *out = first + hi;
            while (a != first + lo && b != aside) *--out = less(*(b - 1), *(a - 1)) ? std::move(*--a) : std::move(*--b);
            std::move_backward(aside, b, out);
          }
        },
        threads);
  }
}

}  // namespace VORM::parallel
