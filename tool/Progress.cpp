#include "tool/Progress.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace VORM {
namespace progress {

namespace detail {
bool active = false;
std::uint32_t calls = 0;
std::size_t done = 0;
}  // namespace detail

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto delay = std::chrono::seconds(1);               // quiet commands stay quiet
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr const char* erase = "\r\033[K";                      // back to column 0, clear the line

// The meter's state. `line_shown` tells whether the terminal shows a line that must be erased.
struct Meter {
  bool enabled = false;
  std::ostream* terminal = nullptr;
  std::streambuf* device = nullptr;  // the terminal's own buffer, which the line goes to directly
  const char* command = "";
  const char* stage = "";
  std::size_t total = 0;
  Clock::time_point started;
  Clock::time_point drawn;
  bool line_shown = false;
};
Meter meter;

void write_raw(const std::string& text) {
  meter.device->sputn(text.data(), static_cast<std::streamsize>(text.size()));
  meter.device->pubsync();
}

void erase_line() {
  if (!meter.line_shown) return;
  meter.line_shown = false;
  write_raw(erase);
}

void draw(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - meter.started).count();
  write_raw(std::string("\r") + line_text(meter.command, meter.stage, detail::done, meter.total, seconds) +
            "\033[K");
  meter.line_shown = true;
  meter.drawn = now;
}

// The buffer the terminal stream writes through while the meter is enabled: it erases the line,
// then passes everything on unchanged.
class Erasing_buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    erase_line();
    return meter.device->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    erase_line();
    return meter.device->sputn(s, n);
  }
  int sync() override { return meter.device->pubsync(); }
};
// Never destroyed: a process that ends through exit() while the meter is enabled still flushes
// the error stream through it.
Erasing_buffer& erasing_buffer() {
  static Erasing_buffer* const buffer = new Erasing_buffer;
  return *buffer;
}

}  // namespace

std::string line_text(const char* command, const char* stage, std::size_t done, std::size_t total,
                      double seconds) {
  std::string text = std::string(command) + ": " + stage;
  if (total > 0) {
    const std::size_t shown = done < total ? done : total;
    text += " " + std::to_string(shown) + "/" + std::to_string(total) + " (" +
            std::to_string(shown * 100 / total) + "%)";
  }
  char clock[32];
  std::snprintf(clock, sizeof clock, " [%.0fs]", seconds);
  return text + clock;
}

void enable(std::ostream& terminal) {
  if (meter.enabled) return;
  meter.enabled = true;
  meter.terminal = &terminal;
  meter.device = terminal.rdbuf(&erasing_buffer());
}

void disable() {
  if (!meter.enabled) return;
  erase_line();
  meter.terminal->rdbuf(meter.device);
  meter = Meter{};
  detail::active = false;
}

bool enabled() { return meter.enabled; }

Command_scope::Command_scope(const char* command) {
  if (!meter.enabled || detail::active) return;
  owner_ = true;
  detail::active = true;
  detail::calls = 0;
  detail::done = 0;
  meter.command = command;
  meter.stage = "working";
  meter.total = 0;
  meter.started = Clock::now();
  meter.drawn = meter.started;
}

Command_scope::~Command_scope() {
  if (!owner_) return;
  erase_line();
  detail::active = false;
}

void stage(const char* name, std::size_t total) {
  if (!detail::active) return;
  meter.stage = name;
  meter.total = total;
  detail::done = 0;
  detail::poll();
}

void detail::poll() {
  const Clock::time_point now = Clock::now();
  if (now - meter.started < delay) return;
  if (meter.line_shown && now - meter.drawn < redraw_interval) return;
  draw(now);
}

}  // namespace progress
}  // namespace VORM
