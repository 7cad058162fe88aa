#pragma once

// A Nef polyhedron as a polyhedral surface: the simplicity test and the conversion.
//
// A polyhedron is simple when its boundary is a closed 2-manifold without holes in facets:
//   1. every edge has exactly two facets around it (two shalfedges leave its svertex);
//   2. every vertex's sphere map has exactly two sfaces;
//   3. every halffacet has at most one facet cycle, and that one is a cycle of shalfedges.
// Only such a polyhedron is converted. The conversion adds every vertex of the complex, in list
// order, and then, for every volume after the outer one, the facets of the first shell in its
// shell list, each as one polygon with the corners of its outer cycle.
//
// Orientation: every facet is written counter-clockwise as seen from outside the solid, the
// orientation the construction from a surface expects. The halffacets of a volume's shell face
// into that volume, and their cycles turn counter-clockwise about their normals; a shell of a
// volume of the solid is therefore written from the twin halffacets, a shell of a volume outside
// it (a cavity, or the inside of a complement) from its own halffacets. The solid's volumes are
// the marked ones when every facet separates a marked from an unmarked volume; in general the
// outer volume counts as marked or not and every facet crossed flips, so that the boundary of a
// solid (no volume marked) is written like the solid.

#include <cstddef>

#include "snc/Identity_map.h"
#include "snc/SNC_structure.h"
#include "surface/HalfedgeDS_default.h"
#include "surface/Modifier_base.h"
#include "surface/Polyhedron_3.h"

namespace VORM {

bool is_simple_solid(const SNC_structure& S);

// The modifier that fills a surface from a complex, through a verbose incremental builder. A
// builder error (possible only for a complex that is not simple) is reported by the builder and
// leaves the surface as it was.
class Build_polyhedron : public Modifier_base {
 public:
  explicit Build_polyhedron(const SNC_structure& S) : snc_(&S) {}
  void operator()(HalfedgeDS_default& hds) override;

 private:
  const SNC_structure* snc_;
  Identity_map<std::size_t> vertex_index_;  // 0-based, in vertex list order
};

// Applies Build_polyhedron for S to the (empty) surface P.
void to_polyhedral_surface(const SNC_structure& S, Polyhedron_3& P);

}  // namespace VORM
