// The binary operations on two small solids decoded from the input.
//
// Each solid is the union of one to three primitives -- axis-parallel boxes and tetrahedra with
// integer corners in 0..4, so that shared facets, edges and vertices are the common case -- then
// optionally complemented and turned by a quarter turn about a coordinate axis. All four
// operations run on the pair; every result must be valid and read back from its dump, the volumes
// must satisfy vol(A u B) + vol(A n B) = vol A + vol B and vol(A - B) + vol(A n B) = vol A exactly
// (where they are finite), and A u B and B u A must dump identically.
//
// Input bytes, read in order (a missing byte reads as 0), per solid: one control byte (bits 0-1:
// one to three primitives; bit 2: complement; bits 3-4: no turn, or a quarter turn about x, y or
// z), then per primitive one kind byte (bit 0: box or tetrahedron) and its corners, one byte per
// coordinate taken modulo 5 (six for a box: two opposite corners; twelve for a tetrahedron).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "boolean/Unary_operations.h"
#include "construction/Nef_from_surface.h"
#include "fuzz/Fuzz_checks.h"
#include "kernel/Aff_transformation_3.h"
#include "snc/SNC_transform.h"
#include "snc/SNC_volume.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_scan_OFF.h"

namespace VORM::fuzz {
namespace {

using Corner = std::array<int, 3>;

class Byte_source {
 public:
  Byte_source(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned next() { return at_ < size_ ? data_[at_++] : 0u; }
  int coordinate() { return int(next() % 5); }
  Corner corner() {
    const int x = coordinate(), y = coordinate();
    return {x, y, coordinate()};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The solid bounded by an OFF surface given as text.
Nef_polyhedron_3 solid_from_off(const std::string& off) {
  std::istringstream in(off);
  Polyhedron_3 P;
  in >> P;
  require(!in.fail(), "a primitive's surface is refused by the OFF reader");
  Nef_polyhedron_3 N;
  Surface_check check;
  std::ostringstream diagnostics;
  require(make_nef_from_surface(P, N, check, diagnostics), "a primitive's surface bounds no solid");
  return N;
}

void write_corner(std::ostringstream& off, const Corner& c) {
  off << c[0] << ' ' << c[1] << ' ' << c[2] << '\n';
}

// The box between two corners; a side of length 0 becomes 1.
Nef_polyhedron_3 box(Corner a, Corner b) {
  for (int i = 0; i < 3; ++i) {
    if (a[i] > b[i]) std::swap(a[i], b[i]);
    if (a[i] == b[i]) {
      if (b[i] < 4)
        ++b[i];
      else
        --a[i];
    }
  }
  std::ostringstream off;
  off << "OFF\n8 6 0\n";
  // Corner 4x + 2y + z takes b's coordinate where the bit is set.
  for (int k = 0; k < 8; ++k) write_corner(off, {k & 4 ? b[0] : a[0], k & 2 ? b[1] : a[1], k & 1 ? b[2] : a[2]});
  off << "4 0 1 3 2\n4 4 6 7 5\n4 0 4 5 1\n4 2 3 7 6\n4 0 2 6 4\n4 1 5 7 3\n";
  return solid_from_off(off.str());
}

long determinant(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
  const long u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const long v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const long w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
         u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// The tetrahedron of four corners; a flat one gives nothing.
bool tetrahedron(Corner a, Corner b, Corner c, Corner d, Nef_polyhedron_3& N) {
  const long det = determinant(a, b, c, d);
  if (det == 0) return false;
  if (det < 0) std::swap(b, c);
  std::ostringstream off;
  off << "OFF\n4 4 0\n";
  for (const Corner& x : {a, b, c, d}) write_corner(off, x);
  // With d on the positive side of (b - a) x (c - a), these faces turn counter-clockwise
  // seen from outside.
  off << "3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
  N = solid_from_off(off.str());
  return true;
}

// A quarter turn about axis 0 (x), 1 (y) or 2 (z), exact.
Aff_transformation_3 quarter_turn(int axis) {
  const Gmpz o(0), l(1), m(-1);
  return axis == 0   ? Aff_transformation_3(l, o, o, o, o, m, o, l, o, l)
         : axis == 1 ? Aff_transformation_3(o, o, l, o, l, o, m, o, o, l)
                     : Aff_transformation_3(o, m, o, l, o, o, o, o, l, l);
}

Nef_polyhedron_3 decode_solid(Byte_source& in) {
  const unsigned control = in.next();
  const int primitives = 1 + int((control & 3) % 3);
  Nef_polyhedron_3 solid(0);  // the empty polyhedron, until the first primitive
  bool empty = true;
  for (int i = 0; i < primitives; ++i) {
    Nef_polyhedron_3 p;
    if (in.next() % 2 == 0) {
      const Corner a = in.corner();
      p = box(a, in.corner());
    } else {
      const Corner a = in.corner(), b = in.corner(), c = in.corner();
      if (!tetrahedron(a, b, c, in.corner(), p)) continue;
    }
    solid = empty ? p : solid.join(p);
    empty = false;
    require(solid.is_valid(false, 0), "a union of primitives is not valid");
  }
  if (control & 4) solid = complement(solid);
  if (const unsigned turn = (control >> 3) % 4; turn != 0) transform(solid, quarter_turn(int(turn) - 1));
  return solid;
}

// Volumes as exact fractions; `infinite` for an unbounded point set.
struct Volume_value {
  bool infinite;
  Gmpz numerator, denominator;
};

Volume_value volume_of(const Nef_polyhedron_3& N) {
  const Exact_volume v = exact_volume(N.snc());
  return {v.infinite, v.numerator, v.denominator};
}

// a + b == c + d for finite volumes.
bool sums_equal(const Volume_value& a, const Volume_value& b, const Volume_value& c,
                const Volume_value& d) {
  const Gmpz left = (a.numerator * b.denominator + b.numerator * a.denominator) * (c.denominator * d.denominator);
  const Gmpz right = (c.numerator * d.denominator + d.numerator * c.denominator) * (a.denominator * b.denominator);
  return left == right;
}

void check_pair(const Nef_polyhedron_3& A, const Nef_polyhedron_3& B) {
  Nef_polyhedron_3 meet = A.intersection(B);
  Nef_polyhedron_3 join = A.join(B);
  Nef_polyhedron_3 rejoin = B.join(A);
  Nef_polyhedron_3 minus = A.difference(B);
  Nef_polyhedron_3 xor_ = A.symmetric_difference(B);
  for (Nef_polyhedron_3* R : {&meet, &join, &rejoin, &minus, &xor_}) require_valid_and_round_trip(*R);
  require(dumped(join) == dumped(rejoin), "A u B and B u A dump differently");

  const Volume_value a = volume_of(A), b = volume_of(B), u = volume_of(join), i = volume_of(meet),
                     d = volume_of(minus);
  const Volume_value zero{false, Gmpz(0), Gmpz(1)};
  require(u.infinite == (a.infinite || b.infinite), "the union is unbounded exactly when an operand is");
  if (i.infinite) require(a.infinite && b.infinite, "an unbounded intersection of a bounded operand");
  if (!u.infinite) {
    require(!i.infinite && sums_equal(u, i, a, b), "vol(A u B) + vol(A n B) != vol A + vol B");
  }
  if (!a.infinite) {
    require(!d.infinite && !i.infinite && sums_equal(d, i, a, zero), "vol(A - B) + vol(A n B) != vol A");
  }
}

}  // namespace
}  // namespace VORM::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace VORM::fuzz;
  Byte_source in(data, size);
  const VORM::Nef_polyhedron_3 A = decode_solid(in);
  const VORM::Nef_polyhedron_3 B = decode_solid(in);
  check_pair(A, B);
  return 0;
}
