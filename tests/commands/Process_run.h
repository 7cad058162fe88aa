#pragma once
// Runs a program with an argument vector (no shell) and captures what it writes and how it ends.

#include <sys/types.h>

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

// Runs `program` (looked up on PATH when it names no folder) with the words `args` (argv[0] is the
// program itself), no standard input, in the current directory, with the NAME=value entries of
// `env` as its environment (the current one when null). A run that lasts longer than `limit` is
// killed.
Process_result run_process(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit = std::chrono::seconds(30),
                           const std::vector<std::string>* env = nullptr);

// Appends what is available on `fd` to `sink`; returns false at end of file or on error.
bool drain(int fd, std::string& sink);

// Waits for the child `pid` to end until `deadline`; true with its raw wait status when it did.
bool wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline, int& wait_status);

// Kills the child `pid` and waits for its end; returns its raw wait status.
int kill_and_wait(pid_t pid);

// Runs the built polystack with the words `args` and expects it to start and to end by itself
// through exit, neither killed by the time limit nor by a signal.
Process_result run_polystack(const std::vector<std::string>& args);

}  // namespace polystack_test
