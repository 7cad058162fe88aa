// volume: the exact volume of the top as a reduced fraction with its decimal value; the stack is
// left as it was.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Process_run.h"
#include "kernel/Gmpz.h"

namespace {

std::string example(const std::string& name) {
  std::string path(POLYSTACK_SOURCE_DIR);
  path += "/examples/";
  path += name;
  return path;
}

TEST(Volume_command, PrintsTheExactVolumeOfTheTop) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"ring with a hole through it", {"loadoff", example("square_ring.off"), "volume"},
       "Volume of top = 8/1 (\u2248 8)\n"},
      {"scaled tetrahedron", {"loadoff", example("tetrahedron.off"), "scale", "1", "3", "volume"},
       "Volume of top = 1/162 (\u2248 0.00617284)\n"},
      {"complement", {"loadoff", example("cube_with_cavity.off"), "compl", "volume"},
       "Volume of top = infinite\n"},
      {"boundary", {"loadoff", example("cube.off"), "bnd", "volume"}, "Volume of top = 0/1 (\u2248 0)\n"},
      // The top is only read: the element below is untouched, the top still the same solid.
      {"stack unchanged",
       {"loadoff", example("cube.off"), "loadoff", example("l_prism.off"), "volume", "pop", "volume", "size"},
       "Volume of top = 3/1 (\u2248 3)\nVolume of top = 1/1 (\u2248 1)\n"
       "Size of stack = 1\nTop: Number of vertices = 8\nTop: Number of edges    = 12\n"
       "Top: Number of facets   = 6\nTop: Number of volumes  = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const polystack_test::Process_result r = polystack_test::run_polystack(c.args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  const polystack_test::Process_result empty = polystack_test::run_polystack({"volume"});
  EXPECT_EQ(empty.exit_status, 2);
  EXPECT_EQ(empty.err, "Error: 'volume' on empty stack.\n");
}


// The exact value p/q of a volume line.
struct Fraction {
  VORM::Gmpz p, q;
};
Fraction volume_of(const std::string& line) {
  const std::string head = "Volume of top = ";
  EXPECT_EQ(line.rfind(head, 0), 0u) << line;
  const std::size_t slash = line.find('/'), space = line.find(' ', head.size());
  Fraction f;
  EXPECT_TRUE(VORM::Gmpz::from_string(line.substr(head.size(), slash - head.size()), f.p)) << line;
  EXPECT_TRUE(VORM::Gmpz::from_string(line.substr(slash + 1, space - slash - 1), f.q)) << line;
  return f;
}

// vol(A ∪ B) + vol(A ∩ B) = vol A + vol B, exactly, for overlapping solids with fractional and
// homogeneous coordinates, one of them with a cavity.
TEST(Volume_command, UnionAndIntersectionAddUpToTheOperands) {
  const std::vector<std::string> a = {"loadoff", example("cube_with_cavity.off"), "scale", "2", "3"};
  const std::vector<std::string> b = {"loadoff", example("l_prism.off"), "trans", "1", "1", "1", "2"};
  std::vector<std::string> words = a;
  words.insert(words.end(), b.begin(), b.end());
  // A B -> A B A B -> A B (A∪B) -> A B -> (A∩B) ... then A and B alone.
  for (const char* w : {"dupn", "2", "dupn", "2", "union", "volume", "pop", "inters", "volume", "pop"}) words.push_back(w);
  const polystack_test::Process_result probe = polystack_test::run_polystack(words);
  ASSERT_EQ(probe.exit_status, 0) << probe.err;
  words = a;
  words.push_back("volume");
  words.insert(words.end(), b.begin(), b.end());
  words.push_back("volume");
  const polystack_test::Process_result alone = polystack_test::run_polystack(words);
  std::istringstream ops(probe.out), ends(alone.out);
  std::string l1, l2, l3, l4;
  std::getline(ops, l1);
  std::getline(ops, l2);
  std::getline(ends, l3);
  std::getline(ends, l4);
  const Fraction u = volume_of(l1), i = volume_of(l2), va = volume_of(l3), vb = volume_of(l4);
  EXPECT_EQ(u.p * i.q * va.q * vb.q + i.p * u.q * va.q * vb.q, (va.p * vb.q + vb.p * va.q) * u.q * i.q)
      << l1 << "\n" << l2 << "\n" << l3 << "\n" << l4;
  EXPECT_NE(i.p, VORM::Gmpz(0)) << "the operands do not overlap: the identity says nothing";
}

}  // namespace
