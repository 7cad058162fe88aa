#pragma once
// A progress line for long commands on a terminal.
//
// When the tool's error stream is a terminal (main decides, `enable`), every command runs inside a
// Command_scope. Long work names its stages (`stage`) and says how far it is (`advance`); once the
// command has run for a second, one line on the terminal shows the command, the stage and the
// count, rewritten in place at most ten times a second and erased when the command ends. Anything
// else written to the error stream meanwhile first erases the line, so messages are never mixed
// into it. When the meter is not enabled (the error stream is a file or a pipe), every call
// returns at once and nothing is ever written: scripted output stays exactly as it is.
//
// The meter runs on the program's one thread: the line changes only when the work calls in.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace VORM {
namespace progress {

namespace detail {
extern bool active;            // enabled and inside a command
extern std::uint32_t calls;    // advance calls since the clock was last read
extern std::size_t done;       // the current stage's count
void poll();
}  // namespace detail

// Draws on `terminal`'s buffer from now on, and makes `terminal` erase the line before any other
// output. `terminal` must outlive the meter (disable restores its buffer).
void enable(std::ostream& terminal);
void disable();
bool enabled();

// Marks one command: the line may appear a second after construction and is erased on
// destruction. Scopes do not nest; an inner one is ignored.
class Command_scope {
 public:
  explicit Command_scope(const char* command);
  ~Command_scope();
  Command_scope(const Command_scope&) = delete;
  Command_scope& operator=(const Command_scope&) = delete;

 private:
  bool owner_ = false;
};

// The running command has reached the stage `name` (a string that outlives the stage), with
// `total` steps to go (0: not counted). The count starts at 0.
void stage(const char* name, std::size_t total = 0);

// The current stage has done `count` of its steps. Cheap enough for inner loops: the clock is
// read only every 256th call.
inline void advance(std::size_t count) {
  if (!detail::active) return;
  detail::done = count;
  if ((++detail::calls & 255u) == 0) detail::poll();
}

// The text of the line for the given state, without the leading carriage return; pure, so that
// its format can be checked on its own.
std::string line_text(const char* command, const char* stage, std::size_t done, std::size_t total,
                      double seconds);

}  // namespace progress
}  // namespace VORM
