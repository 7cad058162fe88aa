// The entry the program's loader looks up in the viewer module.

#include <type_traits>

#include "tool/Viewer_module.h"
#include "viewer/Viewer.h"

extern "C" __attribute__((visibility("default"))) int polystack_show_viewer(const VORM::Nef_polyhedron_3* top,
                                                                            std::ostream* err) {
  return VORM::show_viewer(*top, *err);
}

static_assert(std::is_same_v<decltype(polystack_show_viewer), VORM::Viewer_module_entry>);
