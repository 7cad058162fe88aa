#include "surface/Facet_triangulation.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

#include "kernel/Gmpz.h"
#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

// A corner in the plane of projection, in integer coordinates, with the point it came from.
struct Node {
  Gmpz x, y;
  const Point_3* point;
};

using Cycle = std::vector<std::size_t>;  // node indices in boundary order

class Triangulator {
 public:
  std::vector<Node> nodes;

  int orient(std::size_t a, std::size_t b, std::size_t c) const {
    const Node &p = nodes[a], &q = nodes[b], &r = nodes[c];
    return compare((q.x - p.x) * (r.y - p.y), (q.y - p.y) * (r.x - p.x));
  }
  bool same(std::size_t a, std::size_t b) const { return nodes[a].x == nodes[b].x && nodes[a].y == nodes[b].y; }
  // Twice the signed area of a cycle.
  Gmpz area(const Cycle& c) const {
    Gmpz sum;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Node &p = nodes[c[i]], &q = nodes[c[(i + 1) % c.size()]];
      sum += p.x * q.y - p.y * q.x;
    }
    return sum;
  }
  // x lies on the closed segment [a, b].
  bool on_segment(std::size_t x, std::size_t a, std::size_t b) const {
    if (orient(a, b, x) != 0) return false;
    const Node &p = nodes[a], &q = nodes[b], &r = nodes[x];
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  }
  // The closed segments [a, b] and [c, d] share a point.
  bool segments_meet(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const {
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return on_segment(c, a, b) || on_segment(d, a, b) || on_segment(a, c, d) || on_segment(b, c, d);
  }
  // x lies strictly inside the angle at b from the ray b->c counter-clockwise to the ray b->a, the
  // inside of a boundary running a -> b -> c with the region on its left.
  bool inside_corner(std::size_t a, std::size_t b, std::size_t c, std::size_t x) const {
    if (orient(a, b, c) > 0) return orient(b, c, x) > 0 && orient(a, b, x) > 0;
    return orient(b, c, x) > 0 || orient(a, b, x) > 0;
  }

  // Every corner of the counter-clockwise cycle turns strictly left and the cycle goes round once
  // (no corner lies on the line of its neighbours, so a fan from one corner has no flat triangle).
  bool strictly_convex(const Cycle& c) const {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i)
      if (orient(c[i], c[(i + 1) % n], c[(i + 2) % n]) <= 0) return false;
    // Left turns all the way can still wind twice (a star); once round, the corners seen from the
    // first one are in angular order.
    for (std::size_t k = 1; k + 1 < n; ++k)
      if (orient(c[0], c[k], c[k + 1]) <= 0) return false;
    return true;
  }

  // Joins `hole` (clockwise) into `outer` (counter-clockwise) by a bridge from the hole's
  // rightmost corner to a visible corner of outer; `others` are the holes not joined yet.
  bool bridge(Cycle& outer, Cycle hole, const std::vector<Cycle>& others) const {
    const std::size_t m_at = rightmost(hole);
    std::rotate(hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(m_at), hole.end());
    const std::size_t m = hole.front();
    // Candidates right of the hole, nearest first.
    std::vector<std::pair<Gmpz, std::size_t>> candidates;
    for (std::size_t j = 0; j < outer.size(); ++j) {
      const Node& v = nodes[outer[j]];
      if (v.x <= nodes[m].x) continue;
      const Gmpz dx = v.x - nodes[m].x, dy = v.y - nodes[m].y;
      candidates.emplace_back(dx * dx + dy * dy, j);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
      const int c = compare(a.first, b.first);
      return c != 0 ? c < 0 : a.second < b.second;
    });
    for (const auto& [distance, j] : candidates) {
      const std::size_t v = outer[j];
      const std::size_t before = outer[(j + outer.size() - 1) % outer.size()];
      const std::size_t after = outer[(j + 1) % outer.size()];
      if (!inside_corner(before, v, after, m)) continue;
      if (!clear(m, v, outer) || !clear(m, v, hole)) continue;
      bool free = true;
      for (const Cycle& c : others) free = free && clear(m, v, c);
      if (!free) continue;
      Cycle joined(outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      joined.insert(joined.end(), hole.begin(), hole.end());
      joined.push_back(m);
      joined.insert(joined.end(), outer.begin() + static_cast<std::ptrdiff_t>(j), outer.end());
      outer = std::move(joined);
      return true;
    }
    return false;
  }

  // Cuts the counter-clockwise boundary into triangles (node triples).
  bool cut_ears(const Cycle& boundary, std::vector<std::array<std::size_t, 3>>& out) const {
    const std::size_t n = boundary.size();
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
      prev[i] = (i + n - 1) % n;
      next[i] = (i + 1) % n;
    }
    std::size_t left = n, i = 0, misses = 0;
    while (left > 3) {
      if (is_ear(boundary, prev, next, i)) {
        out.push_back({boundary[prev[i]], boundary[i], boundary[next[i]]});
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        --left;
        misses = 0;
        i = prev[i];
        continue;
      }
      if (++misses > left) {
        // No ear: fine only when what is left has no area (corners on one line).
        std::size_t k = i;
        for (std::size_t s = 0; s < left; ++s, k = next[k])
          if (orient(boundary[prev[k]], boundary[k], boundary[next[k]]) != 0) return false;
        return true;
      }
      i = next[i];
    }
    if (orient(boundary[prev[i]], boundary[i], boundary[next[i]]) > 0)
      out.push_back({boundary[prev[i]], boundary[i], boundary[next[i]]});
    return true;
  }

 private:
  std::size_t rightmost(const Cycle& c) const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < c.size(); ++i) {
      const Node &p = nodes[c[i]], &q = nodes[c[best]];
      if (p.x > q.x || (p.x == q.x && p.y > q.y)) best = i;
    }
    return best;
  }

  // The segment m-v meets no edge of c except at its own ends.
  bool clear(std::size_t m, std::size_t v, const Cycle& c) const {
    for (std::size_t i = 0; i < c.size(); ++i) {
      const std::size_t a = c[i], b = c[(i + 1) % c.size()];
      const bool a_end = same(a, m) || same(a, v), b_end = same(b, m) || same(b, v);
      if (a_end && b_end) {
        if ((same(a, m) && same(b, v)) || (same(a, v) && same(b, m))) return false;  // m-v is an edge
        continue;
      }
      if (a_end) {
        if (on_segment(b, m, v)) return false;
      } else if (b_end) {
        if (on_segment(a, m, v)) return false;
      } else if (segments_meet(m, v, a, b)) {
        return false;
      }
    }
    return true;
  }

  bool is_ear(const Cycle& boundary, const std::vector<std::size_t>& prev, const std::vector<std::size_t>& next,
              std::size_t i) const {
    const std::size_t a = boundary[prev[i]], b = boundary[i], c = boundary[next[i]];
    if (orient(a, b, c) <= 0) return false;
    for (std::size_t k = next[next[i]]; k != prev[i]; k = next[k]) {
      const std::size_t x = boundary[k];
      const std::size_t xp = boundary[prev[k]], xn = boundary[next[k]];
      if (same(x, a) || same(x, c)) {
        // Another visit of a corner of the ear: its edges must not enter the ear.
        if (!same(xp, b) && inside_corner_of_triangle(a, b, c, x, xp)) return false;
        if (!same(xn, b) && inside_corner_of_triangle(a, b, c, x, xn)) return false;
        continue;
      }
      if (same(x, b)) {
        if (inside_corner(a, b, c, xp) || inside_corner(a, b, c, xn)) return false;
        continue;
      }
      if (orient(a, b, x) >= 0 && orient(b, c, x) >= 0 && orient(c, a, x) >= 0) return false;
      // The cut a-c must not cross the rest of the boundary.
      if (!same(xn, a) && !same(xn, c) && segments_meet(a, c, x, xn)) return false;
    }
    return true;
  }

  // From the corner x (equal to a or c of the ear a, b, c), the direction towards y points into
  // the ear.
  bool inside_corner_of_triangle(std::size_t a, std::size_t b, std::size_t c, std::size_t x,
                                 std::size_t y) const {
    if (same(x, a)) return orient(a, b, y) > 0 && orient(c, a, y) > 0;
    return orient(b, c, y) > 0 && orient(c, a, y) > 0;
  }
};

}  // namespace

