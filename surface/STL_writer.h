#pragma once

// Writing STL: the boundary between the marked and the unmarked volumes of a complex as a binary
// STL file (80-byte header, little-endian triangle count, 50-byte triangle records).
//
// Every facet with a marked volume on one side and an unmarked one on the other is written from
// its halffacet on the unmarked side, so the triangles turn counter-clockwise seen from outside
// the solid and their normals point out of it; facets with holes are triangulated exactly
// (surface/Facet_triangulation.h). Coordinates and normals leave as the nearest single floats.
//
// Parts of lower dimension cannot be written as a surface and are refused before anything is
// written: a facet with the same volume mark on both sides, an edge on no facet, a vertex on no
// edge and no facet (regularization removes them all).

#include <string>

#include "snc/SNC_structure.h"

namespace VORM {

bool has_lower_dimensional_parts(const SNC_structure& S);

// The bytes of the binary STL file of the boundary of S; false, with `bytes` unchanged, when a facet
// cannot be triangulated (so a caller creates no file then).
bool stl_bytes(const SNC_structure& S, std::string& bytes);

}  // namespace VORM
