#pragma once
// The viewer is a module of its own (a shared library built beside the program): only `vis` needs
// the window toolkit and OpenGL, so only the first `vis` of a run loads them, and every other run
// starts without them. The module uses the program's own core (the executable exports it), so the
// process holds one core with one set of pools.
//
// The module is looked for only at fixed places derived from the executable's own file: next to it
// (the build tree) and at the install location relative to it. Never by a bare name through the
// library search path, nor in the current folder: a library planted there by outside input is
// never run.

#include <ostream>

namespace VORM {

class Nef_polyhedron_3;

// The one function the module exports, with C linkage under the name viewer_module_entry_name. It
// opens the window on the top and returns the command's status, as the viewer entry of the
// interpreter does.
using Viewer_module_entry = int(const Nef_polyhedron_3* top, std::ostream* err);
inline constexpr const char* viewer_module_entry_name = "polystack_show_viewer";

// The viewer entry of the program: loads the module on its first call (and keeps it loaded), then
// runs its entry on the top. When the module cannot be found or loaded (the toolkit's libraries
// missing, a file that is no library, no entry in it), writes "Error: command 'vis' is not
// available: " and the reason on `err` and returns the not-available status.
int show_viewer_from_module(const Nef_polyhedron_3& top, std::ostream& err);

}  // namespace VORM
