#pragma once
// A stopwatch over the standard library's clock(): accumulates the length of its start-stop intervals
// in seconds. There are no state guards: a start while running discards the running interval, a stop
// while stopped adds the full clock reading. A failing clock() raises the warning report and reads 0.0.

#include <ctime>

namespace VORM {

class Timer {
 public:
  // The tick source; std::clock unless a test injects another one.
  using Clock_source = std::clock_t (*)();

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
  Clock_source clock_ = &std::clock;
};

}  // namespace VORM
