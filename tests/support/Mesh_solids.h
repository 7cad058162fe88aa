#pragma once

// Closed triangulated surfaces with integer coordinates for the tests and benchmarks of the
// binary operations: geodesic spheres (an icosahedron whose triangles are split in four k times:
// 20·4^k triangles) and tori, each rounded to the integer grid, plus the way from a surface to a
// solid that the loadoff command takes (OFF text, surface reader, solid construction).

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "construction/Nef_from_surface.h"
#include "snc/Nef_polyhedron_3.h"
#include "tests/support/Closed_surface.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_scan_OFF.h"

namespace VORM {
namespace test_support {

// The geodesic sphere of radius r about c after k subdivisions, facets counter-clockwise seen from
// outside.
inline Surface geodesic_sphere(int k, double r, const Coordinates& c) {
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<std::array<double, 3>> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                          {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                       {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                       {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (auto& q : p) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (double& x : q) x /= n;
  }
  for (int level = 0; level < k; ++level) {
    std::map<std::pair<int, int>, int> middle;
    auto mid = [&](int a, int b) {
      const std::pair<int, int> key(std::min(a, b), std::max(a, b));
      auto it = middle.find(key);
      if (it != middle.end()) return it->second;
      std::array<double, 3> m;
      for (int i = 0; i < 3; ++i) m[i] = (p[a][i] + p[b][i]) / 2;
      const double n = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
      for (double& x : m) x /= n;
      p.push_back(m);
      return middle[key] = static_cast<int>(p.size()) - 1;
    };
    std::vector<std::array<int, 3>> g;
    for (const auto& t3 : f) {
      const int a = mid(t3[0], t3[1]), b = mid(t3[1], t3[2]), d = mid(t3[2], t3[0]);
      g.push_back({t3[0], a, d});
      g.push_back({t3[1], b, a});
      g.push_back({t3[2], d, b});
      g.push_back({a, b, d});
    }
    f = g;
  }
  Surface s;
  for (const auto& q : p)
    s.points.push_back({c[0] + std::lround(q[0] * r), c[1] + std::lround(q[1] * r), c[2] + std::lround(q[2] * r)});
  for (const auto& t3 : f) s.facets.push_back({t3[0], t3[1], t3[2]});
  return s;
}

// The torus about c with n segments around its axis and m around its tube, tube radius r at
// distance R from the axis; the axis is z, or y when `about_y` (the torus then lies in the xz
// plane). Facets are triangles, counter-clockwise seen from outside.
inline Surface torus(int n, int m, double R, double r, const Coordinates& c, bool about_y = false) {
  Surface s;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const double u = 2 * pi * i / n, v = 2 * pi * j / m;
      const double a = (R + r * std::cos(v)) * std::cos(u), b = (R + r * std::cos(v)) * std::sin(u), h = r * std::sin(v);
      const Coordinates q = about_y ? Coordinates{std::lround(a), std::lround(h), std::lround(b)}
                                    : Coordinates{std::lround(a), std::lround(b), std::lround(h)};
      s.points.push_back({c[0] + q[0], c[1] + q[1], c[2] + q[2]});
    }
  auto at = [&](int i, int j) { return ((i + n) % n) * m + (j + m) % m; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // Counter-clockwise seen from outside for the z axis; the y-axis torus is mirrored.
      std::vector<int> t1 = {at(i, j), at(i + 1, j), at(i + 1, j + 1)}, t2 = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
      if (about_y) {
        std::swap(t1[1], t1[2]);
        std::swap(t2[1], t2[2]);
      }
      s.facets.push_back(t1);
      s.facets.push_back(t2);
    }
  return s;
}

inline std::string off_text(const Surface& s) {
  std::ostringstream out;
  out << "OFF\n" << s.points.size() << " " << s.facets.size() << " 0\n";
  for (const auto& p : s.points) out << p[0] << " " << p[1] << " " << p[2] << "\n";
  for (const auto& f : s.facets) {
    out << f.size();
    for (int i : f) out << " " << i;
    out << "\n";
  }
  return out.str();
}

// The solid the surface bounds, built as loadoff builds it (simplified, locator initialised);
// the empty polyhedron when the surface bounds none.
inline Nef_polyhedron_3 solid_of_surface(const Surface& s) {
  std::istringstream in(off_text(s));
  Polyhedron_3 P;
  in >> P;
  return Nef_polyhedron_3(P);
}

}  // namespace test_support
}  // namespace VORM
