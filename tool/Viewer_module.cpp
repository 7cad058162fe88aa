#include "tool/Viewer_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tool/Command_interpreter.h"

namespace VORM {

namespace {

// The loaded module's entry; it stays loaded until the process ends (a toolkit is not unloaded).
Viewer_module_entry* loaded_entry = nullptr;

// The folder of the running executable, symbolic links resolved; empty when it cannot be read.
std::string executable_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return {};
  return exe.parent_path().string();
}

// Where the module is looked for, in order, given the folder of the executable: beside it, then
// at the install folder relative to it.
std::vector<std::string> viewer_module_places(const std::string& folder) {
  const std::filesystem::path base(folder);
  return {(base / POLYSTACK_VIEWER_MODULE_FILE).string(),
          (base / POLYSTACK_VIEWER_MODULE_INSTALL_DIR / POLYSTACK_VIEWER_MODULE_FILE).lexically_normal().string()};
}

// Loads the module at the first of `places` that exists; true with the entry, or false with the
// reason.
bool load_module(const std::vector<std::string>& places, std::string& why) {
  for (const std::string& place : places) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) continue;
    // Every symbol is bound now, so a module that does not fit the program fails here and not in
    // the middle of drawing. The path has a slash: dlopen takes it as it is and searches nothing.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      why = "the viewer module '" + place + "' cannot be loaded: " + (reason != nullptr ? reason : "unknown reason");
      return false;
    }
    void* entry = dlsym(handle, viewer_module_entry_name);
    if (entry == nullptr) {
      dlclose(handle);
      why = "the viewer module '" + place + "' has no entry '" + viewer_module_entry_name + "'";
      return false;
    }
    loaded_entry = reinterpret_cast<Viewer_module_entry*>(entry);
    return true;
  }
  why = "no viewer module at '";
  for (std::size_t i = 0; i < places.size(); ++i)
    why += (i == 0 ? "" : i + 1 == places.size() ? "' or '" : "', '") + places[i];
  why += "'";
  return false;
}

}  // namespace

int show_viewer_from_module(const Nef_polyhedron_3& top, std::ostream& err) {
  if (loaded_entry == nullptr) {
    const std::string folder = executable_folder();
    std::string why = "the program's own folder cannot be read from /proc/self/exe";
    if (folder.empty() || !load_module(viewer_module_places(folder), why)) {
      err << "Error: command 'vis' is not available: " << why << "." << std::endl;
      return Command_interpreter::not_available_status;
    }
  }
  return loaded_entry(&top, &err);
}

}  // namespace VORM