bool triangulate_facet(Halffacet_const_handle f, std::vector<Triangle_3>& triangles) {
  const Plane_3& h = f->plane;
  // Drop the axis of the normal's largest component; the other two, taken cyclically, turn
  // counter-clockwise about the normal when that component is positive.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (compare(abs(h.coefficient(k)), abs(h.coefficient(axis))) > 0) axis = k;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  const bool flipped = h.coefficient(axis).sign() < 0;

  std::vector<std::vector<const Point_3*>> cycles;
  Gmpz weights(1);
  for (const Object_handle& o : f->cycle_entries) {
    SHalfedge_handle e = SNC_navigation::as_shalfedge(o);
    if (e == nullptr) continue;
    cycles.emplace_back();
    for (SHalfedge_handle x : SNC_navigation::facet_cycle(e)) {
      const Point_3& p = SNC_navigation::vertex(x)->point;
      cycles.back().push_back(&p);
      if (p.hw() != 1) weights = weights / gcd(weights, p.hw()) * p.hw();
    }
  }
  if (cycles.empty()) return true;

  Triangulator T;
  std::vector<Cycle> rings;
  for (const auto& c : cycles) {
    rings.emplace_back();
    for (const Point_3* p : c) {
      const Gmpz scale = weights / p->hw();
      Gmpz x = p->homogeneous(u) * scale, y = p->homogeneous(v) * scale;
      if (flipped) x = -x;  // mirror, so that counter-clockwise about the normal stays so
      rings.back().push_back(T.nodes.size());
      T.nodes.push_back(Node{x, y, p});
    }
  }
  // The outer boundary counter-clockwise, the holes clockwise.
  Gmpz expected;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    Gmpz a = T.area(rings[i]);
    if ((i == 0) != (a.sign() > 0)) {
      std::reverse(rings[i].begin(), rings[i].end());
      a = -a;
    }
    if (a.is_zero()) return false;
    expected += a;
  }
  Cycle boundary = rings[0];
  std::vector<Cycle> holes(rings.begin() + 1, rings.end());
  if (holes.empty() && T.strictly_convex(boundary)) {
    // Every corner turns left: the fan from the first corner, in linear time.
    for (std::size_t k = 1; k + 1 < boundary.size(); ++k)
      triangles.push_back({*T.nodes[boundary[0]].point, *T.nodes[boundary[k]].point, *T.nodes[boundary[k + 1]].point});
    return true;
  }
  // Right to left by the rightmost corner, so that a bridge never has to cross a hole not joined.
  const auto right_key = [&](const Cycle& c) {
    std::size_t best = c[0];
    for (std::size_t n : c)
      if (T.nodes[n].x > T.nodes[best].x || (T.nodes[n].x == T.nodes[best].x && T.nodes[n].y > T.nodes[best].y))
        best = n;
    return best;
  };
  std::vector<std::size_t> order(holes.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::size_t> key(holes.size());
  for (std::size_t i = 0; i < holes.size(); ++i) key[i] = right_key(holes[i]);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Node &p = T.nodes[key[a]], &q = T.nodes[key[b]];
    const int c = compare(p.x, q.x);
    if (c != 0) return c > 0;
    const int d = compare(p.y, q.y);
    return d != 0 ? d > 0 : a < b;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::vector<Cycle> others;
    for (std::size_t r = k + 1; r < order.size(); ++r) others.push_back(holes[order[r]]);
    if (!T.bridge(boundary, holes[order[k]], others)) return false;
  }

  std::vector<std::array<std::size_t, 3>> cut;
  if (!T.cut_ears(boundary, cut)) return false;
  Gmpz total;
  for (const auto& t : cut) {
    if (T.orient(t[0], t[1], t[2]) <= 0) return false;
    total += T.area(Cycle{t[0], t[1], t[2]});
  }
  if (total != expected) return false;
  for (const auto& t : cut) triangles.push_back({*T.nodes[t[0]].point, *T.nodes[t[1]].point, *T.nodes[t[2]].point});
  return true;
}

}  // namespace VORM
