#include "tool/Command_interpreter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "boolean/Binary_operation.h"
#include "boolean/Unary_operations.h"
#include "construction/Nef_from_surface.h"
#include "io/Nef3_reader.h"
#include "io/Nef3_writer.h"
#include "kernel/Aff_transformation_3.h"
#include "kernel/Gmpz.h"
#include "kernel/Plane_3.h"
#include "kernel/Quotient.h"
#include "kernel/Rational_rotation.h"
#include "kernel/Vector_3.h"
#include "snc/SNC_transform.h"
#include "snc/SNC_volume.h"
#include "surface/Nef_to_surface.h"
#include "surface/OFF_surface_writer.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_scan_OFF.h"
#include "surface/STL_reader.h"
#include "surface/STL_writer.h"
#include "tool/Numeric_word.h"
#include "tool/Progress.h"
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
    {"bytes", Stack_need::one, 0, &C::bytes},
    {"bytes_reduced", Stack_need::one, 0, &C::bytes_reduced},
    {"simple", Stack_need::one, 0, &C::simple},
    {"valid", Stack_need::one, 2, &C::valid},
    {"loadnef3", Stack_need::none, 1, &C::loadnef3},
    {"loadoff", Stack_need::none, 1, &C::loadoff},
    {"saveoff", Stack_need::one, 1, &C::saveoff},
    {"dump", Stack_need::one, 0, &C::dump},
    {"stats", Stack_need::one, 0, &C::stats},
    {"vis", Stack_need::one, 0, &C::vis},
    {"trans", Stack_need::one, 4, &C::trans},
    {"scale", Stack_need::one, 2, &C::scale},
    {"rotx", Stack_need::one, 1, &C::rotx},
    {"roty", Stack_need::one, 1, &C::roty},
    {"rotz", Stack_need::one, 1, &C::rotz},
    {"inters", Stack_need::two, 0, &C::binary_operation},
    {"union", Stack_need::two, 0, &C::binary_operation},
    {"diff", Stack_need::two, 0, &C::binary_operation},
    {"symdiff", Stack_need::two, 0, &C::binary_operation},
    {"compl", Stack_need::one, 0, &C::unary_operation},
    {"int", Stack_need::one, 0, &C::unary_operation},
    {"clos", Stack_need::one, 0, &C::unary_operation},
    {"bnd", Stack_need::one, 0, &C::unary_operation},
    {"reg", Stack_need::one, 0, &C::unary_operation},
    {"plane", Stack_need::none, 4, &C::plane},
    {"start", Stack_need::none, 0, &C::start},
    {"stop", Stack_need::none, 0, &C::stop},
    {"time", Stack_need::none, 0, &C::time},
    {"volume", Stack_need::one, 0, &C::volume},
    {"loadstl", Stack_need::none, 1, &C::loadstl},
    {"savestl", Stack_need::one, 1, &C::savestl},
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
    if (status == 0) status = check_standard_output();
    if (status != 0) break;
  }
  return status;
}

