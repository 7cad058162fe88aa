// inters, union, diff and symdiff through the executable: exact results on small solids placed
// to share faces, edges and vertices, on nef3 fixtures with lower-dimensional parts, and on the
// empty and the complete polyhedron; laws that must hold between results, compared as canonical
// dump text; saveoff of the results.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Dump_text.h"
#include "Process_run.h"
#include "Scratch_directory.h"
#include "support/Mesh_solids.h"

namespace {

using namespace polystack_test;
using Words = std::vector<std::string>;

Words join(std::initializer_list<Words> parts) {
  Words w;
  for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}

Words load(const std::string& name) {
  return {"loadnef3", std::string(POLYSTACK_FIXTURE_DIR) + "/" + name + ".nef3"};
}
// The unit cube [0,1]^3 moved by (x, y, z) / w.
Words cube_at(int x, int y, int z, int w = 1) {
  return join({load("unit_cube"), {"trans", std::to_string(x), std::to_string(y), std::to_string(z), std::to_string(w)}});
}
const Words unit = load("unit_cube");
const Words empty_set = {"plane", "0", "0", "1", "0"};
const Words everything = {"plane", "0", "0", "1", "0", "compl"};

const std::string valid_line = "Top of stack is valid.\n";
const std::string no_plane_constructor = "Constructor not available for this Kernel\n";

std::string expected_err(const Words& words) {
  std::string err;
  for (const std::string& w : words)
    if (w == "plane") err += no_plane_constructor;
  return err;
}

// Runs the words followed by `dump`, expecting success; returns the dump.
std::string dump_of(const Words& words) {
  const Process_result r = run_polystack(join({words, {"dump"}}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, expected_err(words));
  return r.out;
}

// Every volume mark of a dump, the outer volume's first, the others sorted.
std::string volume_marks(const std::string& dump) {
  std::string m = marks_of(dump)[volumes];
  if (!m.empty()) std::sort(m.begin() + 1, m.end());
  return m;
}

struct Case {
  std::string name;
  Words words;  // leaves the result on top
  int vertices, edges, facets, volumes;
  std::string volume_marks;  // outer volume first, the others sorted
};

std::vector<Case> cases() {
  const Words half = cube_at(1, 1, 1, 2);  // overlaps the unit cube in [1/2, 1]^3
  return {
      // General position: every new vertex is an edge crossing a facet.
      {"OverlappingInters", join({unit, half, {"inters"}}), 8, 12, 6, 2, "01"},
      {"OverlappingUnion", join({unit, half, {"union"}}), 20, 30, 12, 2, "01"},
      {"OverlappingDiffTopMinusSecond", join({unit, half, {"diff"}}), 14, 21, 9, 2, "01"},
      {"OverlappingDiffOtherOrder", join({half, unit, {"diff"}}), 14, 21, 9, 2, "01"},
      {"OverlappingSymdiff", join({unit, half, {"symdiff"}}), 22, 36, 18, 4, "0011"},
      // Sharing a face: the union is one box, the face separates the two cells of the symdiff.
      {"FaceUnion", join({unit, cube_at(1, 0, 0), {"union"}}), 8, 12, 6, 2, "01"},
      {"FaceInters", join({unit, cube_at(1, 0, 0), {"inters"}}), 4, 4, 1, 1, "0"},
      {"FaceDiff", join({unit, cube_at(1, 0, 0), {"diff"}}), 8, 12, 6, 2, "01"},
      {"FaceSymdiff", join({unit, cube_at(1, 0, 0), {"symdiff"}}), 12, 20, 11, 3, "011"},
      // Sharing an edge, or a vertex: two cells joined by a lower-dimensional part.
      {"EdgeUnion", join({unit, cube_at(1, 1, 0), {"union"}}), 14, 23, 12, 3, "011"},
      {"EdgeInters", join({unit, cube_at(1, 1, 0), {"inters"}}), 2, 1, 0, 1, "0"},
      {"EdgeDiff", join({unit, cube_at(1, 1, 0), {"diff"}}), 8, 12, 6, 2, "01"},
      {"EdgeSymdiff", join({unit, cube_at(1, 1, 0), {"symdiff"}}), 14, 23, 12, 3, "011"},
      {"VertexUnion", join({unit, cube_at(1, 1, 1), {"union"}}), 15, 24, 12, 3, "011"},
      {"VertexInters", join({unit, cube_at(1, 1, 1), {"inters"}}), 1, 0, 0, 1, "0"},
      {"VertexSymdiff", join({unit, cube_at(1, 1, 1), {"symdiff"}}), 15, 24, 12, 3, "011"},
      // Identical cubes.
      {"IdenticalInters", join({unit, unit, {"inters"}}), 8, 12, 6, 2, "01"},
      {"IdenticalUnion", join({unit, unit, {"union"}}), 8, 12, 6, 2, "01"},
      {"IdenticalDiff", join({unit, unit, {"diff"}}), 0, 0, 0, 1, "0"},
      {"IdenticalSymdiff", join({unit, unit, {"symdiff"}}), 0, 0, 0, 1, "0"},
      // A cube inside [0,2]^3 touching its bottom face: the difference is a pocket, the bottom
      // face holding the pocket's opening as a hole.
      {"InsideUnion", join({unit, {"scale", "2", "1"}, cube_at(1, 1, 0, 2), {"union"}}), 8, 12, 6, 2, "01"},
      {"InsideInters", join({unit, {"scale", "2", "1"}, cube_at(1, 1, 0, 2), {"inters"}}), 8, 12, 6, 2, "01"},
      {"InsideBigMinusSmall", join({cube_at(1, 1, 0, 2), unit, {"scale", "2", "1", "diff"}}), 16, 24, 11, 2, "01"},
      {"InsideSmallMinusBig", join({unit, {"scale", "2", "1"}, cube_at(1, 1, 0, 2), {"diff"}}), 0, 0, 0, 1, "0"},
      {"InsideSymdiff", join({unit, {"scale", "2", "1"}, cube_at(1, 1, 0, 2), {"symdiff"}}), 16, 24, 11, 2, "01"},
      // The cavity [1,2]^3 of a cube [0,3]^3 filled, and its wall as the intersection.
      {"CavityFilled", join({load("cube_with_cavity"), cube_at(1, 1, 1), {"union"}}), 8, 12, 6, 2, "01"},
      {"CavityWall", join({load("cube_with_cavity"), cube_at(1, 1, 1), {"inters"}}), 8, 12, 6, 2, "00"},
      // Lower-dimensional parts of nef3 operands.
      {"IsolatedPartsUnionCube", join({load("cube_isolated_vertex_and_edge"), unit, {"union"}}), 11, 13, 6, 2, "01"},
      {"IsolatedPartsIntersCube", join({load("cube_isolated_vertex_and_edge"), unit, {"inters"}}), 8, 12, 6, 2, "01"},
      {"DanglingEdgeMinusCube", join({unit, load("cube_with_dangling_edge"), {"diff"}}), 2, 1, 0, 1, "0"},
      {"DanglingFacetMinusCube", join({unit, load("cube_with_dangling_facet"), {"diff"}}), 3, 3, 1, 1, "0"},
      {"DanglingFacetSymdiffItself", join({load("cube_with_dangling_facet"), load("cube_with_dangling_facet"), {"symdiff"}}),
       0, 0, 0, 1, "0"},
      // An edge from (2,2,-1) to (2,2,2) and a point (3,2,1) taken out of [0,4]^3: the edge left
      // hangs from the bottom facet, and looking from the point towards -x meets the edge, whose
      // shell is the cube's inner boundary; the point must stay in the cube's volume.
      {"CubeMinusHangingEdgeAndPoint", join({load("edge_and_point"), unit, {"scale", "4", "1", "diff"}}), 11, 13, 6, 2, "01"},
      {"CubeSymdiffHangingEdgeAndPoint", join({load("edge_and_point"), unit, {"scale", "4", "1", "symdiff"}}), 12, 14, 6, 2, "01"},
      {"OpenCubeUnionItsBoundary", join({load("open_unit_cube"), unit, {"bnd", "union"}}), 8, 12, 6, 2, "01"},
      // Half-spaces from `plane` are empty with this kernel; the empty and the complete set.
      {"PlaneUnionCube", join({{"plane", "1", "0", "0", "0"}, unit, {"union"}}), 8, 12, 6, 2, "01"},
      {"PlaneIntersCube", join({{"plane", "1", "0", "0", "0"}, unit, {"inters"}}), 0, 0, 0, 1, "0"},
      {"CubeMinusEmpty", join({empty_set, unit, {"diff"}}), 8, 12, 6, 2, "01"},
      {"EverythingIntersCube", join({everything, unit, {"inters"}}), 8, 12, 6, 2, "01"},
      {"EverythingMinusCube", join({unit, everything, {"diff"}}), 8, 12, 6, 2, "10"},
      {"EverythingUnionCube", join({everything, unit, {"union"}}), 0, 0, 0, 1, "1"},
      {"CubeUnionItsComplement", join({unit, unit, {"compl", "union"}}), 0, 0, 0, 1, "1"},
      {"ComplementMinusEmpty", join({empty_set, unit, {"compl", "diff"}}), 8, 12, 6, 2, "10"},
      {"EverythingMinusEmpty", join({empty_set, everything, {"diff"}}), 0, 0, 0, 1, "1"},
      {"EmptySymdiffEverything", join({empty_set, everything, {"symdiff"}}), 0, 0, 0, 1, "1"},
  };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Binary_command : public testing::TestWithParam<Case> {};

TEST_P(Binary_command, ExactResult) {
  const Case& c = GetParam();
  const Words words = join({c.words, {"valid", "0", "0", "size", "dump"}});
  const Process_result r = run_polystack(words);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, expected_err(words));
  const std::string head = valid_line + size_report(1, c.vertices, c.edges, c.facets, c.volumes);
  ASSERT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_EQ(volume_marks(r.out.substr(head.size())), c.volume_marks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Binary_command, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The stack: a binary command replaces the top two elements by the result; a failing one (here:
// too few elements) changes nothing.
TEST(Binary_commands, ConsumeTwoElementsAndPushOne) {
  const Process_result r = run_polystack(join({unit, unit, unit, {"union", "size", "pop", "size", "inters"}}));
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, size_report(2, 8, 12, 6, 2) + size_report(1, 8, 12, 6, 2));
  EXPECT_EQ(r.err, "Error: 'inters': less than 2 elements on stack.\n");
}

// Pairs of operands for the laws, as the words that push A and then B.
struct Operands {
  std::string name;
  Words a, b;
};

std::vector<Operands> operand_pairs() {
  return {
      {"overlapping cubes", unit, cube_at(1, 1, 1, 2)},
      {"cubes sharing a face", unit, cube_at(1, 0, 0)},
      {"cubes sharing an edge", cube_at(1, 1, 0), unit},
      {"dangling facet and a crossing cube", load("cube_with_dangling_facet"), cube_at(3, 3, 1, 2)},
      {"cavity and a cube through its wall", load("cube_with_cavity"), cube_at(3, 3, 3, 2)},
      {"isolated parts and the open cube", load("cube_isolated_vertex_and_edge"), load("open_unit_cube")},
  };
}

TEST(Binary_commands, Laws) {
  for (const Operands& o : operand_pairs()) {
    SCOPED_TRACE(o.name);
    const Words &A = o.a, &B = o.b;
    // X Y op is Y op X: the top is the first operand.
    for (const char* op : {"inters", "union", "symdiff"})
      EXPECT_EQ(dump_of(join({A, B, {op}})), dump_of(join({B, A, {op}}))) << op << " commutes";
    const std::string a = dump_of(A);
    EXPECT_EQ(dump_of(join({A, A, {"inters"}})), a);
    EXPECT_EQ(dump_of(join({A, A, {"union"}})), a);
    EXPECT_EQ(dump_of(join({A, A, {"diff"}})), dump_of(empty_set));
    EXPECT_EQ(dump_of(join({A, A, {"symdiff"}})), dump_of(empty_set));
    // (A ∩ B) ∪ (A − B) = A; A − B = A ∩ compl B; compl(A ∪ B) = compl A ∩ compl B.
    const Words a_minus_b = join({B, A, {"diff"}});
    EXPECT_EQ(dump_of(join({A, B, {"inters"}, a_minus_b, {"union"}})), a);
    EXPECT_EQ(dump_of(a_minus_b), dump_of(join({B, {"compl"}, A, {"inters"}})));
    EXPECT_EQ(dump_of(join({A, B, {"union", "compl"}})), dump_of(join({A, {"compl"}, B, {"compl", "inters"}})));
    // A △ B = (A − B) ∪ (B − A).
    EXPECT_EQ(dump_of(join({A, B, {"symdiff"}})), dump_of(join({a_minus_b, A, B, {"diff", "union"}})));
    // X ∪ compl X is all of space.
    EXPECT_EQ(dump_of(join({A, A, {"compl", "union"}})), dump_of(everything));
    // int X ∪ bnd X = clos X; clos X − int X = bnd X.
    EXPECT_EQ(dump_of(join({A, {"int"}, A, {"bnd", "union"}})), dump_of(join({A, {"clos"}})));
    EXPECT_EQ(dump_of(join({A, {"int"}, A, {"clos", "diff"}})), dump_of(join({A, {"bnd"}})));
  }
}

// T(A) op T(B) = T(A op B) for a translation and for rotations (exact rational ones).
TEST(Binary_commands, OperationsCommuteWithTransformations) {
  const std::vector<Words> transformations = {{"trans", "3", "-2", "5", "4"}, {"rotz", "90"}, {"rotx", "30"}};
  const Operands pairs[] = {operand_pairs()[0], operand_pairs()[1], operand_pairs()[3]};
  for (const Operands& o : pairs) {
    for (const Words& T : transformations) {
      SCOPED_TRACE(o.name + ", " + T[0]);
      for (const char* op : {"inters", "union", "diff", "symdiff"})
        EXPECT_EQ(dump_of(join({o.a, T, o.b, T, {op}})), dump_of(join({o.a, o.b, {op}, T}))) << op;
    }
  }
}

// A triangulated sphere of 320 triangles, written into dir.
std::string ball_file(Scratch_directory& dir) {
  const std::string ball = dir.file("ball.off");
  std::ofstream out(ball);
  out << VORM::test_support::off_text(VORM::test_support::geodesic_sphere(2, 1000, {0, 0, 0}));
  return ball;
}
// The sphere of `ball` moved and turned by an inexact angle.
Words turned(const std::string& ball) { return {"loadoff", ball, "trans", "700", "300", "100", "1", "roty", "30"}; }

// The same command line gives the same bytes every time: on lower-dimensional parts, and on two
// triangulated spheres, one turned by an inexact angle, whose result has hundreds of vertices made
// by crossings (each run lays out its items at other addresses).
TEST(Binary_commands, DumpIsDeterministic) {
  Scratch_directory dir;
  const std::string ball = ball_file(dir);
  const Words turned_ball = turned(ball);
  for (const Words& words :
       {join({load("cube_with_dangling_facet"), cube_at(3, 3, 1, 2), {"rotx", "30", "symdiff"}}),
        join({turned_ball, {"loadoff", ball, "symdiff"}}), join({turned_ball, {"loadoff", ball, "union"}})}) {
    const std::string first = dump_of(words);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(dump_of(words), first);
  }
}

// The dump does not depend on the number of threads: one thread, and four (more chunks of local
// pictures, crossing tests, leaves of the loaded surfaces' crossing checks and plane groups of
// the facet construction than threads; the results' planes hold several cycles, the loaded
// sphere's one each).
TEST(Binary_commands, DumpIsTheSameOnOneAndOnFourThreads) {
  Scratch_directory dir;
  const std::string ball = ball_file(dir);
  const Words turned_ball = turned(ball);
  auto dump_on = [](const Words& words, const std::string& threads) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("POLYSTACK_THREADS=", 0) != 0) env.push_back(*e);
    env.push_back("POLYSTACK_THREADS=" + threads);
    const Process_result r = run_process(POLYSTACK_EXE, join({words, {"dump"}}), std::chrono::seconds(60), &env);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r.out;
  };
  for (const Words& words :
       {Words{"loadoff", ball}, join({turned_ball, {"loadoff", ball, "symdiff"}}),
        join({turned_ball, {"loadoff", ball, "diff"}}),
        join({load("cube_with_dangling_facet"), cube_at(3, 3, 1, 2), {"rotx", "30", "union"}})}) {
    const std::string one = dump_on(words, "1");
    EXPECT_GT(one.size(), 1000u);
    EXPECT_EQ(dump_on(words, "4"), one);
  }
}

// Simple results are written as closed surfaces that load back as the same solid, up to
// regularization (OFF coordinates are read back as integers, so these results have integer
// vertices); the union of two cubes
// sharing only an edge is not simple.
TEST(Binary_commands, SaveoffOfResults) {
  Scratch_directory dir;
  const std::string file = dir.file("result.off");
  const Words big = join({unit, {"scale", "2", "1"}});
  const Words shifted = join({big, {"trans", "1", "1", "1", "1"}});
  for (const Words& result : {join({big, shifted, {"union"}}), join({big, shifted, {"diff"}}),
                              join({unit, big, {"diff"}}), join({big, shifted, {"inters"}})}) {
    // A difference lacks the boundary it shares with the subtrahend; the surface bounds its
    // regularization.
    const Process_result saved = run_polystack(join({result, {"saveoff", file, "reg", "dump"}}));
    ASSERT_EQ(saved.exit_status, 0) << saved.err;
    EXPECT_EQ(dump_of({"loadoff", file}), saved.out);
  }
  const Process_result r = run_polystack(join({unit, cube_at(1, 1, 0), {"union", "saveoff", file}}));
  EXPECT_EQ(r.exit_status, 6);
  EXPECT_EQ(r.err, "Error: saveoff file '" + file + "': top is not simple.\n");
}

}  // namespace
