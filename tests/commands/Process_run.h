#pragma once
// Runs a program with an argument vector (no shell) and captures what it writes and how it ends.

#include <chrono>
#include <string>
#include <vector>

namespace polystack_test {

struct Process_result {
  bool started = false;     // the program could be spawned
  bool timed_out = false;   // it was killed after the time limit
  bool exited = false;      // it ended through exit (not a signal)
  int exit_status = -1;     // valid when exited
  int signal = 0;           // the terminating signal when it did not exit
  std::string out;          // everything written to standard output
  std::string err;          // everything written to the error stream
};

// Runs `program` with the words `args` (argv[0] is the program itself), no standard input, in the
// current directory. A run that lasts longer than `limit` is killed.
Process_result run_process(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs the built polystack with the words `args` and expects it to start and to end by itself
// through exit, neither killed by the time limit nor by a signal.
Process_result run_polystack(const std::vector<std::string>& args);

}  // namespace polystack_test
