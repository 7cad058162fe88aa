/*
 * Splits a planar polygon with holes into OpenGL primitives through the GLU tessellator. The
 * contours are fed in, and the callbacks collect the result as point indices into the facet
 * instead of copied coordinates. A state object passed as polygon data links the callbacks to the
 * facet, the output and the error code.
 */
#include "viewer/Facet_tessellation.h"

#include <GL/glu.h>

namespace VORM {
namespace OGL {

namespace {

struct Tessellation_state {
  const Draw_facet* facet;
  std::vector<Tessellated_primitive>* out;
  GLenum error = 0;
};

using Glu_callback = void (*)();

void begin_data(GLenum mode, void* polygon) {
  auto* s = static_cast<Tessellation_state*>(polygon);
  // Opens a new primitive; the vertices that follow go to the last one, so the end callback has
  // nothing to do.
  s->out->push_back(Tessellated_primitive{static_cast<unsigned>(mode), {}});
}

void vertex_data(void* vertex, void* polygon) {
  auto* s = static_cast<Tessellation_state*>(polygon);
  // Vertex data is the address of the point inside the facet's coordinate array.
  const double* p = static_cast<const double*>(vertex);
  // The pointer difference counts doubles, three per point: offset 21 is point 7, whichever
  // contour it is in.
  const std::size_t index = static_cast<std::size_t>(p - s->facet->coordinates.data()) / 3;
  if (!s->out->empty()) s->out->back().points.push_back(index);
}

void end_data(void*) {}

void error_data(GLenum error, void* polygon) {
  auto* s = static_cast<Tessellation_state*>(polygon);
  // Keeps the first error, since later ones may only follow from it.
  if (s->error == 0) s->error = error;
}

}  // namespace

bool tessellate_facet(const Draw_facet& facet, std::vector<Tessellated_primitive>& out,
                      std::string& error) {
  out.clear();
  GLUtesselator* tess = gluNewTess();
  if (tess == nullptr) {
    const GLubyte* text = gluErrorString(GLU_OUT_OF_MEMORY);
    error = text != nullptr ? reinterpret_cast<const char*>(text) : "out of memory";
    return false;
  }
  Tessellation_state state{&facet, &out};
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Glu_callback>(&begin_data));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Glu_callback>(&vertex_data));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Glu_callback>(&end_data));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Glu_callback>(&error_data));
  // Only regions with a winding number above 0 are filled: an outer contour counterclockwise about
  // the normal gives 1, and a hole running the other way brings it back to 0.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);

  gluTessBeginPolygon(tess, &state);
  gluTessNormal(tess, facet.normal[0], facet.normal[1], facet.normal[2]);
  // The tessellator takes non-const locations; it only reads them.
  double* coordinates = const_cast<double*>(facet.coordinates.data());
  for (std::size_t k = 0; k < facet.number_of_contours(); ++k) {
    gluTessBeginContour(tess);
    for (std::size_t i = facet.contour_begin(k); i < facet.contour_end(k); ++i)
      gluTessVertex(tess, coordinates + 3 * i, coordinates + 3 * i);
    gluTessEndContour(tess);
  }
  // No combine callback is set, so contours that cross and need a new vertex end in an error.
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);

  if (state.error != 0) {
    const GLubyte* text = gluErrorString(state.error);
    error = text != nullptr ? reinterpret_cast<const char*>(text) : "unknown tessellation error";
    out.clear();
    return false;
  }
  return true;
}

}  // namespace OGL
}  // namespace VORM
