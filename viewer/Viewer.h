#pragma once

// The entry of the `vis` command: opens the viewer window on a polyhedron and returns when it is
// closed.
//
// The platform plugin of Qt ends the process when it cannot start (no X server, a broken
// installation), so before the application object is made: on X11 a connection to the display
// is opened and held until the toolkit has its own, and, once per process, a probe in a child
// process makes the application object there and reports whether that survived.

#include <ostream>

#include "snc/Nef_polyhedron_3.h"

namespace VORM {

// Statuses of show_viewer besides 0.
constexpr int viewer_tessellation_status = 8;  // some facets could not be drawn
constexpr int viewer_no_display_status = 9;     // no window could be opened

// Runs the application's event loop on a window showing `top` until the window is closed or
// Quit is chosen. The toolkit gets an argument array of its own (the program name, "polystack",
// which also titles the window), so no command word is ever taken as a toolkit option. Returns 0;
// viewer_no_display_status, with a message on `err`, when the toolkit cannot open a window the
// user can see and close (no display, a platform that draws nowhere, no OpenGL);
// viewer_tessellation_status, with a message on `err` after the window closed, when facets were
// left out.
int show_viewer(const Nef_polyhedron_3& top, std::ostream& err);

// The probe alone: true when the toolkit can start on its window system.
bool window_system_usable();

}  // namespace VORM
