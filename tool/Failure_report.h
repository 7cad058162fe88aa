#pragma once
// Library-wide reporting of failed checks.
//
// A report calls the installed handler with (kind, expression, file, line, explanation) and then acts
// on the behaviour setting of its kind: abort the process, exit with status 1, exit with status 0,
// or return to the caller. Four process-wide settings hold the handlers and behaviours; they start at
// the default error printer, the default warning printer, abort and continue.

#include <ostream>

namespace VORM {

// Handler signature: kind text, expression text, file name, line number, explanation (may be null).
using Failure_function = void (*)(const char* kind, const char* expression, const char* file, int line,
                                  const char* explanation);

// What a report does once its handler has returned.
enum Failure_behaviour : int {
  ABORT = 0,              // abnormal termination through std::abort
  EXIT = 1,               // std::exit(1)
  EXIT_WITH_SUCCESS = 2,  // std::exit(0)
  CONTINUE = 3            // return to the caller
};

// Each setter installs the new value and returns the previous one.
Failure_function set_error_handler(Failure_function handler);
Failure_function set_warning_handler(Failure_function handler);
Failure_behaviour set_error_behaviour(Failure_behaviour behaviour);
Failure_behaviour set_warning_behaviour(Failure_behaviour behaviour);

// The texts of the default printers, written to `out`, one line each, ended by an end of line.
void print_error_report(std::ostream& out, const char* kind, const char* expression, const char* file,
                        int line, const char* explanation);
void print_warning_report(std::ostream& out, const char* kind, const char* expression, const char* file,
                          int line, const char* explanation);

// The default handlers: the printers above on std::cerr.
void default_error_handler(const char* kind, const char* expression, const char* file, int line,
                           const char* explanation);
void default_warning_handler(const char* kind, const char* expression, const char* file, int line,
                             const char* explanation);

// Report a failed assertion (kind "assertion") or a failed warning check (kind "warning").
void report_assertion_failure(const char* expression, const char* file, int line, const char* explanation);
void report_warning_failure(const char* expression, const char* file, int line, const char* explanation);

}  // namespace VORM
