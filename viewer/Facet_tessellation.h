#pragma once

// Tessellation of a drawing-model facet with the GLU polygon tessellator, into primitives kept in
// memory. The facet list is compiled from these primitives only when the whole facet tessellated
// without error, so a facet the tessellator rejects is left out instead of half drawn.
//
// Settings: winding rule positive, tessellator normal = the facet's normal, one contour per
// contour of the facet, no combine callback (contours that cross are an error). Holes stay open
// because their contours turn the other way around the normal. Needs no OpenGL context.

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/Draw_items.h"

namespace VORM {
namespace OGL {

struct Tessellated_primitive {
  unsigned mode;                     // GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN
  std::vector<std::size_t> points;   // indices into the facet's points
};

// The primitives that cover the facet. On a tessellator error returns false, with the GLU
// error text in `error` and `out` emptied.
bool tessellate_facet(const Draw_facet& facet, std::vector<Tessellated_primitive>& out,
                      std::string& error);

}  // namespace OGL
}  // namespace VORM
