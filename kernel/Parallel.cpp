#include "kernel/Parallel.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace VORM::parallel {

namespace {

constexpr std::size_t max_threads = 1024;

// Set on the pool's workers, and on a calling thread while its pass runs: a pass started there
// runs in order on that thread.
thread_local constinit bool inside_pass = false;

// One pass: the chunks are handed out in increasing order to whichever thread asks first.
class Pass {
 public:
  Pass(std::size_t chunks, const std::function<void(std::size_t)>& work)
      : chunks_(chunks), work_(work), done_(new std::atomic<unsigned char>[chunks]) {
    for (std::size_t c = 0; c < chunks; ++c) done_[c].store(0, std::memory_order_relaxed);
  }

  // Takes the next chunk and runs it (skips it once the pass stopped); false when none is left.
  bool run_next() {
    const std::size_t c = next_.fetch_add(1, std::memory_order_relaxed);
    if (c >= chunks_) return false;
    if (!stopped()) {
      try {
        work_(c);
      } catch (...) {
        fail(c, std::current_exception());
      }
    }
    done_[c].store(1, std::memory_order_release);
    done_[c].notify_all();
    return true;
  }

  bool is_done(std::size_t c) const { return done_[c].load(std::memory_order_acquire) != 0; }
  void wait_for(std::size_t c) const { done_[c].wait(0, std::memory_order_acquire); }

  bool stopped() const { return stopped_.load(std::memory_order_acquire); }
  void fail(std::size_t c, std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(failure_mutex_);
    if (failure_ == nullptr || c < failed_chunk_) {
      failure_ = e;
      failed_chunk_ = c;
    }
    stopped_.store(true, std::memory_order_release);
  }
  // Only once no chunk runs any more.
  void rethrow_failure() const {
    if (failure_ != nullptr) std::rethrow_exception(failure_);
  }

 private:
  const std::size_t chunks_;
  const std::function<void(std::size_t)>& work_;
  std::unique_ptr<std::atomic<unsigned char>[]> done_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
  std::size_t failed_chunk_ = 0;
};

// The workers. One pass at a time; it is offered to a given number of them, each of which takes
// chunks until none is left. The pool is never destroyed: its threads wait for work until the
// process ends.
class Pool {
 public:
  static Pool& instance() {
    static Pool* pool = new Pool;
    return *pool;
  }

  // Offers p to up to `helpers` workers (started as needed); false, with nothing offered, while
  // another thread's pass runs.
  bool start(Pass& p, std::size_t helpers) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pass_ != nullptr) return false;
    while (workers_ < helpers) {
      try {
        std::thread(&Pool::work, this).detach();
      } catch (const std::system_error&) {
        break;  // fewer workers than asked for: the calling thread does the rest
      }
      ++workers_;
    }
    pass_ = &p;
    wanted_ = helpers;
    ++generation_;
    offered_.notify_all();
    return true;
  }

  // Withdraws p and returns once no worker runs one of its chunks.
  void finish(Pass& p) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pass_ == &p) pass_ = nullptr;
    wanted_ = 0;
    left_.wait(lock, [this] { return active_ == 0; });
  }

 private:
  void work() {
    inside_pass = true;
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      offered_.wait(lock, [&] { return pass_ != nullptr && wanted_ > 0 && generation_ != seen; });
      seen = generation_;
      --wanted_;
      Pass* p = pass_;
      ++active_;
      lock.unlock();
      while (p->run_next()) {
      }
      lock.lock();
      if (--active_ == 0) left_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable offered_;
  std::condition_variable left_;
  Pass* pass_ = nullptr;
  std::size_t wanted_ = 0;
  std::size_t active_ = 0;
  std::size_t workers_ = 0;
  std::uint64_t generation_ = 0;
};

void run_in_order(std::size_t chunks, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t)>* merge) {
  for (std::size_t c = 0; c < chunks; ++c) {
    work(c);
    if (merge != nullptr) (*merge)(c);
  }
}

void run(std::size_t chunks, const std::function<void(std::size_t)>& work,
         const std::function<void(std::size_t)>* merge, std::size_t threads) {
  if (threads == 0) threads = thread_count();
  if (threads < 2 || chunks < 2 || inside_pass) {
    run_in_order(chunks, work, merge);
    return;
  }
  Pass pass(chunks, work);
  Pool& pool = Pool::instance();
  const std::size_t helpers = (threads < chunks ? threads : chunks) - 1;
  if (!pool.start(pass, helpers)) {
    run_in_order(chunks, work, merge);
    return;
  }
  inside_pass = true;
  std::size_t merged = 0;
  while (merged < chunks) {
    if (pass.is_done(merged)) {
      if (merge != nullptr && !pass.stopped()) {
        try {
          (*merge)(merged);
        } catch (...) {
          pass.fail(merged, std::current_exception());
        }
      }
      ++merged;
    } else if (!pass.run_next()) {
      pass.wait_for(merged);
    }
  }
  pool.finish(pass);
  inside_pass = false;
  pass.rethrow_failure();
}

}  // namespace

std::size_t threads_from_text(const char* text, std::size_t fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  std::size_t n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return fallback;
    n = n * 10 + static_cast<std::size_t>(*p - '0');
    if (n > max_threads) n = max_threads + 1;  // stays above the cap, never overflows
  }
  if (n == 0) return fallback;
  return n > max_threads ? max_threads : n;
}

std::size_t available_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

std::size_t thread_count() {
  static const std::size_t count = threads_from_text(std::getenv("POLYSTACK_THREADS"), available_cpus());
  return count;
}

void for_each_chunk(std::size_t chunks, const std::function<void(std::size_t)>& work, std::size_t threads) {
  run(chunks, work, nullptr, threads);
}

void for_each_chunk_merged(std::size_t chunks, const std::function<void(std::size_t)>& work,
                           const std::function<void(std::size_t)>& merge, std::size_t threads) {
  run(chunks, work, &merge, threads);
}

}  // namespace VORM::parallel