// What a command wrote to standard output must have gone out (a full disk, a closed stream) before
// the next one runs; otherwise the run would end with status 0 and a cut-off output.
int Command_interpreter::check_standard_output() {
  if (out_.flush() && !out_.bad()) return 0;
  err_ << "Error: cannot write to standard output." << std::endl;
  return 5;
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
    const progress::Command_scope progress_line(word);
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

// The accounting's figures less the fixed part of the handle, unsigned 32-bit like them.
int Command_interpreter::bytes(const char*) {
  out_ << "Top uses " << stack_.top().bytes() - 220u << " bytes" << std::endl;
  return 0;
}

int Command_interpreter::bytes_reduced(const char*) {
  const Nef_polyhedron_3& top = stack_.top();
  out_ << top.second_reduced_bytes() - 220u << std::endl;
  out_ << "Reduced Version of top uses " << top.first_reduced_bytes() - 220u << " bytes"
       << std::endl;
  return 0;
}

// The narration of a verbose check goes to the error stream; the verdict is a report.
int Command_interpreter::valid(const char*) {
  const bool verbose = word_to_int(parameter(0)) != 0;
  const int level = word_to_int(parameter(1));
  const bool ok = stack_.top().is_valid(verbose, level, err_);
  out_ << (ok ? "Top of stack is valid." : "Top of stack is _NOT_ valid.") << std::endl;
  return 0;
}

// The polyhedron of the plane a x + b y + c z + d = 0 with its boundary; the constructor reports
// that this kernel cannot represent a halfspace and yields the empty polyhedron.
int Command_interpreter::plane(const char*) {
  const Plane_3 h(Gmpz(word_to_int(parameter(0))), Gmpz(word_to_int(parameter(1))),
                  Gmpz(word_to_int(parameter(2))), Gmpz(word_to_int(parameter(3))));
  stack_.push(Nef_polyhedron_3(h, 1));
  return 0;
}

int Command_interpreter::trans(const char*) {
  // A zero homogenising word is refused silently, before any transformation is built.
  const int w = word_to_int(parameter(3));
  if (w == 0) return 4;
  const Vector_3 v(Gmpz(word_to_int(parameter(0))), Gmpz(word_to_int(parameter(1))),
                   Gmpz(word_to_int(parameter(2))), Gmpz(w));
  transform(stack_.top(), Aff_transformation_3(v));
  return 0;
}

// A zero factor or denominator would flatten the top into a degenerate complex; it is refused
// before anything changes.
int Command_interpreter::scale(const char* command) {
  const int s = word_to_int(parameter(0));
  const int w = word_to_int(parameter(1));
  if (s == 0 || w == 0) {
    err_ << "Error: '" << command << "' needs a non-zero factor and a non-zero denominator."
         << std::endl;
    return 4;
  }
  transform(stack_.top(), Aff_transformation_3(Gmpz(s), Gmpz(w)));
  return 0;
}

int Command_interpreter::rotx(const char* command) { return rotate(command, 0); }
int Command_interpreter::roty(const char* command) { return rotate(command, 1); }
int Command_interpreter::rotz(const char* command) { return rotate(command, 2); }

// The rational rotation closest to the angle within 1e-6: sine and cosine scaled by 2^24 give
// the direction to approximate; the matrix is the exact rotation scaled by the denominator.
int Command_interpreter::rotate(const char* command, int axis) {
  const double degrees = word_to_double(parameter(0));
  if (!std::isfinite(degrees)) {
    err_ << "Error: '" << command << "' angle '" << parameter(0) << "' is not a finite number."
         << std::endl;
    return 4;
  }
  const double theta = degrees * 0.017453292519943295;
  const double s = std::sin(theta) * 16777216.0;
  const double c = std::cos(theta) * 16777216.0;
  Gmpz sin_num, cos_num, denom;
  approximate_rational_rotation(Gmpz(c), Gmpz(s), sin_num, cos_num, denom, Gmpz(1),
                                Gmpz(1000000));
  const Gmpz o;
  const Gmpz minus_sin = -sin_num;
  // Rows of the linear part, then the denominator.
  const Aff_transformation_3 rotation =
      axis == 0 ? Aff_transformation_3(denom, o, o,                  //
                                       o, cos_num, minus_sin,        //
                                       o, sin_num, cos_num, denom)
      : axis == 1 ? Aff_transformation_3(cos_num, o, sin_num,        //
                                         o, denom, o,                //
                                         minus_sin, o, cos_num, denom)
                  : Aff_transformation_3(cos_num, minus_sin, o,      //
                                         sin_num, cos_num, o,        //
                                         o, o, denom, denom);
  transform(stack_.top(), rotation);
  return 0;
}

namespace {

// Opens `file` for a loader. A directory opens as a stream but has nothing to read: it cannot be
// opened as a file.
bool open_for_reading(std::ifstream& in, const char* file) {
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) return false;
  in.open(file);
  return !in.fail() && !in.bad();
}

}  // namespace

// Reads the nef3 file into a fresh empty polyhedron and pushes it; a file that cannot be opened or
// that the reader refuses pushes nothing.
int Command_interpreter::loadnef3(const char*) {
  const char* file = parameter(0);
  std::ifstream in;
  if (!open_for_reading(in, file)) {
    err_ << "Error: loadnef3 cannot open file '" << file << "'." << std::endl;
    return 5;
  }
  Nef_polyhedron_3 N(0);
  read_nef3(in, N);
  if (in.fail() || in.bad()) {
    err_ << "Error: loadnef3 cannot read nef3 file '" << file << "' correctly." << std::endl;
    return 5;
  }
  stack_.push(N);
  return 0;
}

namespace {

// The surface's numbers of facets and vertices in a refusal, as the file numbers them.
Surface_check in_file_terms(Surface_check check, const Polyhedron_scan_OFF& reader) {
  if (check.defect == Surface_check::degenerate_facet || check.defect == Surface_check::non_planar_facet)
    check.first = reader.file_facet(check.first);
  if (check.defect == Surface_check::coincident_vertices) {
    const std::size_t a = reader.file_vertex(check.first), b = reader.file_vertex(check.second);
    check.first = std::min(a, b);
    check.second = std::max(a, b);
  }
  return check;
}

}  // namespace

