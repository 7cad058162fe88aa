/*
 * Drives the command interpreter with lines of words and checks the returned status, the two
 * output streams and the stack left behind. Words builds the mutable word array, and
 * Filled_stack::run hands it to an interpreter holding three polyhedra, to which the fixture keeps
 * handles of its own. stack_is compares representations with those handles, so a test sees which
 * polyhedron lies where, while use counts reveal an extra or a lost handle. Streams and stack
 * persist between the runs of one test, so later steps build on earlier ones unless a stream is
 * emptied.
 */
#include "tool/Command_interpreter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VORM::Nef_polyhedron_3;

// A command line as the mutable word array the interpreter takes.
class Words {
 public:
  // The pointers are taken only once storage_ is complete, because growing it afterwards could
  // move the strings they point into. The closing null follows the argv convention and is left out
  // of count().
  Words(std::initializer_list<const char*> words) : storage_(words.begin(), words.end()) {
    for (std::string& w : storage_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(storage_.size()); }
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// An interpreter whose stack holds three distinct polyhedra: bottom, middle, top.
class Filled_stack : public testing::Test {
 protected:
  // Pushing in this order puts top at position 1 and bottom at position 3. Each polyhedron then
  // has two handles, the fixture's and the stack's, so use_count() starts at 2.
  Filled_stack() : interpreter(out, err) {
    for (const Nef_polyhedron_3* p : {&bottom, &middle, &top}) interpreter.stack().push(*p);
  }

  int run(std::initializer_list<const char*> words) {
    Words line(words);
    return interpreter.run(line.count(), line.data());
  }

  // True if the stack, from the top down, shares the representations of `expected`.
  bool stack_is(std::initializer_list<const Nef_polyhedron_3*> expected) const {
    const VORM::Polyhedron_stack& stack = interpreter.stack();
    // The sizes are compared first so that nth, which counts from 1 at the top, is not asked for a
    // position past the bottom.
    if (stack.size() != expected.size()) return false;
    std::size_t n = 1;
    for (const Nef_polyhedron_3* p : expected)
      if (!stack.nth(n++).shares_representation_with(*p)) return false;
    return true;
  }

  Nef_polyhedron_3 bottom, middle, top;
  // Declared ahead of the interpreter, which is constructed with both streams: members are built
  // in declaration order and destroyed in reverse, so the streams outlive it.
  std::ostringstream out, err;
  VORM::Command_interpreter interpreter;
};

// swapn exchanges the top with the n-th element: 3 turns top, middle, bottom into bottom, middle,
// top, and 1 exchanges the top with itself. Counts still at 2 show that no extra handle stays
// behind.
TEST_F(Filled_stack, ExchangesMoveHandlesOnly) {
  EXPECT_EQ(run({"swapn", "3"}), 0);
  EXPECT_TRUE(stack_is({&bottom, &middle, &top}));
  EXPECT_EQ(run({"swap"}), 0);
  EXPECT_TRUE(stack_is({&middle, &bottom, &top}));
  EXPECT_EQ(run({"swapn", "1"}), 0);
  EXPECT_TRUE(stack_is({&middle, &bottom, &top}));
  for (const Nef_polyhedron_3* p : {&bottom, &middle, &top}) EXPECT_EQ(p->use_count(), 2);
  EXPECT_EQ(err.str(), "");
}

TEST_F(Filled_stack, DuplicatesShareTheRepresentation) {
  EXPECT_EQ(run({"dup"}), 0);
  EXPECT_TRUE(stack_is({&top, &top, &middle, &bottom}));
  // Two handles on the stack and the fixture's own make 3.
  EXPECT_EQ(top.use_count(), 3);
  // dupn of the bottom; the pushes reallocate the storage that holds the copied element.
  EXPECT_EQ(run({"dupn", "4", "dupn", "5", "dupn", "6"}), 0);
  EXPECT_TRUE(stack_is({&bottom, &bottom, &bottom, &top, &top, &middle, &bottom}));
  // Each push moves the bottom one position down, hence the arguments 4, 5 and 6 for the same
  // element. Four handles on the stack and the fixture's own make 5.
  EXPECT_EQ(bottom.use_count(), 5);
  EXPECT_EQ(run({"dupn", "1"}), 0);
  EXPECT_EQ(bottom.use_count(), 6);
}

TEST_F(Filled_stack, PopAndClearReleaseHandles) {
  EXPECT_EQ(run({"pop"}), 0);
  EXPECT_TRUE(stack_is({&middle, &bottom}));
  EXPECT_EQ(top.use_count(), 1);
  EXPECT_EQ(run({"clear"}), 0);
  EXPECT_TRUE(interpreter.stack().empty());
  EXPECT_EQ(middle.use_count(), 1);
  EXPECT_EQ(bottom.use_count(), 1);
  // Popping an empty stack gives status 2, the same as a range error.
  EXPECT_EQ(run({"pop"}), 2);
  EXPECT_EQ(err.str(), "Error: 'pop' on empty stack.\n");
}

// With three elements the valid positions are 1 to 3, and a word that is no number is refused like
// 0. The trailing pop is a probe: if the run went on after the error, top would be missing from
// the stack.
TEST_F(Filled_stack, RangeErrorsLeaveTheStackAsItWas) {
  const struct {
    const char* command;
    const char* n;
  } cases[] = {{"swapn", "4"}, {"swapn", "0"}, {"swapn", "-3"}, {"dupn", "4"}, {"dupn", "x"}};
  for (const auto& c : cases) {
    err.str("");
    EXPECT_EQ(run({c.command, c.n, "pop"}), 2) << c.command << ' ' << c.n;
    EXPECT_EQ(err.str(), std::string("Error: '") + c.command + "' argument out of range.\n");
    EXPECT_TRUE(stack_is({&top, &middle, &bottom}));
  }
}

// dupn 2 gives middle, top, middle, bottom. swapn 3 then exchanges two handles of middle, so the
// order looks the same, and swapn 9 fails on a stack of four. What the earlier commands did is
// kept, not rolled back.
TEST_F(Filled_stack, ParametersAreConsumedAndTheRunStopsAtTheFirstFailure) {
  // The words "2" and "3" are parameters, not commands; the failing swapn keeps pop from running.
  EXPECT_EQ(run({"dupn", "2", "swapn", "3", "swapn", "9", "pop"}), 2);
  EXPECT_TRUE(stack_is({&middle, &top, &middle, &bottom}));
  EXPECT_EQ(err.str(), "Error: 'swapn' argument out of range.\n");
}

TEST_F(Filled_stack, SwapNeedsTwoElements) {
  EXPECT_EQ(run({"pop", "pop", "swap"}), 2);
  EXPECT_EQ(err.str(), "Error: 'swap': less than 2 elements on stack.\n");
  EXPECT_TRUE(stack_is({&bottom}));
}

// Too few parameters give status 4 with a message, while vis, which needs none, gets as far as
// status 7. Four parameters for trans ending in "0" or "w" also give status 4, but with nothing
// written.
TEST_F(Filled_stack, CommandsNotAvailableYetStopAfterTheirChecks) {
  const struct {
    std::initializer_list<const char*> words;
    int status;
    std::string err;
  } cases[] = {
      {{"valid", "1"}, 4, "Error: command 'valid' needs 2 arguments.\n"},
      {{"saveoff"}, 4, "Error: command 'saveoff' needs 1 arguments.\n"},
      {{"vis"}, 7, "Error: command 'vis' is not available yet.\n"},
      {{"trans", "1", "2", "3", "0"}, 4, ""},
      {{"trans", "1", "2", "3", "w"}, 4, ""},
      {{"trans", "1", "2", "3"}, 4, "Error: command 'trans' needs 4 arguments.\n"},
      {{"scale", "1"}, 4, "Error: command 'scale' needs 2 arguments.\n"},
      {{"roty"}, 4, "Error: command 'roty' needs 1 arguments.\n"},
  };
  for (const auto& c : cases) {
    err.str("");
    Words line(c.words);
    EXPECT_EQ(interpreter.run(line.count(), line.data()), c.status) << *c.words.begin();
    EXPECT_EQ(err.str(), c.err);
    EXPECT_TRUE(stack_is({&top, &middle, &bottom}));
  }
  EXPECT_EQ(out.str(), "");
}

// These polyhedra have no point locator, which a binary operation needs: it refuses, naming the
// command, and leaves the stack as it was.
TEST_F(Filled_stack, BinaryOperationThatCannotBeCompletedLeavesTheStack) {
  // The same stack serves all four commands, so a refusal that consumed an operand would also
  // upset the rounds after it. The pop shows again that the run ends at the failure.
  for (const char* command : {"inters", "union", "diff", "symdiff"}) {
    err.str("");
    Words line({command, "pop"});
    EXPECT_EQ(interpreter.run(line.count(), line.data()), VORM::Command_interpreter::unhandled_configuration_status);
    EXPECT_EQ(err.str(), std::string("Error: '") + command + "' cannot be completed: an operand has no point locator.\n");
    EXPECT_TRUE(stack_is({&top, &middle, &bottom}));
  }
}

// The halves are rounded down: 5 svertices give 5 / 2 = 2 edges and 7 halffacets give 7 / 2 = 3
// facets. The first five lines of the expected text come from size, the last two from stats.
TEST_F(Filled_stack, SizeAndStatsReportTheTopsCounts) {
  // An odd number of svertices and halffacets: edges and facets are integer halves.
  VORM::SNC_structure& snc = interpreter.stack().top().snc();
  for (int i = 0; i < 3; ++i) snc.new_vertex();
  for (int i = 0; i < 5; ++i) snc.new_svertex();
  for (int i = 0; i < 7; ++i) snc.new_halffacet();
  for (int i = 0; i < 2; ++i) snc.new_volume();
  EXPECT_EQ(run({"size", "stats"}), 0);
  EXPECT_EQ(out.str(),
            "Size of stack = 3\n"
            "Top: Number of vertices = 3\n"
            "Top: Number of edges    = 2\n"
            "Top: Number of facets   = 3\n"
            "Top: Number of volumes  = 2\n"
            "Number of Vertices 3\n"
            "Number of Facets 3\n");
  EXPECT_EQ(err.str(), "");
}

// valid takes two parameters, first the verbosity and then the level. With verbosity 0 nothing
// reaches the error stream, whatever the level.
TEST_F(Filled_stack, InspectionReportsOnTheTop) {
  interpreter.stack().top().snc().new_volume();  // the empty polyhedron: one volume
  EXPECT_EQ(run({"bytes", "bytes_reduced", "valid", "0", "9"}), 0);
  EXPECT_EQ(out.str(),
            "Top uses 32 bytes\n"
            "32\n"
            "Reduced Version of top uses 32 bytes\n"
            "Top of stack is valid.\n");
  EXPECT_EQ(err.str(), "");

  // Verbose: the narration goes to the error stream, with the level echoed.
  out.str("");
  EXPECT_EQ(run({"valid", "x1", "-4"}), 0);  // atoi("x1") = 0: quiet
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(run({"valid", "2", "-4"}), 0);
  EXPECT_EQ(out.str(), "Top of stack is valid.\nTop of stack is valid.\n");
  const std::string err_text = err.str();
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  // The narration between its first and last lines is left unchecked.
  EXPECT_EQ(err_text.rfind("begin VORM::Nef_polyhedron_3<...>::is_valid( verb=true, level = -4):\n", 0), 0u)
      << err_text;
  EXPECT_NE(err_text.find("end of VORM::Nef_polyhedron_3<...>::is_valid(): structure is valid.\n"),
            std::string::npos);

  // A broken top is reported, and the run goes on with status 0.
  out.str("");
  // The verbose run above left its narration here, which would spoil the later check for an empty
  // error stream.
  err.str("");
  interpreter.stack().top().snc().new_vertex();  // a vertex without sphere map
  EXPECT_EQ(run({"valid", "0", "0", "size"}), 0);
  EXPECT_EQ(out.str(),
            "Top of stack is _NOT_ valid.\n"
            "Size of stack = 3\n"
            "Top: Number of vertices = 1\n"
            "Top: Number of edges    = 0\n"
            "Top: Number of facets   = 0\n"
            "Top: Number of volumes  = 1\n");
  EXPECT_EQ(err.str(), "");
}

// A clock that advances by a quarter of a second at every reading.
std::clock_t quarter_ticks = 0;
std::clock_t quarter_clock() { return quarter_ticks += CLOCKS_PER_SEC / 4; }

TEST(Command_interpreter, StopwatchCommandsDriveTheTimer) {
  std::ostringstream out, err;
  VORM::Command_interpreter interpreter(out, err);
  interpreter.timer() = VORM::Timer(&quarter_clock);
  // Resetting after the timer is in place fixes the first reading made by the commands at 0.25,
  // even if the clock was read before.
  quarter_ticks = 0;
  // start reads 0.25, time 0.5, stop 0.75, a second stop (while stopped) adds its full reading 1.0.
  Words line{"time", "start", "time", "stop", "time", "stop", "time"};
  EXPECT_EQ(interpreter.run(line.count(), line.data()), 0);
  // The first time prints 0 without reading the clock, or start would not read 0.25. Then 0.5 -
  // 0.25 = 0.25 while running, 0.75 - 0.25 = 0.5 once stopped, and 0.5 + 1.0 = 1.5 after the
  // second stop.
  EXPECT_EQ(err.str(), "Time 0\nTime 0.25\nTime 0.5\nTime 1.5\n");
  EXPECT_EQ(interpreter.timer().intervals(), 1);
}

// The numbers are the parameters needed and the words still available. A surplus such as 9 for 4
// is accepted, since the words left over may be further commands.
TEST(Command_interpreter, ArgumentCountMessage) {
  std::ostringstream err;
  EXPECT_TRUE(VORM::check_argument_count("plane", 4, 4, err));
  EXPECT_TRUE(VORM::check_argument_count("plane", 4, 9, err));
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(VORM::check_argument_count("dupn", 1, 0, err));
  EXPECT_FALSE(VORM::check_argument_count("plane", 4, 3, err));
  EXPECT_EQ(err.str(), "Error: command 'dupn' needs 1 arguments.\nError: command 'plane' needs 4 arguments.\n");
}

}  // namespace
