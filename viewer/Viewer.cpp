#include "viewer/Viewer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <QGLFormat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The toolkit's own argument array: the program name only. The toolkit takes the option words it
// knows out of the array it is given, and the command words must stay exactly as they are.
int toolkit_argc = 1;
char toolkit_program_name[] = "polystack";
char* toolkit_argv[] = {toolkit_program_name, nullptr};

bool probe_window_system() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The toolkit's own diagnostics would only repeat in other words what the parent reports.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    QApplication app(toolkit_argc, toolkit_argv);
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

// The platform plugin the toolkit will load: QT_QPA_PLATFORM, else xcb (the default of Qt 5 on
// X11 systems). Options after a colon are dropped.
std::string platform_name() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  if (p == nullptr || *p == '\0') p = "xcb";
  const std::string name(p);
  return name.substr(0, name.find(':'));
}

// The X display the toolkit will connect to.
std::string x_display_name() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr ? d : "";
}

// Platforms that draw into memory or nowhere: a window there can be neither seen nor closed, so
// the event loop would never end.
bool shows_no_window(const QString& platform) {
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
         platform == QLatin1String("minimalegl");
}

// While the viewer runs, the toolkit's debug, information and warning messages (such as the note
// that XDG_RUNTIME_DIR is not set, which every run as root gets) stay off the error stream; its
// critical and fatal messages, which report real failures, still reach it.
void toolkit_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  const QByteArray bytes = text.toLocal8Bit();
  std::fprintf(stderr, "%s\n", bytes.constData());
}

class Toolkit_messages_filtered {
 public:
  Toolkit_messages_filtered() : previous_(qInstallMessageHandler(&toolkit_message)) {}
  Toolkit_messages_filtered(const Toolkit_messages_filtered&) = delete;
  Toolkit_messages_filtered& operator=(const Toolkit_messages_filtered&) = delete;
  ~Toolkit_messages_filtered() { qInstallMessageHandler(previous_); }

 private:
  QtMessageHandler previous_;
};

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

bool window_system_usable() {
  if (probe_result < 0) probe_result = probe_window_system() ? 1 : 0;
  return probe_result == 1;
}

int show_viewer(const Nef_polyhedron_3& top, std::ostream& err) {
  // On X11 the connection is tested every time (the server may have gone since the last window);
  // whether the toolkit starts at all is probed once.
  X_connection_hold hold;
  const bool x11 = platform_name() == "xcb";
  if ((x11 && !hold.connect(x_display_name())) || !window_system_usable()) {
    err << "Error: vis cannot open a window: no usable display (DISPLAY='" << x_display_name() << "')."
        << std::endl;
    return viewer_no_display_status;
  }
  std::size_t failures = 0;
  {
    const Toolkit_messages_filtered filter;
    QApplication app(toolkit_argc, toolkit_argv);
    hold.release();
    if (shows_no_window(QGuiApplication::platformName())) {
      err << "Error: vis cannot open a window: the toolkit's platform '"
          << QGuiApplication::platformName().toStdString() << "' shows none." << std::endl;
      return viewer_no_display_status;
    }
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
