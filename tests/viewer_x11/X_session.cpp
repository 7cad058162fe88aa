/*
 * Starts and stops child processes for the window tests and turns what they leave behind into
 * plain strings, statuses and pixels. Short runs are handed to the shared process helper, while
 * the viewer and the X server are spawned directly and remembered by process id, so that
 * destructors can end them. A display has to be started before its name can go into the
 * environment passed to other programs. Wait statuses are folded into a single number, so tests
 * can compare normal exits and deaths by signal alike.
 */
#include "X_session.h"

#include "commands/Process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace polystack_x11_test {

namespace {

using Clock = std::chrono::steady_clock;
using polystack_test::drain;
using polystack_test::kill_and_wait;

// Null-terminated char* array in the form posix_spawn expects. The pointers refer to this object's
// own strings, so it must outlive the spawn call, and a copy would still point into the source's
// strings.
struct Argv {
  std::vector<std::string> words;
  std::vector<char*> pointers;
  explicit Argv(const std::vector<std::string>& w) : words(w) {
    for (std::string& s : words) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  char** data() { return pointers.data(); }
};

// Uses the shell's convention: exit 3 gives 3, death by SIGKILL (9) gives 137. Anything else gives
// -1.
int decode(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Waits for pid until the deadline. Returns whether it ended, with its decoded status.
bool reap(pid_t pid, Clock::time_point deadline, int& status) {
  int wait_status = 0;
  if (!polystack_test::wait_until(pid, deadline, wait_status)) return false;
  status = decode(wait_status);
  return true;
}

}  // namespace

bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry is skipped, not read as the current folder.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string without_leak_check() {
  const char* current = std::getenv("ASAN_OPTIONS");
  // The new option goes last because the sanitizer lets a later setting override an earlier one:
  // "verbosity=1" becomes "verbosity=1:detect_leaks=0".
  return std::string("ASAN_OPTIONS=") + (current != nullptr ? std::string(current) + ":" : "") + "detect_leaks=0";
}

// Names are compared up to the '=', so "DISPLAY=" leaves the variable set but empty and does not
// remove it.
std::vector<std::string> environment_with(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& s : settings)
      if (s.substr(0, s.find('=')) == name) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

// argv must hold at least the program name. If the program cannot start or runs out of time,
// finished stays false and status stays -1; after a timeout the output captured so far is still
// returned.
Run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::chrono::milliseconds limit) {
  polystack_test::Process_result p =
      polystack_test::run_process(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), limit, &env);
  Run_result result;
  if (!p.started) {
    result.err = "cannot start " + argv[0];
    return result;
  }
  result.out = std::move(p.out);
  result.err = std::move(p.err);
  if (p.timed_out) return result;
  result.finished = true;
  result.status = p.exited ? p.exit_status : p.signal != 0 ? 128 + p.signal : -1;
  return result;
}

Background_process::~Background_process() {
  if (pid_ > 0 && !reaped_) kill_and_wait(pid_);
}

// The previous process must already have been collected by running() or wait(), because its id is
// overwritten here.
bool Background_process::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                               const std::string& out_file, const std::string& err_file) {
  Argv args(argv);
  Argv envp(env);
  reaped_ = false;
  status_ = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC makes each start begin with empty files, so a second run's output is not mixed with
  // the first's.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int spawn_error = posix_spawnp(&pid_, args.words[0].c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) pid_ = -1;
  return pid_ > 0;
}

// A process can be collected only once, so the status is stored here for a later wait(), and
// reaped_ keeps the destructor from signalling an id the system may have reused.
bool Background_process::running() {
  if (pid_ <= 0 || reaped_) return false;
  int ws = 0;
  if (waitpid(pid_, &ws, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = decode(ws);
    return false;
  }
  return true;
}

// On a timeout the process is left running and status is untouched.
bool Background_process::wait(std::chrono::milliseconds limit, int& status) {
  if (pid_ <= 0) return false;
  if (!reaped_) {
    if (!reap(pid_, Clock::now() + limit, status_)) return false;
    reaped_ = true;
  }
  status = status_;
  return true;
}

Virtual_display::~Virtual_display() {
  if (pid_ <= 0) return;
  // SIGTERM comes first so that the server can remove its lock file and socket; it is killed only
  // if it is still there after 5 seconds.
  kill(pid_, SIGTERM);
  int status = 0;
  if (!reap(pid_, Clock::now() + std::chrono::seconds(5), status)) kill_and_wait(pid_);
}

bool Virtual_display::start(std::string& why) {
  // The server writes its display number on the pipe once it accepts connections.
  int number_pipe[2];
  if (pipe(number_pipe) != 0) {
    why = "no pipe";
    return false;
  }
  // Only the read end is closed on exec; the server must inherit the write end, whose number it
  // gets as an argument.
  fcntl(number_pipe[0], F_SETFD, FD_CLOEXEC);
  const std::string fd_word = std::to_string(number_pipe[1]);
  Argv args({"Xvfb", "-displayfd", fd_word, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawn_error = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, the read end sees end of file if the server dies, rather than
  // staying silent until the deadline.
  close(number_pipe[1]);
  if (spawn_error != 0) {
    pid_ = -1;
    close(number_pipe[0]);
    why = "cannot start Xvfb";
    return false;
  }
  std::string number;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  pollfd fd{number_pipe[0], POLLIN, 0};
  // The number may arrive in pieces, such as "1" and then "2\n", so only the newline shows that it
  // is complete. Each poll gets just the time left of the 20 seconds.
  while (number.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    if (!drain(number_pipe[0], number)) break;
  }
  close(number_pipe[0]);
  // pid_ is kept on this path, so the destructor still stops the server.
  if (number.find('\n') == std::string::npos) {
    why = "Xvfb did not report a display within 20 s";
    return false;
  }
  name_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

// Width and height are overwritten before they are checked, so the image is meaningful only after
// a true result.
bool Image::read_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return false;
  in.get();  // the single white space before the pixels
  // Widened before multiplying, so that large dimensions do not overflow int; 600 x 600 gives
  // 1,080,000 bytes.
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  const std::size_t offset = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < offset + size) return false;
  rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
             bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return true;
}

std::size_t Image::count(unsigned char r, unsigned char g, unsigned char b) const {
  std::size_t n = 0;
  // Writing i + 2 on the left avoids an unsigned wrap-around when rgb is empty, which counts as 0.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b) ++n;
  return n;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace polystack_x11_test
