// polystack: a command-line calculator for exact 3D Nef polyhedra.
// Usage: polystack [<Options>] <Command> [<Command> ...]

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "kernel/Stream_mode.h"
#include "tool/Command_interpreter.h"
#include "tool/Progress.h"
#include "tool/Usage.h"
#include "tool/Viewer_module.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "-help") == 0) {
    VORM::print_usage(std::cerr);
    return 1;
  }
  VORM::set_annotated_mode(std::cerr);
  // Long commands show how far they are, but only to a person watching a terminal.
  if (isatty(STDERR_FILENO) == 1) VORM::progress::enable(std::cerr);
#ifdef POLYSTACK_HAVE_VIEWER
  // The viewer's module, with the window toolkit behind it, is loaded by the first vis only.
  VORM::set_viewer_entry(&VORM::show_viewer_from_module);
#endif
  const int status = VORM::run_commands(argc - 1, argv + 1);
  VORM::progress::disable();
  return status;
}
