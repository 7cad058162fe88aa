#include "tool/Progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

namespace progress = VORM::progress;

// The meter on a stream standing in for the terminal: quiet during the first second, then one
// line; a message written meanwhile erases the line first, and the end of the command leaves
// nothing behind. After disable the stream writes as before.
TEST(Progress, LineAfterASecondErasedByMessagesAndAtTheEnd) {
  std::ostringstream terminal;
  progress::enable(terminal);
  {
    const progress::Command_scope scope("loadoff");
    progress::stage("reading facets", 8);
    progress::advance(3);
    EXPECT_EQ(terminal.str(), "") << "a line before the first second";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    progress::stage("reading facets", 8);
    for (int i = 0; i < 300; ++i) progress::advance(6);  // throttled: drawn again only later
    EXPECT_EQ(terminal.str(), "\rloadoff: reading facets 0/8 (0%) [1s]\033[K");
    terminal << "Error: something" << std::endl;
  }
  EXPECT_EQ(terminal.str(), "\rloadoff: reading facets 0/8 (0%) [1s]\033[K\r\033[KError: something\n");
  {
    const progress::Command_scope scope("size");  // a quick command: nothing
    progress::stage("working");
  }
  progress::disable();
  terminal << "after";
  EXPECT_TRUE(terminal.str().ends_with("Error: something\nafter"));

  {
    const progress::Command_scope scope("loadoff");
    progress::stage("reading", 1);
  }
  EXPECT_FALSE(progress::enabled());
  EXPECT_EQ(progress::line_text("union", "synthesis: facets", 7, 0, 2.4), "union: synthesis: facets [2s]");
  EXPECT_EQ(progress::line_text("loadoff", "reading vertices", 50, 200, 1.0),
            "loadoff: reading vertices 50/200 (25%) [1s]");
}

}  // namespace