// Reads a surface into a fresh Polyhedron_3 and pushes the solid it bounds. Every refusal, of the
// file or of a surface that would not bound a solid (not closed, a degenerate facet, two vertices
// at one point...), is reported as an unreadable file with one more line saying why; the
// construction's own narration stays out of it. Facets split into triangles are counted in one
// line.
int Command_interpreter::loadoff(const char*) {
  const char* file = parameter(0);
  std::ifstream in;
  if (!open_for_reading(in, file)) {
    err_ << "Error: loadoff cannot open file '" << file << "'." << std::endl;
    return 5;
  }
  Polyhedron_3 P;
  Polyhedron_scan_OFF reader(in, false);
  P.delegate(reader);
  if (in.fail() || in.bad()) {
    err_ << "Error: loadoff cannot read OFF file '" << file << "' correctly." << std::endl;
    err_ << "Error: loadoff file '" << file << "': " << reader.failure().describe() << std::endl;
    return 5;
  }
  if (const std::size_t split = reader.split_facets(); split > 0) {
    err_ << "Warning: loadoff file '" << file << "': " << split
         << (split == 1 ? " facet whose corners do not lie in one plane was"
                        : " facets whose corners do not lie in one plane were")
         << " split into triangles." << std::endl;
  }
  Nef_polyhedron_3 N;
  Surface_check check;
  std::ostream quiet(nullptr);
  if (!make_nef_from_surface(P, N, check, quiet)) {
    err_ << "Error: loadoff cannot read OFF file '" << file << "' correctly." << std::endl;
    err_ << "Error: loadoff file '" << file << "': " << in_file_terms(check, reader).describe() << std::endl;
    return 5;
  }
  stack_.push(N);
  return 0;
}

// Reads a binary or ASCII STL mesh and pushes the solid it bounds, with the checks of loadoff.
int Command_interpreter::loadstl(const char*) {
  const char* file = parameter(0);
  std::ifstream in(file, std::ios::binary);
  if (in.fail() || in.bad()) {
    err_ << "Error: loadstl cannot open file '" << file << "'." << std::endl;
    return 5;
  }
  Polyhedron_3 P;
  std::string why;
  if (!read_stl(in, P, why)) {
    err_ << "Error: loadstl cannot read STL file '" << file << "' correctly." << std::endl;
    err_ << "Error: loadstl file '" << file << "': " << why << std::endl;
    return 5;
  }
  Nef_polyhedron_3 N;
  Surface_check check;
  std::ostream quiet(nullptr);
  if (!make_nef_from_surface(P, N, check, quiet)) {
    err_ << "Error: loadstl cannot read STL file '" << file << "' correctly." << std::endl;
    err_ << "Error: loadstl file '" << file << "': " << check.describe() << std::endl;
    return 5;
  }
  stack_.push(N);
  return 0;
}

// Writes the boundary of the top as binary STL; the top stays on the stack. A top with parts of
// lower dimension is refused before any file is created.
int Command_interpreter::savestl(const char*) {
  const char* file = parameter(0);
  const Nef_polyhedron_3& top = stack_.top();
  if (has_lower_dimensional_parts(top.snc())) {
    err_ << "Error: savestl file '" << file
         << "': top has parts of lower dimension (isolated vertices, edges or facets); 'reg' removes them."
         << std::endl;
    return 6;
  }
  // Without facets the top is empty or all of space; all of space has no surface to write.
  if (top.number_of_halffacets() == 0 && top.number_of_volumes() > 0 && top.snc().volumes_begin()->mark) {
    err_ << "Error: savestl file '" << file << "': top cannot be written as a closed surface." << std::endl;
    return 6;
  }
  std::string bytes;
  const bool triangulated = stl_bytes(top.snc(), bytes);
  if (!triangulated) {
    err_ << "Error: savestl file '" << file << "': a facet of top cannot be cut into triangles." << std::endl;
    return 5;
  }
  std::ofstream out(file, std::ios::binary);
  if (out.fail() || out.bad()) {
    err_ << "Error: savestl cannot create file '" << file << "'." << std::endl;
    return 5;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail() || out.bad()) {
    err_ << "Error: savestl cannot write STL file '" << file << "' correctly." << std::endl;
    return 5;
  }
  return 0;
}

