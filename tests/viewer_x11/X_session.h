#pragma once
// Tools for driving a real X program from a test: processes with time limits, a private virtual
// X server (Xvfb) and screen images.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace polystack_x11_test {

// True when `tool` is an executable file in one of the PATH folders.
bool on_path(const std::string& tool);

// The current environment with the given NAME=value entries put in place of (or added to) their
// namesakes.
std::vector<std::string> environment_with(const std::vector<std::string>& settings);

// In a sanitizer build, the viewer's process runs without the leak check: the system libraries
// behind the window (D-Bus, the Mesa driver, the toolkit's plugins) keep allocations until exit
// and are unloaded before the check, so their reports cannot even be told apart from ours by a
// suppression list. Address and undefined-behaviour errors still stop the process. The drawing
// model's own code is leak-checked in the window-free tests. Returns the ASAN_OPTIONS entry.
std::string without_leak_check();

struct Run_result {
  bool finished = false;  // ended within the limit (else it was killed)
  int status = -1;        // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs argv (argv[0] looked up on PATH) with environment `env`, no standard input, and captures
// both output streams; a run longer than `limit` is killed.
Run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::chrono::milliseconds limit);

// A program running in the background, its output streams going to files. Killed on destruction
// if still running.
class Background_process {
 public:
  Background_process() = default;
  Background_process(const Background_process&) = delete;
  Background_process& operator=(const Background_process&) = delete;
  ~Background_process();

  // Starts argv (argv[0] looked up on PATH); a process that has ended may be started again.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& out_file, const std::string& err_file);
  pid_t pid() const { return pid_; }
  bool running();
  // Waits up to `limit` for the end; true with the status (exit status or 128 + signal) when
  // it ended.
  bool wait(std::chrono::milliseconds limit, int& status);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
};

// A private Xvfb server on a display number of its own choosing; stopped on destruction.
class Virtual_display {
 public:
  Virtual_display() = default;
  Virtual_display(const Virtual_display&) = delete;
  Virtual_display& operator=(const Virtual_display&) = delete;
  ~Virtual_display();

  // Starts the server (1024 x 768, 24 bits); false with the reason in `why` on failure. Like a
  // plain Xvfb it resets whenever its last client leaves.
  bool start(std::string& why);
  // ":N"
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// An RGB image read from a binary PPM (P6, maxval 255).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool read_ppm(const std::string& bytes);
  std::size_t count(unsigned char r, unsigned char g, unsigned char b) const;
  bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// Reads a whole file.
std::string file_text(const std::string& path);

}  // namespace polystack_x11_test
