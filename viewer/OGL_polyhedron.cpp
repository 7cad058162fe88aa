/*
 * Converts an exact complex to doubles once and replays it from OpenGL display lists.
 * add_polyhedron fills the plain vectors and the box without a context; the first draw() goes
 * through init(), which compiles the four lists, and later draws only call them, so a change to
 * the vectors after that does not show. The style, the shading and the axes switch are read on
 * each draw and need no recompiling.
 */
#include "viewer/OGL_polyhedron.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <unordered_set>

#include "kernel/Object_handle.h"
#include "snc/SNC_const_decorator.h"
#include "snc/SNC_navigation.h"
#include "viewer/Facet_tessellation.h"
#include "viewer/Nearest_double.h"

namespace VORM {
namespace OGL {

// ---- pure parts -------------------------------------------------------------------------------

Normalising_transform normalising_transform(const Bbox_3d& b) {
  // The 1.0 keeps a single point from dividing by zero and limits the scale to 4. A box of 10 x 2
  // x 1 gets the scale 0.4, so its longest side becomes 4 units.
  const double extent = std::max({1.0, b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
  return Normalising_transform{4.0 / extent,
                               {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2, (b.zmin + b.zmax) / 2}};
}

std::vector<List_offset> Polyhedron::lists_to_draw() const {
  std::vector<List_offset> lists;
  if (style == 0) lists.push_back(facet_list);
  lists.push_back(edge_list);
  lists.push_back(vertex_list);
  if (switches[0]) lists.push_back(axes_list);
  return lists;
}

void Polyhedron::toggle(int i) {
  if (i < 0) return;
  const std::size_t bit = static_cast<std::size_t>(i);
  // New bits start off and the flip below turns the asked one on: toggle(2) on a single bit that
  // is off gives off, off, on.
  if (bit >= switches.size()) switches.resize(bit + 1, false);
  switches[bit] = !switches[bit];
}

// ---- conversion -------------------------------------------------------------------------------

namespace {

struct Double_point {
  double x, y, z;
};

// Each homogeneous value rounded to the nearest double, then multiplied by 1 / hw.
Double_point to_double(const Point_3& p) {
  const double w = 1.0 / nearest_double(p.hw());
  return Double_point{nearest_double(p.hx()) * w, nearest_double(p.hy()) * w,
                      nearest_double(p.hz()) * w};
}

void extend(Bbox_3d& b, const Double_point& p, bool first) {
  if (first) {
    b = Bbox_3d{p.x, p.y, p.z, p.x, p.y, p.z};
    return;
  }
  b.xmin = std::min(b.xmin, p.x);
  b.ymin = std::min(b.ymin, p.y);
  b.zmin = std::min(b.zmin, p.z);
  b.xmax = std::max(b.xmax, p.x);
  b.ymax = std::max(b.ymax, p.y);
  b.zmax = std::max(b.zmax, p.z);
}

Draw_facet facet_of(Halffacet_const_handle f) {
  Draw_facet d;
  for (const Object_handle& entry : f->cycle_entries) {
    SHalfedge_handle start = nullptr;
    if (!try_extract(start, entry)) continue;  // a shalfloop: an isolated vertex, no contour
    // Taken before the contour's points are added, so it is the index of its first point: a square
    // with a triangular hole gives 0 and 4.
    d.contour_start.push_back(d.number_of_points());
    for (SHalfedge_handle e : SNC_navigation::facet_cycle(start)) {
      const Double_point p = to_double(e->source->source->point);
      d.coordinates.insert(d.coordinates.end(), {p.x, p.y, p.z});
    }
  }
  const Plane_3& h = f->plane;
  const double a = nearest_double(h.a()), b = nearest_double(h.b()), c = nearest_double(h.c());
  // Only the direction of the plane's normal is kept: (0, 0, -5) becomes (0, 0, -1). The three
  // coefficients must not all be 0.
  const double length = std::sqrt(a * a + b * b + c * c);
  d.normal[0] = a / length;
  d.normal[1] = b / length;
  d.normal[2] = c / length;
  d.mark = f->mark;
  return d;
}

// The halffacet whose plane normal points out of the solid: the one on the unmarked side of a
// facet between a marked and an unmarked volume (a halffacet's volume lies on the positive side
// of its plane). Either one for other facets.
Halffacet_const_handle outer_side(Halffacet_const_handle f) {
  const Halffacet_const_handle t = f->twin;
  // With a marked volume on this side and an unmarked one opposite, the twin's normal points away
  // from the solid. Missing volumes or equal marks leave f as it is.
  if (f->volume != nullptr && t != nullptr && t->volume != nullptr && f->volume->mark && !t->volume->mark)
    return t;
  return f;
}

}  // namespace

void add_polyhedron(const Nef_polyhedron_3& N, Polyhedron& P) {
  const SNC_const_decorator D(N.snc());
  bool first = true;
  for (Vertex_const_handle v : D.vertices()) {
    const Double_point p = to_double(v->point);
    extend(P.bbox, p, first);
    first = false;
    P.vertices.push_back(Draw_vertex{p.x, p.y, p.z, v->mark});
  }
  // One of two twins: the first met in list order; its twin is remembered and skipped.
  std::unordered_set<const void*> converted_twins;
  for (SVertex_const_handle e : D.svertices()) {
    if (converted_twins.count(e) != 0) continue;
    converted_twins.insert(e->twin);
    const Double_point s = to_double(e->source->point);
    const Double_point t = to_double(e->twin->source->point);
    P.edges.push_back(Draw_edge{s.x, s.y, s.z, t.x, t.y, t.z, e->mark});
  }
  converted_twins.clear();
  for (Halffacet_const_handle f : D.halffacets()) {
    if (converted_twins.count(f) != 0) continue;
    // outer_side may convert the twin instead of f, but the pair is still done once, because f's
    // twin is the one that would come up later.
    converted_twins.insert(f->twin);
    P.facets.push_back(facet_of(outer_side(f)));
  }
}

// ---- OpenGL -----------------------------------------------------------------------------------

Polyhedron::~Polyhedron() {
  // A model that was never initialised has no lists, so it can be destroyed without a context.
  if (list_base != 0) glDeleteLists(list_base, 4);
}

void Polyhedron::init() {
  // A view reset calls init() again; the lists are then kept, and the style and switches stay as
  // the user set them.
  if (initialised) return;
  // Set before the names are requested, so a failed glGenLists is not tried again on each paint.
  initialised = true;
  switches[0] = false;
  style = 0;
  list_base = glGenLists(4);
  if (list_base == 0) return;  // no context or no names left: nothing can be drawn
  glNewList(list_base + vertex_list, GL_COMPILE);
  compile_vertices();
  glEndList();
  glNewList(list_base + edge_list, GL_COMPILE);
  compile_edges();
  glEndList();
  glNewList(list_base + facet_list, GL_COMPILE);
  compile_facets();
  glEndList();
  glNewList(list_base + axes_list, GL_COMPILE);
  compile_axes();
  glEndList();
}

void Polyhedron::draw() {
  if (!initialised) init();
  if (list_base == 0) return;
  const Normalising_transform t = normalising_transform(bbox);
  // OpenGL applies the last transformation first: points are centred, then scaled. The matrix is
  // not restored here; the push and pop in paintGL do that.
  glScaled(t.scale, t.scale, t.scale);
  glTranslated(-t.centre[0], -t.centre[1], -t.centre[2]);
  for (List_offset list : lists_to_draw()) {
    const bool lit = shaded && list == facet_list;
    if (lit) {
      // The light and material of the context; the facet colours become the lit material.
      glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
      glEnable(GL_LIGHTING);
    }
    glCallList(list_base + list);
    // Lighting goes off again at once, since edges, points and axes set no normals and must show
    // their plain colours.
    if (lit) {
      glDisable(GL_LIGHTING);
      glDisable(GL_COLOR_MATERIAL);
    }
  }
}

void Polyhedron::compile_vertices() const {
  for (const Draw_vertex& v : vertices) {
    glPointSize(10);
    if (v.mark)
      glColor3ub(255, 246, 124);
    else
      glColor3ub(183, 232, 92);
    glBegin(GL_POINTS);
    glVertex3d(v.x, v.y, v.z);
    glEnd();
  }
}

void Polyhedron::compile_edges() const {
  for (const Draw_edge& e : edges) {
    glLineWidth(5);
    if (e.mark)
      glColor3ub(255, 236, 94);
    else
      glColor3ub(171, 216, 86);
    glBegin(GL_LINE_STRIP);
    glVertex3d(e.sx, e.sy, e.sz);
    glVertex3d(e.tx, e.ty, e.tz);
    glEnd();
  }
}

std::vector<std::vector<Tessellated_primitive>> Polyhedron::tessellate_facets() {
  std::vector<std::vector<Tessellated_primitive>> all(facets.size());
  std::string error;
  for (std::size_t i = 0; i < facets.size(); ++i) {
    if (tessellate_facet(facets[i], all[i], error)) continue;
    // The facet is left out; the viewer reports the failure when its window has closed.
    (err_ != nullptr ? *err_ : std::cerr) << "Tessellation Error: " << error << "\n";
    ++tessellation_failures_;
  }
  return all;
}

void Polyhedron::compile_facets() {
  const std::vector<std::vector<Tessellated_primitive>> all = tessellate_facets();
  for (std::size_t i = 0; i < facets.size(); ++i) {
    const Draw_facet& f = facets[i];
    if (all[i].empty()) continue;
    if (f.mark)
      glColor3ub(249, 215, 44);
    else
      glColor3ub(157, 203, 81);
    for (const Tessellated_primitive& p : all[i]) {
      glBegin(p.mode);
      for (std::size_t k : p.points) {
        // Compiled in even though unlit drawing ignores it, so shading can be switched on and off
        // without rebuilding the list.
        glNormal3dv(f.normal);
        glVertex3dv(f.point(k));
      }
      glEnd();
    }
  }
}

// The axes are in model coordinates, so they start at the model's origin, not at the centre of the
// box, and are scaled with the model. The points mark 5 units on each axis; x is red, y green and
// z blue.
void Polyhedron::compile_axes() {
  glLineWidth(2);
  glBegin(GL_LINES);
  glColor3f(1, 0, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(5000, 0, 0);
  glColor3f(0, 1, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 5000, 0);
  glColor3f(0, 0, 1);
  glVertex3d(0, 0, 0);
  glVertex3d(0, 0, 5000);
  glEnd();
  glPointSize(10);
  glBegin(GL_POINTS);
  glColor3f(1, 0, 0);
  glVertex3d(5, 0, 0);
  glColor3f(0, 1, 0);
  glVertex3d(0, 5, 0);
  glColor3f(0, 0, 1);
  glVertex3d(0, 0, 5);
  glEnd();
}

}  // namespace OGL
}  // namespace VORM
