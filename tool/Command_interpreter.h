#pragma once
// The command loop of polystack.
//
// The command line is the program: its words run from left to right against one stack of polyhedra.
// The command table is data, tested in a fixed order by exact, case-sensitive comparison. Each command
// makes its stack check, then its argument check, then acts; the first command that fails ends the run
// and its status is the result.
//
// Statuses: 0 success, 2 stack too small or n out of range, 3 unknown command, 4 missing parameters
// (or trans with w = 0), 5 file errors (standard output included: after every command the loop
// makes sure that what it wrote there has gone out), 6 saveoff of a polyhedron that is not simple,
// 7 for a recognised command whose machinery is not built in (vis without the viewer, or with a
// viewer module that cannot be loaded), and 10 for a binary operation that meets a configuration
// its construction cannot complete.

#include <iostream>
#include <ostream>
#include <string_view>

#include "tool/Polyhedron_stack.h"
#include "tool/Timer.h"

namespace VORM {

// True if `available` (the number of words after the command word) is at least `needed`; otherwise
// writes "Error: command '<command>' needs <needed> arguments." on `err` and returns false.
bool check_argument_count(const char* command, int needed, int available, std::ostream& err = std::cerr);

class Command_interpreter {
 public:
  // Reports go to `out`, messages to `err`.
  explicit Command_interpreter(std::ostream& out = std::cout, std::ostream& err = std::cerr);

  // Runs the `count` words against the stack and returns the status. The stack and the timer keep
  // their state from one run to the next.
  int run(int count, char** words);

  Polyhedron_stack& stack() { return stack_; }
  const Polyhedron_stack& stack() const { return stack_; }
  Timer& timer() { return timer_; }

  // Status of a recognised command whose machinery is not built in yet.
  static constexpr int not_available_status = 7;
  // Status of a binary operation whose construction cannot be completed; the stack is unchanged.
  static constexpr int unhandled_configuration_status = 10;

 private:
  enum class Stack_need { none, one, two };
  // A handler runs after the checks; it gets the command word and returns the status.
  using Handler = int (Command_interpreter::*)(const char* command);
  struct Command {
    std::string_view name;
    Stack_need stack_need;
    int parameters;
    Handler handler;
  };
  static const Command command_table[];  // defined with its rows in the .cpp

  // Executes the command at the current position; returns its status.
  int execute(const char* word);
  // After a command: 0 when standard output took everything, else the write error (status 5).
  int check_standard_output();
  // The i-th parameter of the current command (0-based).
  const char* parameter(int i) const { return words_[position_ + 1 + i]; }

  int help(const char* command);
  int pop(const char* command);
  int dup(const char* command);
  int dupn(const char* command);
  int swap(const char* command);
  int swapn(const char* command);
  int clear(const char* command);
  int size(const char* command);
  int stats(const char* command);
  int bytes(const char* command);
  int bytes_reduced(const char* command);
  int valid(const char* command);
  int plane(const char* command);
  int loadnef3(const char* command);
  // loadoff reads a closed surface and pushes the solid it bounds; saveoff writes a simple top as
  // a surface; simple reports whether the top can be written so.
  int loadoff(const char* command);
  int saveoff(const char* command);
  // loadstl reads a binary or ASCII STL mesh and pushes the solid it bounds; savestl writes the
  // boundary of the top, triangulated, as binary STL.
  int loadstl(const char* command);
  int savestl(const char* command);
  int simple(const char* command);
  int dump(const char* command);
  int trans(const char* command);
  int scale(const char* command);
  int rotx(const char* command);
  int roty(const char* command);
  int rotz(const char* command);
  // The rotation about axis 0 (x), 1 (y) or 2 (z) by the angle parameter, in degrees.
  int rotate(const char* command, int axis);
  // compl, int, clos, bnd, reg: the top is replaced by the operation applied to a copy of it.
  int unary_operation(const char* command);
  // inters, union, diff, symdiff: the top (first operand) and the element below it (second) are
  // replaced by the result.
  int binary_operation(const char* command);
  int start(const char* command);
  int stop(const char* command);
  int time(const char* command);
  // Prints the exact volume of the top's marked part.
  int volume(const char* command);
  // Opens the viewer on the top through the installed viewer entry (see set_viewer_entry).
  int vis(const char* command);
  // The one place for commands whose machinery is not built in yet.
  int not_available_yet(const char* command);

  std::ostream& out_;
  std::ostream& err_;
  Polyhedron_stack stack_;
  Timer timer_;

  // State of the current run.
  int count_ = 0;
  char** words_ = nullptr;
  int position_ = 0;
};

// The viewer lives in its own module, which only the polystack executable loads: its main()
// installs the module's loader (tool/Viewer_module) here. The entry gets the top and the error stream and returns the
// command's status; the command words are not its business. Without an entry `vis` reports that
// the viewer is not available.
using Viewer_entry = int (*)(const Nef_polyhedron_3& top, std::ostream& err);
void set_viewer_entry(Viewer_entry entry);

// Runs the words of the command line (after the program name) with one interpreter on the standard
// streams; its stack and timer live for the whole run and are left to the end of the process.
int run_commands(int count, char** words);

}  // namespace VORM
