#include "tool/Command_interpreter.h"

#include "tool/Numeric_word.h"
#include "tool/Usage.h"

namespace VORM {

bool check_argument_count(const char* command, int needed, int available, std::ostream& err) {
  if (available >= needed) return true;
  err << "Error: command '" << command << "' needs " << needed << " arguments." << std::endl;
  return false;
}

using C = Command_interpreter;

// In the order in which the words are tested.
const C::Command C::command_table[] = {
    {"h", Stack_need::none, 0, &C::help},
    {"help", Stack_need::none, 0, &C::help},
    {"?", Stack_need::none, 0, &C::help},
    {"pop", Stack_need::one, 0, &C::pop},
    {"dup", Stack_need::one, 0, &C::dup},
    {"dupn", Stack_need::none, 1, &C::dupn},
    {"swap", Stack_need::two, 0, &C::swap},
    {"swapn", Stack_need::none, 1, &C::swapn},
    {"clear", Stack_need::none, 0, &C::clear},
    {"size", Stack_need::none, 0, &C::size},
    {"bytes", Stack_need::one, 0, &C::not_available_yet},
    {"bytes_reduced", Stack_need::one, 0, &C::not_available_yet},
    {"simple", Stack_need::one, 0, &C::not_available_yet},
    {"valid", Stack_need::one, 2, &C::not_available_yet},
    {"loadnef3", Stack_need::none, 1, &C::not_available_yet},
    {"loadoff", Stack_need::none, 1, &C::not_available_yet},
    {"saveoff", Stack_need::one, 1, &C::not_available_yet},
    {"dump", Stack_need::one, 0, &C::not_available_yet},
    {"stats", Stack_need::one, 0, &C::stats},
    {"vis", Stack_need::one, 0, &C::not_available_yet},
    {"trans", Stack_need::one, 4, &C::trans},
    {"scale", Stack_need::one, 2, &C::not_available_yet},
    {"rotx", Stack_need::one, 1, &C::not_available_yet},
    {"roty", Stack_need::one, 1, &C::not_available_yet},
    {"rotz", Stack_need::one, 1, &C::not_available_yet},
    {"inters", Stack_need::two, 0, &C::not_available_yet},
    {"union", Stack_need::two, 0, &C::not_available_yet},
    {"diff", Stack_need::two, 0, &C::not_available_yet},
    {"symdiff", Stack_need::two, 0, &C::not_available_yet},
    {"compl", Stack_need::one, 0, &C::not_available_yet},
    {"int", Stack_need::one, 0, &C::not_available_yet},
    {"clos", Stack_need::one, 0, &C::not_available_yet},
    {"bnd", Stack_need::one, 0, &C::not_available_yet},
    {"reg", Stack_need::one, 0, &C::not_available_yet},
    {"plane", Stack_need::none, 4, &C::not_available_yet},
    {"start", Stack_need::none, 0, &C::start},
    {"stop", Stack_need::none, 0, &C::stop},
    {"time", Stack_need::none, 0, &C::time},
};

Command_interpreter::Command_interpreter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

int Command_interpreter::run(int count, char** words) {
  count_ = count;
  words_ = words;
  position_ = 0;
  int status = 0;
  while (position_ < count_) {
    status = execute(words_[position_]);
    ++position_;
    if (status != 0) break;
  }
  return status;
}

int Command_interpreter::execute(const char* word) {
  const std::string_view name(word);
  for (const Command& command : command_table) {
    if (command.name != name) continue;
    if (command.stack_need == Stack_need::one && stack_.empty()) {
      err_ << "Error: '" << word << "' on empty stack." << std::endl;
      return 2;
    }
    if (command.stack_need == Stack_need::two && stack_.size() < 2) {
      err_ << "Error: '" << word << "': less than 2 elements on stack." << std::endl;
      return 2;
    }
    if (command.parameters > 0 &&
        !check_argument_count(word, command.parameters, count_ - position_ - 1, err_))
      return 4;
    const int status = (this->*command.handler)(word);
    if (status == 0) position_ += command.parameters;
    return status;
  }
  err_ << "Error: unkown command '" << word << "'. Try 'help' for help." << std::endl;
  return 3;
}

int Command_interpreter::help(const char*) {
  print_usage(err_);
  return 0;
}

int Command_interpreter::pop(const char*) {
  stack_.pop();
  return 0;
}

int Command_interpreter::dup(const char*) {
  stack_.push(stack_.top());
  return 0;
}

int Command_interpreter::dupn(const char*) {
  const int n = word_to_int(parameter(0));
  if (n < 1 || static_cast<std::size_t>(n) > stack_.size()) {
    err_ << "Error: 'dupn' argument out of range." << std::endl;
    return 2;
  }
  stack_.push(stack_.nth(static_cast<std::size_t>(n)));
  return 0;
}

int Command_interpreter::swap(const char*) {
  stack_.exchange(1, 2);
  return 0;
}

int Command_interpreter::swapn(const char*) {
  const int n = word_to_int(parameter(0));
  if (n < 1 || static_cast<std::size_t>(n) > stack_.size()) {
    err_ << "Error: 'swapn' argument out of range." << std::endl;
    return 2;
  }
  stack_.exchange(1, static_cast<std::size_t>(n));
  return 0;
}

int Command_interpreter::clear(const char*) {
  stack_.clear();
  return 0;
}

int Command_interpreter::size(const char*) {
  out_ << "Size of stack = " << stack_.size() << std::endl;
  // Only the stack size is reported for an empty stack.
  if (stack_.empty()) return 0;
  const Nef_polyhedron_3& top = stack_.top();
  out_ << "Top: Number of vertices = " << top.number_of_vertices() << std::endl;
  out_ << "Top: Number of edges    = " << top.number_of_halfedges() / 2 << std::endl;
  out_ << "Top: Number of facets   = " << top.number_of_halffacets() / 2 << std::endl;
  out_ << "Top: Number of volumes  = " << top.number_of_volumes() << std::endl;
  return 0;
}

int Command_interpreter::stats(const char*) {
  const Nef_polyhedron_3& top = stack_.top();
  out_ << "Number of Vertices " << top.number_of_vertices() << std::endl;
  out_ << "Number of Facets " << top.number_of_halffacets() / 2 << std::endl;
  return 0;
}

int Command_interpreter::trans(const char* command) {
  // A zero homogenising word is refused silently, before any transformation is built.
  if (word_to_int(parameter(3)) == 0) return 4;
  return not_available_yet(command);
}

int Command_interpreter::start(const char*) {
  timer_.start();
  return 0;
}

int Command_interpreter::stop(const char*) {
  timer_.stop();
  return 0;
}

int Command_interpreter::time(const char*) {
  err_ << "Time " << timer_.time() << std::endl;
  return 0;
}

int Command_interpreter::not_available_yet(const char* command) {
  err_ << "Error: command '" << command << "' is not available yet." << std::endl;
  return not_available_status;
}

int run_commands(int count, char** words) {
  Command_interpreter interpreter;
  return interpreter.run(count, words);
}

}  // namespace VORM
