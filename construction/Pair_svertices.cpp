// Step 1 of the synthesis: pair the svertices into edges.
//
// Every svertex lies on the line through its vertex in its own direction. Svertices are grouped
// by that line, keyed by its reduced Pluecker coordinates (exact, so the two halves of an edge and
// every other svertex on the same line meet in one list), sorted along the line, and paired off
// two by two.

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "kernel/Vector_3.h"

namespace VORM {
namespace {

// Pluecker coordinates of a line, reduced so that the first non-zero one is positive and the six
// are coprime. Both orientations of a line give the same key.
using Line_key = std::array<Gmpz, 6>;

struct Line_key_less {
  bool operator()(const Line_key& a, const Line_key& b) const {
    for (int i = 0; i < 6; ++i) {
      int c = compare(a[i], b[i]);
      if (c != 0) return c < 0;
    }
    return false;
  }
};

// One svertex on its line. `inverted` is +1 when the reduction flipped the sign of the line's
// coordinates (the svertex points against the line's canonical orientation), -1 otherwise.
struct Edge_end_key {
  Point_3 point;
  int inverted;
  SVertex_handle sv;
};

// The key of the line through p and q, and whether its sign was flipped.
Line_key line_key(const Point_3& p, const Point_3& q, int& inverted) {
  Line_key c = {p.hx() * q.hy() - p.hy() * q.hx(), p.hx() * q.hz() - p.hz() * q.hx(),
                p.hy() * q.hz() - p.hz() * q.hy(), p.hx() * q.hw() - p.hw() * q.hx(),
                p.hy() * q.hw() - p.hw() * q.hy(), p.hz() * q.hw() - p.hw() * q.hz()};
  int first = 0;
  while (first < 6 && c[first].is_zero()) ++first;
  inverted = -1;
  if (first == 6) return c;
  if (c[first].sign() < 0) {
    for (int i = first; i < 6; ++i) c[i] = -c[i];
    inverted = 1;
  }
  Gmpz g = abs(c[first]);
  for (int i = first + 1; i < 6 && g != 1; ++i)
    if (!c[i].is_zero()) g = gcd(g, c[i]);
  if (g != 1)
    for (int i = first; i < 6; ++i)
      if (!c[i].is_zero()) c[i] = c[i] / g;
  return c;
}

// Order along one line, against its canonical orientation; at a common point the svertex that
// points along the canonical orientation (back towards the previous point) comes first.
bool comes_before(const Edge_end_key& k1, const Edge_end_key& k2) {
  if (k1.sv->source == k2.sv->source || k1.point == k2.point) return k1.inverted < k2.inverted;
  Vector_3 d = k1.sv->point.to_vector();
  if (k1.inverted < 0) d = -d;
  return same_direction(k2.point - k1.point, d);
}

}  // namespace

void pair_svertices(SNC_structure& snc) {
  std::map<Line_key, std::vector<Edge_end_key>, Line_key_less> lines;
  for (SVertex_handle e : snc.svertices()) {
    const Point_3& p = e->source->point;
    int inverted = -1;
    Line_key key = line_key(p, p + e->point.to_vector(), inverted);
    lines[key].push_back(Edge_end_key{p, inverted, e});
  }
  for (auto& [key, ends] : lines) {
    std::stable_sort(ends.begin(), ends.end(), comes_before);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
      ends[i].sv->twin = ends[i + 1].sv;
      ends[i + 1].sv->twin = ends[i].sv;
    }
  }
}

}  // namespace VORM
