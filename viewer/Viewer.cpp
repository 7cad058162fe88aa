#include "viewer/Viewer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QGLFormat>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "viewer/Qt_widget_polystack.h"

namespace VORM {

namespace {

// How long the probe may take before the window system counts as unreachable.
constexpr auto probe_time_limit = std::chrono::seconds(20);
// How long a refused X connection is retried: an X server that lost its last client resets and
// refuses connections for a moment.
constexpr auto x_connection_patience = std::chrono::seconds(2);

int probe_result = -1;  // -1 not probed, 0 unusable, 1 usable

bool probe_window_system(int count, char** words) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The toolkit's own diagnostics would only repeat in other words what the parent reports.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    int c = count;
    QApplication app(c, words);
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + probe_time_limit;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The value of the toolkit's option `name` ("-name value", also "--name value") among the words
// after the first, or null.
const char* option_value(int count, char** words, const char* name) {
  for (int i = 1; i + 1 < count; ++i) {
    const char* w = words[i];
    if (w[0] == '-' && w[1] == '-') ++w;
    if (w[0] == '-' && std::strcmp(w + 1, name) == 0) return words[i + 1];
  }
  return nullptr;
}

// The platform plugin the toolkit will load: the -platform option, else QT_QPA_PLATFORM, else
// xcb (the default of Qt 5 on X11 systems). Options after a colon are dropped.
std::string platform_name(int count, char** words) {
  const char* p = option_value(count, words, "platform");
  if (p == nullptr) p = std::getenv("QT_QPA_PLATFORM");
  if (p == nullptr || *p == '\0') p = "xcb";
  const std::string name(p);
  return name.substr(0, name.find(':'));
}

// The X display the toolkit will connect to: the -display option, else DISPLAY.
std::string x_display_name(int count, char** words) {
  const char* d = option_value(count, words, "display");
  if (d == nullptr) d = std::getenv("DISPLAY");
  return d != nullptr ? d : "";
}

// An X connection held while the toolkit starts: it is the connection test, and while it is
// open the server cannot reset between the test and the toolkit's own connection.
class X_connection_hold {
 public:
  X_connection_hold() = default;
  X_connection_hold(const X_connection_hold&) = delete;
  X_connection_hold& operator=(const X_connection_hold&) = delete;
  ~X_connection_hold() { release(); }

  bool connect(const std::string& display) {
    if (display.empty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + x_connection_patience;
    for (;;) {
      connection_ = xcb_connect(display.c_str(), nullptr);
      if (xcb_connection_has_error(connection_) == 0) return true;
      release();
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  void release() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace

bool window_system_usable(int count, char** words) {
  if (probe_result < 0) probe_result = probe_window_system(count, words) ? 1 : 0;
  return probe_result == 1;
}

int show_viewer(int& count, char** words, const Nef_polyhedron_3& top, std::ostream& err) {
  // On X11 the connection is tested every time (the server may have gone since the last window);
  // whether the toolkit starts at all is probed once.
  X_connection_hold hold;
  const bool x11 = platform_name(count, words) == "xcb";
  if ((x11 && !hold.connect(x_display_name(count, words))) || !window_system_usable(count, words)) {
    err << "Error: vis cannot open a window: no usable display (DISPLAY='" << x_display_name(count, words)
        << "')." << std::endl;
    return viewer_no_display_status;
  }
  std::size_t failures = 0;
  {
    QApplication app(count, words);
    hold.release();
    if (!QGLFormat::hasOpenGL()) {
      err << "Error: vis cannot open a window: the display has no OpenGL support." << std::endl;
      return viewer_no_display_status;
    }
    auto* widget = new Qt_widget_polystack(top);
    widget->set_error_stream(err);
    widget->show();
    QApplication::exec();
    failures = widget->tessellation_failures();
    delete widget;
  }
  if (failures != 0) {
    err << "Error: vis left out " << failures << " facet(s) that could not be tessellated." << std::endl;
    return viewer_tessellation_status;
  }
  return 0;
}

}  // namespace VORM
