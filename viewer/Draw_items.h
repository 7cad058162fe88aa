#pragma once

// The items of the viewer's drawing model, in doubles: points, segments, planar polygons with
// holes, and the box around them.

#include <cstddef>
#include <vector>

namespace VORM {
namespace OGL {

struct Draw_vertex {
  double x, y, z;
  bool mark;
};

struct Draw_edge {
  double sx, sy, sz;
  double tx, ty, tz;
  bool mark;
};

// A planar polygon with holes: the points of all contours in one array of (x, y, z) triples; the
// contour k runs from point contour_start[k] up to the next contour's start (or the end).
struct Draw_facet {
  std::vector<double> coordinates;
  std::vector<std::size_t> contour_start;
  double normal[3];
  bool mark;

  std::size_t number_of_points() const { return coordinates.size() / 3; }
  std::size_t number_of_contours() const { return contour_start.size(); }
  // [begin, end) point indices of contour k.
  std::size_t contour_begin(std::size_t k) const { return contour_start[k]; }
  std::size_t contour_end(std::size_t k) const {
    return k + 1 < contour_start.size() ? contour_start[k + 1] : number_of_points();
  }
  const double* point(std::size_t i) const { return &coordinates[3 * i]; }
};

struct Bbox_3d {
  double xmin = -1, ymin = -1, zmin = -1, xmax = 1, ymax = 1, zmax = 1;
};

}  // namespace OGL
}  // namespace VORM
