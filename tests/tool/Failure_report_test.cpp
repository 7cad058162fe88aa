/*
 * Checks how failed assertions and warnings are printed, passed to a handler and followed by the
 * set behaviour. The printers are compared on a string stream, the handlers through a recording
 * function, and the endings in child processes. Handlers and behaviours are shared by the whole
 * process, so a test that changes them in the parent puts the old ones back before it ends.
 */
#include "tool/Failure_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Printer_case {
  const char* name;
  bool warning;
  const char* explanation;
  std::string expected;
};

// The kind shows up only in the error text, as "assertion violation"; the warning text says "check
// violation" whatever kind is passed. No space is added after "Explanation:", and a null
// explanation drops that line altogether.
TEST(Failure_report, PrinterTexts) {
  const Printer_case cases[] = {
      {"error with explanation", false, "why",
       "VORM error: assertion violation!\nExpr: a < b\nFile: Some_file\nLine: 47\nExplanation:why\n"},
      {"error without explanation", false, nullptr,
       "VORM error: assertion violation!\nExpr: a < b\nFile: Some_file\nLine: 47\n"},
      {"warning with explanation", true, " spaced",
       "VORM warning: check violation!\nExpr: a < b\nFile: Some_file\nLine: 47\nExplanation: spaced\n"},
      {"warning without explanation", true, nullptr,
       "VORM warning: check violation!\nExpr: a < b\nFile: Some_file\nLine: 47\n"},
  };
  for (const Printer_case& c : cases) {
    std::ostringstream out;
    if (c.warning)
      VORM::print_warning_report(out, "ignored kind", "a < b", "Some_file", 47, c.explanation);
    else
      VORM::print_error_report(out, "assertion", "a < b", "Some_file", 47, c.explanation);
    EXPECT_EQ(out.str(), c.expected) << c.name;
  }
}

// Records the arguments of the last handler call.
struct Recorded {
  std::string kind, expression, file, explanation;
  int line = 0;
  // Tells a null explanation from an empty one, since both are stored as an empty string.
  bool explanation_null = false;
};
Recorded recorded;
void recording_handler(const char* kind, const char* expression, const char* file, int line,
                       const char* explanation) {
  // The values follow the declaration order of the fields. A std::string must not be built from a
  // null pointer, so null is replaced before the copy.
  recorded = {kind, expression, file, explanation ? explanation : "", line, explanation == nullptr};
}

TEST(Failure_report, ReportsCallTheInstalledHandlerWithTheirKind) {
  const VORM::Failure_function old_warning = VORM::set_warning_handler(&recording_handler);
  EXPECT_EQ(old_warning, &VORM::default_warning_handler);
  VORM::report_warning_failure("x", "F", 3, "e");
  EXPECT_EQ(recorded.kind, "warning");
  EXPECT_EQ(recorded.expression, "x");
  EXPECT_EQ(recorded.file, "F");
  EXPECT_EQ(recorded.line, 3);
  EXPECT_EQ(recorded.explanation, "e");
  VORM::set_warning_handler(old_warning);

  const VORM::Failure_function old_error = VORM::set_error_handler(&recording_handler);
  EXPECT_EQ(old_error, &VORM::default_error_handler);
  // Without CONTINUE the default ABORT would end the test process once the handler returns. The
  // warning above needs no such step, because warnings continue by default.
  const VORM::Failure_behaviour old_behaviour = VORM::set_error_behaviour(VORM::CONTINUE);
  EXPECT_EQ(old_behaviour, VORM::ABORT);
  VORM::report_assertion_failure("y", "G", 4, nullptr);
  EXPECT_EQ(recorded.kind, "assertion");
  EXPECT_TRUE(recorded.explanation_null);
  VORM::set_error_behaviour(old_behaviour);
  VORM::set_error_handler(old_error);
}

TEST(Failure_report, DefaultWarningPrintsToCerrAndContinues) {
  std::ostringstream captured;
  std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
  VORM::report_warning_failure("x", "F", 3, nullptr);
  // Restored before the check, so that std::cerr does not keep pointing at a buffer that dies with
  // this function. Getting here at all shows that the default warning returns to its caller.
  std::cerr.rdbuf(old);
  EXPECT_EQ(captured.str(), "VORM warning: check violation!\nExpr: x\nFile: F\nLine: 3\n");
}

TEST(Failure_reportDeathTest, BehavioursEndTheProcessAsSet) {
  // In this style each death statement runs in a freshly started copy of the test program.
  // Behaviours set inside the statements therefore never reach the parent, and nothing has to be
  // restored.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No behaviour is set here, so this exercises the default ABORT. The expected text is a regular
  // expression, hence the escaped parentheses.
  EXPECT_DEATH(VORM::report_assertion_failure("current_vertex < size_of_vertices()", "File_scanner_OFF", 47,
                                              nullptr),
               "VORM error: assertion violation!\nExpr: current_vertex < size_of_vertices\\(\\)\n"
               "File: File_scanner_OFF\nLine: 47\n");
  EXPECT_EXIT(
      {
        VORM::set_warning_behaviour(VORM::EXIT);
        VORM::report_warning_failure("x", "F", 1, nullptr);
      },
      testing::ExitedWithCode(1), "VORM warning");
  // The report is still printed although the exit code is 0, so the code alone does not reveal the
  // failure.
  EXPECT_EXIT(
      {
        VORM::set_error_behaviour(VORM::EXIT_WITH_SUCCESS);
        VORM::report_assertion_failure("x", "F", 1, nullptr);
      },
      testing::ExitedWithCode(0), "VORM error");
  EXPECT_EXIT(
      {
        VORM::set_warning_behaviour(VORM::ABORT);
        VORM::report_warning_failure("x", "F", 1, nullptr);
      },
      testing::KilledBySignal(SIGABRT), "VORM warning");
}

}  // namespace
