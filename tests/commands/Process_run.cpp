/*
 * Runs a program as a child process under a time limit and captures its output, its error text and
 * how it ended. run_process spawns the child with both streams on pipes, lets drain empty them
 * into the result until both close or the deadline passes, then reaps the child through wait_until
 * or kill_and_wait. run_polystack puts test expectations on top of that.
 */
#include "Process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace polystack_test {

namespace {

using Clock = std::chrono::steady_clock;

// A null-terminated array of C strings over copies of `words`, as argv and envp want it.
struct Word_array {
  std::vector<std::string> words;
  std::vector<char*> pointers;
  explicit Word_array(std::vector<std::string> w) : words(std::move(w)) {
    // The pointers aim into `words`, so it must not change afterwards, and a copy of the struct
    // would still point at the original's strings.
    for (std::string& s : words) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  char** data() { return pointers.data(); }
};

}  // namespace

// Reads at most once per call, so the caller's loop gets back to the other pipe and the deadline.
// False means end of stream or a read error: the descriptor is finished.
bool drain(int fd, std::string& sink) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Asks without blocking every 10 ms, as waitpid takes no timeout. The child is checked before the
// clock, so one that has already ended is reaped even when the deadline is past.
bool wait_until(pid_t pid, Clock::time_point deadline, int& wait_status) {
  for (;;) {
    int ws = 0;
    const pid_t r = waitpid(pid, &ws, WNOHANG);
    if (r == pid) {
      wait_status = ws;
      return true;
    }
    if (r < 0) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int kill_and_wait(pid_t pid) {
  kill(pid, SIGKILL);
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  return ws;
}

Process_result run_process(const std::string& program, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit, const std::vector<std::string>* env) {
  Process_result result;
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps these descriptors out of the child; the duplicates made on 1 and 2 do not
  // inherit the flag.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }

  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  Word_array argv(std::move(words));
  Word_array envp(env != nullptr ? *env : std::vector<std::string>());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  pid_t pid = -1;
  const int spawn_error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                       env != nullptr ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, its reads would never see end of stream and the loop would
  // last until the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawn_error != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  result.started = true;

  const auto deadline = Clock::now() + limit;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    const int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      if (!drain(fds[i].fd, *sinks[i])) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe keeps its place in the array.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);

  // A program that closed both streams but lingers past the limit is killed too.
  int wait_status = 0;
  if (result.timed_out || !wait_until(pid, deadline, wait_status)) {
    result.timed_out = true;
    wait_status = kill_and_wait(pid);
  }
  if (WIFEXITED(wait_status)) {
    result.exited = true;
    result.exit_status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.signal = WTERMSIG(wait_status);
  }
  return result;
}

Process_result run_polystack(const std::vector<std::string>& args) {
  Process_result result = run_process(POLYSTACK_EXE, args);
  // EXPECT records a failure and goes on, so the caller still gets the result.
  EXPECT_TRUE(result.started) << "cannot start " << POLYSTACK_EXE;
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
  return result;
}

}  // namespace polystack_test
