#pragma once

// Reading STL: triangle meshes in the binary or the ASCII form, into a polyhedral surface.
//
// Binary: an 80-byte header, a 32-bit little-endian triangle count n, and n records of 50 bytes
// (normal, three corners, each three little-endian IEEE single floats, and a 16-bit attribute
// word). A file is binary exactly when its length is 84 + 50 n; every float is taken at its exact
// value (a dyadic fraction), and a corner with an infinite or NaN coordinate refuses the file.
// ASCII: "solid" <name>, then facets "facet normal nx ny nz outer loop vertex x y z ... endloop
// endfacet", then "endsolid" <name>; keywords in any case; every coordinate is read exactly as a
// decimal number, like the numbers of OFF (kernel/Exact_decimal.h). Normals are skipped: the corners' order gives the orientation.
//
// Corners with equal coordinates become one vertex (compared exactly, in the order they first
// appear), so the triangles join into a surface; the incremental builder then refuses anything
// that is not a 2-manifold. The surface is left for the checks of the construction from a surface.

#include <iosfwd>
#include <string>

#include "surface/Polyhedron_3.h"

namespace VORM {

// Reads the STL file on `in` (opened in binary mode) into the empty surface P. False, with P
// empty and the reason in `why` (one sentence; facets numbered from 0 in file order, corners given
// by their coordinates), when the input is no STL or its facets are not a 2-manifold. A file
// without triangles gives the empty surface, so the empty set can be saved and loaded again.
bool read_stl(std::istream& in, Polyhedron_3& P, std::string& why);

}  // namespace VORM