// Writes a simple top as a plain OFF file; the top stays on the stack. Nothing is created for a
// top that is not simple, nor for one that is not empty but has no facet to write (the whole
// space): its file would read back as the empty set. Success is claimed only once everything has
// reached the file.
int Command_interpreter::saveoff(const char*) {
  const char* file = parameter(0);
  const Nef_polyhedron_3& top = stack_.top();
  if (!top.is_simple_solid()) {
    err_ << "Error: saveoff file '" << file << "': top is not simple." << std::endl;
    return 6;
  }
  Polyhedron_3 P;
  top.to_polyhedral_surface(P);
  if (P.size_of_facets() == 0) {
    for (Volume_const_handle c : top.snc().volumes()) {
      if (!c->mark) continue;
      err_ << "Error: saveoff file '" << file << "': top cannot be written as a closed surface." << std::endl;
      return 6;
    }
  }
  std::ofstream out(file);
  if (out.fail() || out.bad()) {
    err_ << "Error: saveoff cannot create file '" << file << "'." << std::endl;
    return 5;
  }
  out << P;
  out.close();
  if (out.fail() || out.bad()) {
    err_ << "Error: saveoff cannot write OFF file '" << file << "' correctly." << std::endl;
    return 5;
  }
  return 0;
}

int Command_interpreter::simple(const char*) {
  out_ << (stack_.top().is_simple_solid() ? "Top of stack is simple." : "Top of stack is _not_ simple.")
       << std::endl;
  return 0;
}

// Writes the top in canonical form; the shared complex takes that form in place.
int Command_interpreter::dump(const char*) {
  write_nef3(out_, stack_.top().snc(), true);
  return 0;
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

// The exact volume of the top's marked part as a reduced fraction, with its nearest double for
// reading; the stack is unchanged.
int Command_interpreter::volume(const char*) {
  const Exact_volume v = exact_volume(stack_.top().snc());
  if (v.infinite) {
    out_ << "Volume of top = infinite" << std::endl;
    return 0;
  }
  out_ << "Volume of top = " << v.numerator.to_string() << "/" << v.denominator.to_string()
       << " (\u2248 " << Quotient(v.numerator, v.denominator).to_double() << ")" << std::endl;
  return 0;
}

int Command_interpreter::unary_operation(const char* command) {
  const std::string_view name(command);
  Nef_polyhedron_3 (*op)(const Nef_polyhedron_3&) = name == "compl" ? &complement
                                                   : name == "int"  ? &interior
                                                   : name == "clos" ? &closure
                                                   : name == "bnd"  ? &boundary
                                                                    : &regularization;
  // The copy keeps the operand alive after the pop; the operation leaves it unchanged.
  const Nef_polyhedron_3 operand = stack_.top();
  stack_.pop();
  stack_.push(op(operand));
  return 0;
}

// The result is computed from copies of the two top elements and checked for validity before the
// stack changes: a construction that cannot be completed, or would give an invalid complex, leaves
// the stack as it was.
int Command_interpreter::binary_operation(const char* command) {
  const std::string_view name(command);
  const Mark_selection bop = name == "inters" ? Mark_selection(AND())
                             : name == "union" ? Mark_selection(OR())
                             : name == "diff"  ? Mark_selection(DIFF())
                                               : Mark_selection(XOR());
  const Nef_polyhedron_3 first = stack_.nth(1);
  const Nef_polyhedron_3 second = stack_.nth(2);
  Nef_polyhedron_3 result;
  std::string failure;
  if (!VORM::binary_operation(first, second, bop, result, &failure)) {
    err_ << "Error: '" << command << "' cannot be completed: " << failure << "." << std::endl;
    return unhandled_configuration_status;
  }
  progress::stage("validity check");
  if (!result.is_valid()) {
    err_ << "Error: '" << command << "' cannot be completed: the result is not a valid complex." << std::endl;
    return unhandled_configuration_status;
  }
  stack_.pop();
  stack_.pop();
  stack_.push(result);
  return 0;
}

namespace {
Viewer_entry viewer_entry = nullptr;
}  // namespace

void set_viewer_entry(Viewer_entry entry) { viewer_entry = entry; }

// A build without the viewer keeps the not-available error.
int Command_interpreter::vis(const char* command) {
  if (viewer_entry == nullptr) return not_available_yet(command);
  return viewer_entry(stack_.top(), err_);
}

int Command_interpreter::not_available_yet(const char* command) {
  err_ << "Error: command '" << command << "' is not available yet." << std::endl;
  return not_available_status;
}

int run_commands(int count, char** words) {
  // The interpreter of the program's run is never destroyed: the process ends right after it,
  // and freeing a large stack item by item would cost as much as a good part of loading it. The
  // pointer keeps it reachable until then. A later call (none in the program) replaces it.
  static Command_interpreter* interpreter = nullptr;
  delete interpreter;
  interpreter = new Command_interpreter;
  return interpreter->run(count, words);
}

}  // namespace VORM
