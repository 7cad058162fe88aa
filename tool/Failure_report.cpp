/*
 * Reports failed checks and then decides whether the process goes on. A failure first passes to
 * the installed handler, which by default prints a report on standard error, and then to the
 * behaviour set for its kind. Handlers and behaviours are process-wide, separate for assertions
 * and warnings, and can be replaced at run time.
 */
#include "tool/Failure_report.h"

#include <cstdlib>
#include <iostream>
#include <utility>

namespace VORM {

namespace {

Failure_function error_handler = &default_error_handler;
Failure_function warning_handler = &default_warning_handler;
// Unless changed, a failed assertion ends the process while a warning lets it go on.
Failure_behaviour error_behaviour = ABORT;
Failure_behaviour warning_behaviour = CONTINUE;

// Lines 2 to 5, common to both printers.
void print_report_body(std::ostream& out, const char* expression, const char* file, int line,
                       const char* explanation) {
  out << "Expr: " << expression << '\n';
  out << "File: " << file << '\n';
  out << "Line: " << line << '\n';
  if (explanation != nullptr) out << "Explanation:" << explanation << '\n';
  // Flushed here because std::abort, which may follow, need not write out buffered streams.
  out.flush();
}

// Returns only for CONTINUE; std::exit still runs static destructors and atexit functions,
// std::abort does not.
void act_on(Failure_behaviour behaviour) {
  switch (behaviour) {
    case ABORT: std::abort();
    case EXIT: std::exit(1);
    case EXIT_WITH_SUCCESS: std::exit(0);
    case CONTINUE: return;
  }
}

}  // namespace

// Returns the handler it replaces, so a caller can install its own for a while and then put the
// old one back.
Failure_function set_error_handler(Failure_function handler) {
  return std::exchange(error_handler, handler);
}

Failure_function set_warning_handler(Failure_function handler) {
  return std::exchange(warning_handler, handler);
}

Failure_behaviour set_error_behaviour(Failure_behaviour behaviour) {
  return std::exchange(error_behaviour, behaviour);
}

Failure_behaviour set_warning_behaviour(Failure_behaviour behaviour) {
  return std::exchange(warning_behaviour, behaviour);
}

void print_error_report(std::ostream& out, const char* kind, const char* expression, const char* file,
                        int line, const char* explanation) {
  out << "VORM error: " << kind << " violation!" << '\n';
  print_report_body(out, expression, file, line, explanation);
}

// The kind is ignored: the heading is the same for each warning.
void print_warning_report(std::ostream& out, const char* /*kind*/, const char* expression, const char* file,
                          int line, const char* explanation) {
  out << "VORM warning: check violation!" << '\n';
  print_report_body(out, expression, file, line, explanation);
}

void default_error_handler(const char* kind, const char* expression, const char* file, int line,
                           const char* explanation) {
  print_error_report(std::cerr, kind, expression, file, line, explanation);
}

void default_warning_handler(const char* kind, const char* expression, const char* file, int line,
                             const char* explanation) {
  print_warning_report(std::cerr, kind, expression, file, line, explanation);
}

void report_assertion_failure(const char* expression, const char* file, int line, const char* explanation) {
  // A null handler silences the report, but the behaviour below still applies.
  if (error_handler != nullptr) error_handler("assertion", expression, file, line, explanation);
  act_on(error_behaviour);
}

void report_warning_failure(const char* expression, const char* file, int line, const char* explanation) {
  if (warning_handler != nullptr) warning_handler("warning", expression, file, line, explanation);
  act_on(warning_behaviour);
}

}  // namespace VORM
