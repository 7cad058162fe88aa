#pragma once

// OGL::Polyhedron: the floating-point drawing model of one Nef polyhedron.
//
// add_polyhedron converts a complex once into coloured points (its vertices), segments (its
// edges, one per twin pair of svertices) and polygons with holes (its facets, one per twin pair of
// halffacets, seen from outside: contours and normal come from the halffacet on the unmarked side
// of a facet between a marked and an unmarked volume), with the bounding box of the vertices. The
// model compiles itself into four display lists on the first draw -- list_base + 0 vertices, + 1 edges, + 2 facets, + 3 axes -- and draws
// them with a normalising transformation, so that every complex fills the same view:
//   scale 4 / max(1, extents), after centring the box at the origin.
// Drawing order: facets (style 0 only; lit when shaded), edges, vertices, axes (switch bit 0 only).
//
// init() and draw() need a current OpenGL context; everything else here needs none.

#include <cstddef>
#include <ostream>
#include <vector>

#include "snc/Nef_polyhedron_3.h"
#include "viewer/Draw_items.h"
#include "viewer/Facet_tessellation.h"
#include "viewer/OGL_base_object.h"

namespace VORM {
namespace OGL {

// The transformation draw() applies before the lists: translate by -centre, then scale.
struct Normalising_transform {
  double scale;
  double centre[3];
};
Normalising_transform normalising_transform(const Bbox_3d& box);

// Offsets from list_base of the display lists draw() calls, in calling order.
enum List_offset { vertex_list = 0, edge_list = 1, facet_list = 2, axes_list = 3 };

class Polyhedron : public OGL_base_object {
 public:
  std::vector<Draw_vertex> vertices;
  std::vector<Draw_edge> edges;
  std::vector<Draw_facet> facets;
  unsigned list_base = 0;  // first of the four display-list names; 0 before init
  bool initialised = false;
  Bbox_3d bbox;
  int style = 0;  // 0: facets, edges and points; otherwise edges and points only
  bool shaded = false;  // facets lit by light 0 through their normals, in their drawing colours
  std::vector<bool> switches = std::vector<bool>(1, false);  // bit 0: draw the axes

  Polyhedron() = default;
  Polyhedron(const Polyhedron&) = delete;
  Polyhedron& operator=(const Polyhedron&) = delete;
  // Deletes the display lists if there are any (the context they belong to must be current).
  ~Polyhedron() override;

  void draw() override;
  void init() override;
  // Flips switch bit i (the bit vector grows for a new index; a negative index does nothing).
  void toggle(int i) override;
  void set_style(int s) override { style = s; }
  void set_shaded(bool s) override { shaded = s; }

  // The lists draw() calls, in order, for the current style and switches.
  std::vector<List_offset> lists_to_draw() const;

  // The primitives of every facet, in facet order; empty for a facet the tessellator rejected,
  // which is reported on the error stream and counted.
  std::vector<std::vector<Tessellated_primitive>> tessellate_facets();

  // Facets whose tessellation failed while the facet list was compiled; they are left out of
  // the drawing. Each failure writes "Tessellation Error: <GLU error text>" on the error stream.
  std::size_t tessellation_failures() const { return tessellation_failures_; }
  void set_error_stream(std::ostream& err) { err_ = &err; }

 private:
  void compile_vertices() const;
  void compile_edges() const;
  void compile_facets();
  static void compile_axes();

  std::size_t tessellation_failures_ = 0;
  std::ostream* err_ = nullptr;  // null: the standard error stream
};

// Converts the complex of `N` into `P` (appending to its lists and setting its box).
void add_polyhedron(const Nef_polyhedron_3& N, Polyhedron& P);

}  // namespace OGL
}  // namespace VORM
