#include "tool/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// A clock the tests set by hand; -1 is the failure value of clock().
std::clock_t fake_ticks = 0;
std::clock_t fake_clock() { return fake_ticks; }

void set_seconds(double seconds) { fake_ticks = static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC); }

// Redirects std::cerr into a string for the lifetime of the object.
class Capture_cerr {
 public:
  Capture_cerr() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~Capture_cerr() { std::cerr.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

TEST(Timer, NewTimerIsStoppedAtZero) {
  VORM::Timer timer(&fake_clock);
  set_seconds(5.0);
  EXPECT_EQ(timer.time(), 0.0);
  EXPECT_EQ(timer.intervals(), 0);
  EXPECT_FALSE(timer.is_running());
}

TEST(Timer, AccumulatesIntervalsAndReadsTheRunningOne) {
  VORM::Timer timer(&fake_clock);
  set_seconds(1.0);
  timer.start();
  set_seconds(3.0);
  EXPECT_TRUE(timer.is_running());
  EXPECT_DOUBLE_EQ(timer.time(), 2.0);
  timer.stop();
  EXPECT_FALSE(timer.is_running());
  set_seconds(10.0);
  EXPECT_DOUBLE_EQ(timer.time(), 2.0);  // a stopped timer does not follow the clock
  timer.start();
  set_seconds(14.5);
  EXPECT_DOUBLE_EQ(timer.time(), 6.5);
  timer.stop();
  EXPECT_DOUBLE_EQ(timer.time(), 6.5);
  EXPECT_EQ(timer.intervals(), 2);
}

TEST(Timer, UnguardedTransitions) {
  // A start while running discards the time since the previous start but counts an interval.
  VORM::Timer restarted(&fake_clock);
  set_seconds(1.0);
  restarted.start();
  set_seconds(4.0);
  restarted.start();
  set_seconds(6.0);
  restarted.stop();
  EXPECT_DOUBLE_EQ(restarted.time(), 2.0);
  EXPECT_EQ(restarted.intervals(), 2);

  // A stop while stopped adds the whole clock reading.
  set_seconds(7.0);
  restarted.stop();
  EXPECT_DOUBLE_EQ(restarted.time(), 9.0);
}

TEST(Timer, ResetRestartsARunningIntervalAndClearsAStoppedTimer) {
  VORM::Timer timer(&fake_clock);
  set_seconds(1.0);
  timer.start();
  set_seconds(2.0);
  timer.stop();
  set_seconds(3.0);
  timer.start();
  set_seconds(5.0);
  timer.reset();
  EXPECT_EQ(timer.intervals(), 1);
  EXPECT_TRUE(timer.is_running());
  set_seconds(8.0);
  EXPECT_DOUBLE_EQ(timer.time(), 3.0);

  timer.stop();
  timer.reset();
  EXPECT_EQ(timer.time(), 0.0);
  EXPECT_EQ(timer.intervals(), 0);
  // The start reading was cleared: a stop now adds the full reading.
  set_seconds(4.0);
  timer.stop();
  EXPECT_DOUBLE_EQ(timer.time(), 4.0);
}

TEST(Timer, FailingClockWarnsOnEveryReadingAndReadsZero) {
  const std::string report =
      "VORM warning: check violation!\n"
      "Expr: clk != (VORM_CLIB_STD::clock_t)-1\n"
      "File: Timer\n"
      "Line: 86\n"
      "Explanation:Call to clock() in class VORM::Timer failed - timings will be 0.\n";
  VORM::Timer timer(&fake_clock);
  Capture_cerr capture;
  fake_ticks = static_cast<std::clock_t>(-1);
  timer.start();  // reads 0.0
  EXPECT_EQ(capture.text(), report);
  set_seconds(2.5);
  EXPECT_DOUBLE_EQ(timer.time(), 2.5);
  fake_ticks = static_cast<std::clock_t>(-1);
  timer.stop();  // elapsed += 0.0 - 0.0
  EXPECT_EQ(timer.time(), 0.0);
  EXPECT_EQ(capture.text(), report + report);
}

TEST(Timer, StandardClockGivesANonNegativeInterval) {
  VORM::Timer timer;
  timer.start();
  volatile double sink = 0.0;
  for (int i = 0; i < 100000; ++i) sink = sink + i;
  timer.stop();
  EXPECT_GE(timer.time(), 0.0);
  EXPECT_EQ(timer.intervals(), 1);
}

// The default clock counts elapsed time: an interval spent waiting (no processor time at all, as
// when the work runs on other threads) is measured in full.
TEST(Timer, DefaultClockCountsElapsedTimeWhileTheThreadWaits) {
  VORM::Timer timer;
  timer.start();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  timer.stop();
  EXPECT_GE(timer.time(), 0.035);
  EXPECT_LT(timer.time(), 30.0);
}

}  // namespace
