// Seeded random solids on the integer grid 0..4, where coplanar facets, shared edges and touching
// vertices are the rule: unions of axis-parallel boxes and of tetrahedra, combined pairwise with
// all four operations. Every result must be valid and satisfy the exact volume identities; simple
// results with integer vertices must come back unchanged from OFF text (up to regularization,
// since a difference lacks part of its boundary), and so must every result with integer vertices
// from binary STL, where facets with holes are triangulated, as long as its boundary is a
// 2-manifold (an STL reader joins triangles only along edges of two).

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Binary_fixtures.h"
#include "boolean/Unary_operations.h"
#include "io/Nef3_writer.h"
#include "surface/OFF_surface_writer.h"
#include "surface/STL_reader.h"
#include "surface/STL_writer.h"
#include "support/Mesh_solids.h"

namespace VORM {
namespace {

using namespace boolean_test;

std::string canonical(const Nef_polyhedron_3& N) {
  SNC_structure copy(N.snc());
  std::ostringstream out;
  write_nef3(out, copy, true);
  return out.str();
}

bool integer_vertices(const Nef_polyhedron_3& N) {
  for (Vertex_const_handle v : N.snc().vertices())
    for (const Gmpz* c : {&v->point.hx(), &v->point.hy(), &v->point.hz()})
      if (!(*c % v->point.hw()).is_zero()) return false;
  return true;
}

class Random_solids {
 public:
  explicit Random_solids(unsigned seed) : rng_(seed) {}

  // A union of one to three boxes or tetrahedra.
  Nef_polyhedron_3 next() {
    Nef_polyhedron_3 r = primitive();
    for (int k = std::uniform_int_distribution<int>(0, 2)(rng_); k > 0; --k)
      r = apply(r, primitive(), Mark_selection(OR()));
    return r;
  }

 private:
  int coordinate() { return std::uniform_int_distribution<int>(0, 4)(rng_); }

  Nef_polyhedron_3 primitive() {
    if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) {
      Coordinates lo, hi;
      for (int k = 0; k < 3; ++k) {
        int a = coordinate(), b = coordinate();
        while (a == b) b = coordinate();
        lo[k] = std::min(a, b);
        hi[k] = std::max(a, b);
      }
      return box(lo, hi);
    }
    for (;;) {
      std::vector<Coordinates> p(4);
      for (Coordinates& c : p) c = {coordinate(), coordinate(), coordinate()};
      if (orientation(p) != 0) return tetrahedron(p);
    }
  }

  std::mt19937 rng_;
};

TEST(BinaryRandom, UnionsOfBoxesAndTetrahedraOnASmallGrid) {
  Random_solids solids(20261220);
  int round_trips = 0, stl_round_trips = 0, stl_beyond_off = 0;
  for (int round = 0; round < 45; ++round) {
    const Nef_polyhedron_3 A = solids.next(), B = solids.next();
    SCOPED_TRACE("round " + std::to_string(round));
    const Nef_polyhedron_3 i = apply(A, B, Mark_selection(AND()));
    const Nef_polyhedron_3 u = apply(A, B, Mark_selection(OR()));
    const Nef_polyhedron_3 d = apply(A, B, Mark_selection(DIFF()));
    const Nef_polyhedron_3 x = apply(A, B, Mark_selection(XOR()));
    const Fraction a = volume(A), b = volume(B), vi = volume(i), vu = volume(u), vd = volume(d), vx = volume(x);
    EXPECT_EQ(vu + vi, a + b) << "vol(A ∪ B) + vol(A ∩ B) = vol A + vol B";
    EXPECT_EQ(vx, vu - vi) << "vol(A △ B) = vol(A ∪ B) − vol(A ∩ B)";
    EXPECT_EQ(vd, a - vi) << "vol(A − B) = vol A − vol(A ∩ B)";
    for (const Nef_polyhedron_3* r : {&i, &u, &d, &x}) {
      const Nef_polyhedron_3 closed = regularization(*r);
      if (integer_vertices(closed) && !has_lower_dimensional_parts(closed.snc()) &&
          closed.number_of_halffacets() > 0) {
        std::string bytes;
        ASSERT_TRUE(stl_bytes(closed.snc(), bytes));
        std::stringstream stl(bytes);
        Polyhedron_3 Q;
        std::string why;
        if (read_stl(stl, Q, why)) {
          EXPECT_EQ(canonical(Nef_polyhedron_3(Q)), canonical(closed));
          ++stl_round_trips;
          stl_beyond_off += !r->is_simple_solid();
        }
      }
      if (!r->is_simple_solid() || !integer_vertices(*r)) continue;
      Polyhedron_3 P;
      r->to_polyhedral_surface(P);
      if (P.size_of_facets() == 0) continue;  // empty, or no closed surface describes it: saveoff refuses
      std::stringstream off;
      off << P;
      Polyhedron_3 Q;
      off >> Q;
      EXPECT_EQ(canonical(Nef_polyhedron_3(Q)), canonical(regularization(*r)));
      ++round_trips;
    }
  }
  EXPECT_GT(round_trips, 0);
  EXPECT_GT(stl_beyond_off, 0) << "no result that OFF cannot hold went through STL";
  EXPECT_GE(stl_round_trips, round_trips);
}

}  // namespace
}  // namespace VORM
