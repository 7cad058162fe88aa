/*
 * Holds the command summary as one compile-time string and hands it out in two ways: as a view for
 * callers that want the text itself, and written to a stream for callers that want it shown. Both
 * read the same constant, so the two can't drift apart.
 */
#include "tool/Usage.h"

namespace VORM {

namespace {

// Adjacent literals join into one string, so each line needs its own \n or it runs into the next.
// The operand order given here matters to users: the top is the first argument, so with B pushed
// after A, diff gives B minus A. Positions count from 1, so dupn 1 names the top. Homogeneous
// operands are divided by the last one: scale 3 2 means a factor of 1.5, and trans 2 4 6 2 moves
// by (1, 2, 3).
constexpr std::string_view usage =
    "Usage: polystack [<Options>] <Command> [<Command> ...]\n"
    "Options:\n"
    "    -h/-help    this message\n"
    "Command: all commands work on the top of a stack of Nef polyhedra:\n"
    "    h/help/?               this message\n"
    "    pop                    removes top from stack.\n"
    "    dup                    duplicates top of stack.\n"
    "    dupn <n>               duplicates <n>-th element (top = 1st element).\n"
    "    swap                   swaps top two elements on stack.\n"
    "    swapn <n>              swaps <n>-th element with top (top = 1st element).\n"
    "    clear                  clears stack\n"
    "    size                   prints stack and top polyhedron size to stdout.\n"
    "    bytes                  prints the number of bytes used by top.\n"
    "    simple                 tests if top is convertible to Polyhedron_2.\n"
    "    valid                  tests if the data structure of top is valid.\n"
    "    plane <a> <b> <c> <d>  creates a halfspace bounded by the plane ax+by+cz+d=0.\n"
    "    loadnef3 <filename>    loads nef3 file and pushes it on stack.\n"
    "    loadoff <filename>     loads file in OFF format and pushes it on stack.\n"
    "    saveoff <filename>     saves top in OFF format if top is simple.\n"
    "    dump                   dump Ascii description of top to stderr.\n"
    "    vis                    visualize it in OpenGL if available\n"
    "The following commands take their arguments from the stack, where the\n"
    "top of the stack is the first argument. They remove those arguments from\n"
    "the stack and push the result onto the stack.\n"
    "    trans <x> <y> <z> <w>  translate top with homogeneous vector (x,y,z,w).\n"
    "    scale <s> <w>          scale top with rational scale factor (s/w).\n"
    "    rotx <double>          rotate (approx) <double> degrees around x-axis.\n"
    "    roty <double>          rotate (approx) <double> degrees around y-axis.\n"
    "    rotz <double>          rotate (approx) <double> degrees around z-axis.\n"
    "    inters                 intersection of two polyhedra.\n"
    "    union                  union of two polyhedra.\n"
    "    diff                   top polyhedron minus the second polyhedron.\n"
    "    symdiff                symmetric difference of two polyhedra.\n"
    "    compl                  complement of top polyhedron.\n"
    "    int                    interior of top polyhedron.\n"
    "    clos                   closure of top polyhedron.\n"
    "    bnd                    boundary of top polyhedron.\n"
    "    reg                    regularization of top polyhedron.\n"
    "    volume                 prints the exact volume of top.\n"
    "    loadstl <filename>     loads file in STL format and pushes it on stack.\n"
    "    savestl <filename>     saves boundary of top in binary STL format.\n";

}  // namespace

// The view refers to a string literal, which lives as long as the process, so callers may keep it
// and have nothing to free.
std::string_view usage_text() { return usage; }

void print_usage(std::ostream& out) {
  // The text already ends in \n, so the one from std::endl makes the empty line.
  out << usage << std::endl;
}

}  // namespace VORM
