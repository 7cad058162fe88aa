/*
 * Measures time by subtracting two readings of the tick source, each converted to seconds, and
 * adding the differences up.
 */
#include "tool/Timer.h"

#include <chrono>

#include "tool/Failure_report.h"

namespace VORM {

namespace {
// Taken while the program starts (static initialisation), the origin of every elapsed reading.
const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();
}  // namespace

std::clock_t Timer::elapsed_clock() {
  const auto since = std::chrono::steady_clock::now() - program_start;
  // The cast truncates to whole ticks: at 1000000 ticks per second, 1.5 s gives 1500000.
  return static_cast<std::clock_t>(
      std::chrono::duration_cast<std::chrono::duration<std::clock_t, std::ratio<1, CLOCKS_PER_SEC>>>(since)
          .count());
}

void Timer::start() {
  started_ = clock_reading();
  running_ = true;
  ++intervals_;
}

void Timer::stop() {
  elapsed_ += clock_reading() - started_;
  running_ = false;
  started_ = 0.0;
}

void Timer::reset() {
  elapsed_ = 0.0;
  intervals_ = 0;
  // A running timer keeps running through a reset: its open interval restarts now and counts as
  // the first.
  if (running_) {
    started_ = clock_reading();
    intervals_ = 1;
  } else {
    started_ = 0.0;
  }
}

double Timer::time() const {
  if (running_) return clock_reading() - started_ + elapsed_;
  return elapsed_;
}

double Timer::clock_reading() const {
  std::clock_t clk = clock_();
  if (clk == static_cast<std::clock_t>(-1)) {
    // The report may end the process, depending on the warning behaviour; 0.0 is returned only if
    // it comes back.
    report_warning_failure("clk != (VORM_CLIB_STD::clock_t)-1", "Timer", 86,
                           "Call to clock() in class VORM::Timer failed - timings will be 0.");
    return 0.0;
  }
  return static_cast<double>(clk) / static_cast<double>(CLOCKS_PER_SEC);
}

}  // namespace VORM
