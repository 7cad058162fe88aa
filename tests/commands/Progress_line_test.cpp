// The progress line of a long command: on a terminal (a pseudo-terminal made by script) it appears
// after a second and is erased before the next command's output; with the error stream in a file
// nothing of it is written.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Process_run.h"
#include "Scratch_directory.h"

namespace {

using polystack_test::Process_result;

// A closed triangulated sphere of radius 10^6 with `m` meridians and m parallels, in OFF; the
// corners are rounded to integers, far too little to bend a facet over its neighbours.
void write_sphere(const std::string& path, int m) {
  std::ofstream out(path);
  const int n = m + 1;
  const double pi = std::acos(-1.0);
  out << "OFF\n" << (n - 1) * m + 2 << " " << 2 * m * (n - 1) << " 0\n0 0 1000000\n";
  for (int k = 1; k < n; ++k)
    for (int j = 0; j < m; ++j) {
      const double t = pi * k / n, p = 2 * pi * j / m;
      out << std::lround(1e6 * std::sin(t) * std::cos(p)) << " " << std::lround(1e6 * std::sin(t) * std::sin(p))
          << " " << std::lround(1e6 * std::cos(t)) << "\n";
    }
  out << "0 0 -1000000\n";
  const auto at = [m](int k, int j) { return 1 + (k - 1) * m + j % m; };
  const int south = (n - 1) * m + 1;
  for (int j = 0; j < m; ++j) out << "3 0 " << at(1, j) << " " << at(1, j + 1) << "\n";
  for (int k = 1; k < n - 1; ++k)
    for (int j = 0; j < m; ++j) {
      out << "3 " << at(k, j) << " " << at(k + 1, j) << " " << at(k + 1, j + 1) << "\n";
      out << "3 " << at(k, j) << " " << at(k + 1, j + 1) << " " << at(k, j + 1) << "\n";
    }
  for (int j = 0; j < m; ++j) out << "3 " << south << " " << at(n - 1, j + 1) << " " << at(n - 1, j) << "\n";
}

// Everything the program writes on the terminal, with the terminal's line ends.
Process_result on_terminal(const std::string& command_line) {
  return polystack_test::run_process("script", {"-q", "-e", "-c", command_line, "/dev/null"},
                                     std::chrono::minutes(3));
}

TEST(Progress_line, ShownOnATerminalDuringALongCommandAndErasedAfterIt) {
  polystack_test::Scratch_directory dir;
  const std::string sphere = dir.file("sphere.off");
  // The load must last more than a second of the program's own time, which a loaded machine makes
  // hard to tell from outside: the sphere grows until a construction stage was shown.
  Process_result r;
  for (int m = 80; m <= 600; m = m * 3 / 2) {
    write_sphere(sphere, m);
    std::string command = POLYSTACK_EXE;
    command.append(" loadoff ").append(sphere).append(" size");
    r = on_terminal(command);
    if (r.out.find("loadoff: construction: ") != std::string::npos) break;
  }
  ASSERT_TRUE(r.exited) << r.err;
  ASSERT_EQ(r.exit_status, 0) << r.out;
  const std::string& tty = r.out;
  // The line names the command and its stage, rewritten in place: each version starts at column 0
  // and clears the rest of the row.
  const std::size_t first = tty.find("\rloadoff: ");
  ASSERT_NE(first, std::string::npos) << "no progress line in: " << tty;
  EXPECT_EQ(first, 0u) << "something came before the line: " << tty;
  const std::size_t last = tty.rfind("\rloadoff: ");
  const std::size_t report = tty.find("Size of stack = 1");
  ASSERT_NE(report, std::string::npos) << tty;
  // The last version is erased before size reports, and nothing of the line follows.
  const std::size_t last_end = tty.find("\033[K", last);
  ASSERT_LT(last_end, report);
  EXPECT_EQ(tty.substr(last_end + 3, report - last_end - 3), "\r\033[K");
  EXPECT_EQ(tty.find("loadoff:", report), std::string::npos);
  // The construction's stages were shown.
  EXPECT_NE(tty.find("loadoff: construction: "), std::string::npos) << tty;
}

TEST(Progress_line, NothingOfItReachesAnErrorStreamThatIsAFile) {
  polystack_test::Scratch_directory dir;
  const std::string sphere = dir.file("sphere.off");
  const std::string errors = dir.file("errors.txt");
  write_sphere(sphere, 80);
  const Process_result r = polystack_test::run_process(
      "sh", {"-c", std::string(POLYSTACK_EXE) + " loadoff " + sphere + " size 2>" + errors},
      std::chrono::minutes(3));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.rfind("Size of stack = 1\n", 0), 0u) << r.out;
  std::ifstream in(errors, std::ios::binary);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof()) << "the error stream got output";
}

}  // namespace
