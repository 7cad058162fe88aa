#pragma once
// A stopwatch over a tick source in the units of the standard library's clock(): accumulates the
// length of its start-stop intervals in seconds. There are no state guards: a start while running
// discards the running interval, a stop while stopped adds the full clock reading. A failing source
// (a reading of -1) raises the warning report and reads 0.0.
//
// The default source is the elapsed time since the program started (a monotonic clock): the work of
// a command runs on several threads, and processor time, which clock() counts, would add theirs up.

#include <ctime>

namespace VORM {

class Timer {
 public:
  // The tick source; elapsed_clock unless a test injects another one.
  using Clock_source = std::clock_t (*)();

  // Elapsed time since the program started, in CLOCKS_PER_SEC ticks.
  static std::clock_t elapsed_clock();

  Timer() = default;
  explicit Timer(Clock_source source) : clock_(source) {}

  void start();
  void stop();
  void reset();

  // Seconds accumulated, including the running interval if there is one.
  double time() const;
  // Number of starts since construction or the last reset.
  int intervals() const { return intervals_; }
  bool is_running() const { return running_; }

 private:
  // The clock in seconds; 0.0 (after a warning report) when the clock fails.
  double clock_reading() const;

  double elapsed_ = 0.0;
  double started_ = 0.0;
  int intervals_ = 0;
  bool running_ = false;
  Clock_source clock_ = &Timer::elapsed_clock;
};

}  // namespace VORM
