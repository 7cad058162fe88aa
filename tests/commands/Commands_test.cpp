// Runs the polystack executable on command lines and checks status, standard output and error stream.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Process_run.h"

namespace {

// The usage text as the program writes it, with the extra end of line.
const std::string& usage() {
  // Read once, on the first call, and kept for all later cases. Binary mode keeps the line ends as
  // they are in the file, since the comparison is exact.
  static const std::string text = [] {
    // The fixture directory must be a macro that expands to a string literal, because it is joined
    // to the file name at compile time.
    std::ifstream in(POLYSTACK_FIXTURE_DIR "/usage.txt", std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }();
  return text;
}

using polystack_test::Process_result;
Process_result run(const std::vector<std::string>& args) { return polystack_test::run_polystack(args); }

// This and the next three helpers build whole error lines, end of line included. The test compares
// the complete error stream, so any change of wording in the program has to be made here too.
std::string empty_stack(const std::string& command) { return "Error: '" + command + "' on empty stack.\n"; }
std::string less_than_two(const std::string& command) {
  return "Error: '" + command + "': less than 2 elements on stack.\n";
}
// The plural is fixed: needs("dupn", 1) gives "Error: command 'dupn' needs 1 arguments."
std::string needs(const std::string& command, int n) {
  return "Error: command '" + command + "' needs " + std::to_string(n) + " arguments.\n";
}
std::string unknown(const std::string& word) {
  return "Error: unkown command '" + word + "'. Try 'help' for help.\n";
}

// One run of the program. The name becomes part of the test's name, so it must be unique and
// consist of letters, digits and underscores. In the table below, status 0 is a completed run, 1
// the usage exit, 2 a failed stack check or an argument out of range, 3 an unknown word, 4 missing
// arguments and 5 a file that cannot be opened.
struct Command_case {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;  // "@USAGE@" at its start stands for the usage text
};

// Lets the test framework print a case by its name in failure messages. It has to stay in the
// namespace of Command_case to be found.
std::ostream& operator<<(std::ostream& os, const Command_case& c) { return os << c.name; }

// Words run from left to right until one fails, so a row expects the output of the words before
// the failure as well: "size -h" prints the stack size and then ends with status 3. Trailing pops
// serve as a probe of the stack's depth: after two planes and a diff the first pop succeeds and
// the second reports an empty stack.
std::vector<Command_case> command_cases() {
  // Rows that expect status 5 use relative names, so no file called missing.nef3, missing.off or
  // pop may exist in the directory where the tests run. The huge dupn argument has 20 digits and
  // exceeds 64 bits, yet must end in the same range error as 0 or -1.
  std::vector<Command_case> cases = {
      // Usage options: only as the first word, compared exactly.
      {"NoArgument", {}, 1, "", "@USAGE@"},
      {"DashH", {"-h"}, 1, "", "@USAGE@"},
      {"DashHelp", {"-help"}, 1, "", "@USAGE@"},
      {"DashHBeforeCommands", {"-h", "size"}, 1, "", "@USAGE@"},
      {"DashHLaterIsAWord", {"size", "-h"}, 3, "Size of stack = 0\n", unknown("-h")},
      {"DoubleDashHelp", {"--help"}, 3, "", unknown("--help")},
      // Help commands print the usage text and the run goes on.
      {"H", {"h"}, 0, "", "@USAGE@"},
      {"Help", {"help"}, 0, "", "@USAGE@"},
      {"QuestionMark", {"?"}, 0, "", "@USAGE@"},
      {"HelpThenSize", {"help", "size"}, 0, "Size of stack = 0\n", "@USAGE@"},
      {"HelpTwice", {"?", "h"}, 0, "", "@USAGE@@USAGE@"},
      // Stack commands on an empty stack.
      {"Pop", {"pop"}, 2, "", empty_stack("pop")},
      {"PopStopsBeforeTheNextWord", {"pop", "-h"}, 2, "", empty_stack("pop")},
      {"LaterWordsNeverLookedAt", {"pop", "nosuchcommand"}, 2, "", empty_stack("pop")},
      {"Dup", {"dup"}, 2, "", empty_stack("dup")},
      {"DupnWithoutArgument", {"dupn"}, 4, "", needs("dupn", 1)},
      {"DupnZero", {"dupn", "0"}, 2, "", "Error: 'dupn' argument out of range.\n"},
      {"DupnWordWithoutNumber", {"dupn", "x"}, 2, "", "Error: 'dupn' argument out of range.\n"},
      {"DupnOneOnEmptyStack", {"dupn", "1"}, 2, "", "Error: 'dupn' argument out of range.\n"},
      {"DupnNegative", {"dupn", "-1"}, 2, "", "Error: 'dupn' argument out of range.\n"},
      {"DupnHuge", {"dupn", "99999999999999999999"}, 2, "", "Error: 'dupn' argument out of range.\n"},
      {"Swap", {"swap"}, 2, "", less_than_two("swap")},
      {"SwapnWithoutArgument", {"swapn"}, 4, "", needs("swapn", 1)},
      {"SwapnOneOnEmptyStack", {"swapn", "1"}, 2, "", "Error: 'swapn' argument out of range.\n"},
      {"Clear", {"clear", "clear"}, 0, "", ""},
      {"ClearThenDashH", {"clear", "-h"}, 3, "", unknown("-h")},
      {"SizeOfEmptyStack", {"size", "clear", "size"}, 0, "Size of stack = 0\nSize of stack = 0\n", ""},
      {"Stats", {"stats"}, 2, "", empty_stack("stats")},
      // The stack check comes before the argument check.
      {"ValidWithoutArguments", {"valid"}, 2, "", empty_stack("valid")},
      {"SaveoffWithoutArgument", {"saveoff"}, 2, "", empty_stack("saveoff")},
      {"TransThreeArguments", {"trans", "1", "2", "3"}, 2, "", empty_stack("trans")},
      {"TransZeroW", {"trans", "1", "2", "3", "0"}, 2, "", empty_stack("trans")},
      {"Scale", {"scale"}, 2, "", empty_stack("scale")},
      // Commands without a stack precondition check their arguments.
      {"Loadnef3WithoutName", {"loadnef3"}, 4, "", needs("loadnef3", 1)},
      {"LoadoffWithoutName", {"loadoff"}, 4, "", needs("loadoff", 1)},
      {"PlaneThreeArguments", {"plane", "1", "2", "3"}, 4, "", needs("plane", 4)},
      // A file that cannot be opened stops the run with status 5; any word is a file name.
      {"Loadnef3MissingFile", {"loadnef3", "missing.nef3", "size"}, 5, "",
       "Error: loadnef3 cannot open file 'missing.nef3'.\n"},
      {"Loadnef3TakesAnyWordAsName", {"loadnef3", "pop"}, 5, "", "Error: loadnef3 cannot open file 'pop'.\n"},
      {"LoadoffMissingFile", {"loadoff", "missing.off"}, 5, "",
       "Error: loadoff cannot open file 'missing.off'.\n"},
      // A binary operation replaces the two top elements by one.
      {"BinaryOperationPopsTwoPushesOne",
       {"plane", "0", "0", "1", "0", "plane", "1", "0", "0", "0", "diff", "pop", "pop"}, 2, "",
       "Constructor not available for this Kernel\nConstructor not available for this Kernel\n" +
           empty_stack("pop")},
      {"PlanePushesAndGoesOn", {"plane", "1", "0", "0", "0", "pop", "pop"}, 2, "",
       "Constructor not available for this Kernel\n" + empty_stack("pop")},
      // Exact, case-sensitive matching of whole words.
      {"UpperCase", {"POP"}, 3, "", unknown("POP")},
      {"LongerWord", {"sizes"}, 3, "", unknown("sizes")},
      {"ShorterWord", {"siz"}, 3, "", unknown("siz")},
      {"LeadingMinus", {"-pop"}, 3, "", unknown("-pop")},
      {"TrailingBlank", {"size "}, 3, "", unknown("size ")},
      {"EmptyWord", {""}, 3, "", unknown("")},
      {"UnknownStopsTheRun", {"nosuchcommand", "pop"}, 3, "", unknown("nosuchcommand")},
      // The stopwatch.
      {"TimeWithoutStart", {"time"}, 0, "", "Time 0\n"},
      {"TimeTwice", {"time", "time"}, 0, "", "Time 0\nTime 0\n"},
  };
  // These commands share the empty-stack check. The rotations appear here without their angle
  // because the stack is checked first, so the missing argument is not what gets reported.
  for (const char* command : {"bytes", "bytes_reduced", "simple", "dump", "vis", "rotx", "roty", "rotz",
                              "compl", "int", "clos", "bnd", "reg"})
    cases.push_back({std::string("EmptyStack_") + command, {command}, 2, "", empty_stack(command)});
  // With nothing on the stack the binary commands report too few elements rather than an empty
  // stack, as swap does.
  for (const char* command : {"inters", "union", "diff", "symdiff"})
    cases.push_back({std::string("LessThanTwo_") + command, {command}, 2, "", less_than_two(command)});
  return cases;
}

class Command_line : public testing::TestWithParam<Command_case> {};

// Each case starts a process of its own, so the stack is empty at the first word and no case
// depends on another.
TEST_P(Command_line, StatusAndOutput) {
  const Command_case& c = GetParam();
  std::string expected_err = c.err;
  // Each turn replaces one 7-character marker, so "@USAGE@@USAGE@" takes two turns. The search
  // restarts from the beginning each time, so the usage text must not contain the marker itself,
  // or the loop would not end.
  for (std::size_t at; (at = expected_err.find("@USAGE@")) != std::string::npos;)
    expected_err.replace(at, 7, usage());
  const polystack_test::Process_result result = run(c.args);
  EXPECT_EQ(result.exit_status, c.status);
  // The two streams are compared separately, so how their lines interleave is not checked.
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, expected_err);
}

// The table is built when the tests are registered, before any of them runs. That is why rows
// carry a marker for the usage text, which is then read from its file inside the test body.
INSTANTIATE_TEST_SUITE_P(Polystack, Command_line, testing::ValuesIn(command_cases()),
                         [](const testing::TestParamInfo<Command_case>& info) { return info.param.name; });

// Readings after a start vary from run to run, so these runs are matched by pattern, unlike the
// fixed "Time 0" rows of the table.
TEST(Stopwatch, EveryTimeLinePrintsANonNegativeReading) {
  const struct {
    std::vector<std::string> args;
    int time_lines;
  } cases[] = {
      {{"start", "stop", "time"}, 1},
      {{"start", "time", "stop", "start", "time"}, 2},
  };
  // The first character must be a digit, which rules out negative readings and words such as nan;
  // a minus sign can follow only later, as in the exponent of 1.2e-05. The end of line belongs to
  // the match, so removing a match removes the whole line.
  const std::regex line("Time ([0-9][0-9.e+-]*)\n");
  for (const auto& c : cases) {
    const polystack_test::Process_result result = run(c.args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    int lines = 0;
    // The iterator refers to the string and the pattern without copying them, so both have to be
    // named objects that outlive the loop.
    for (auto it = std::sregex_iterator(result.err.begin(), result.err.end(), line);
         it != std::sregex_iterator(); ++it) {
      EXPECT_GE(std::stod((*it)[1].str()), 0.0) << result.err;
      ++lines;
    }
    EXPECT_EQ(lines, c.time_lines) << result.err;
    // Once the time lines are taken out nothing may remain, so a malformed reading or any output
    // from start or stop fails here.
    EXPECT_EQ(std::regex_replace(result.err, line, ""), "") << result.err;
  }
}

}  // namespace
