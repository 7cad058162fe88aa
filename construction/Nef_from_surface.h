#pragma once

// A solid from a closed polyhedral surface.
//
// The construction builds only local pictures and leaves everything global to the synthesis:
//   1. facet planes    -- every face of the surface gets the plane through its stored corner whose
//                         normal is the exact Newell sum of its boundary (compute_facet_planes);
//   2. fan sphere maps -- every surface vertex becomes a marked vertex whose sphere map is one loop
//                         of svertices (one per incident edge) and shalfedge pairs (one per
//                         incident facet, on the circle parallel to it with the inside positive),
//                         splitting the sphere into a marked inside and an unmarked outside sface
//                         (build_surface_sphere_maps);
//   3. the synthesis   -- edges, facet cycles, facets, volumes, the locator; run step by step so
//                         that the paired edges can be checked against the surface's edges
//                         before anything is built on them;
//   4. simplify        -- coplanar facets merge; when anything went, the locator is replaced by a
//                         clone initialised on the simplified complex.
//
// The stages trust their input: a surface with border halfedges, a facet whose corners are
// collinear (zero Newell normal) or do not lie in one plane, two vertices at one point, components
// nested with clashing orientations, or a surface crossing itself would silently give a wrong (or
// invalid) solid, and edges overlapping along a line would even leave the synthesis with edges
// that are not those of the surface. make_nef_from_surface therefore inspects the surface before
// the sphere maps (check_surface), the paired edges before the rest of the synthesis, and the
// complex after it (check_synthesised_surface), and refuses such surfaces; the constructor from a
// surface uses it.
//
// Diagnostics of the stages, in the words the tool has always printed: "Error !!!!!!!!!!!!!!!!!!!!!!!"
// for each facet with a zero normal while the planes are computed, and "wrong cycle " followed by
// one line per corner of the vertex's stored face (two blanks and the point, written in the error
// stream's mode) wherever a fan step runs across a facet with a zero normal. They are a debugging
// aid: loadoff passes a silent stream and reports the refusal in its own words.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "point_location/SNC_point_locator.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_structure.h"
#include "surface/Polyhedron_3.h"

namespace VORM {

// Why a surface cannot bound a solid. Facets and vertices are numbered from 0 in list order (for a
// surface read from a file: file order).
struct Surface_check {
  enum Defect {
    none,
    not_closed,
    degenerate_facet,
    non_planar_facet,
    coincident_vertices,
    inconsistent_sides,  // components nested in or around each other with clashing orientations
    self_intersecting,   // an edge crosses another edge or a facet
    not_valid,           // edges overlap along a line (components touching), or, with the
                         // internal checks on, the finished complex fails the validity check
  };
  Defect defect = none;
  std::size_t first = 0;   // the facet, or the first of the two vertices
  std::size_t second = 0;  // the second vertex
  std::size_t count = 0;   // border halfedges, or facets with the defect

  bool ok() const { return defect == none; }
  // One sentence in the tool's words, without a line end.
  std::string describe() const;
};

// Stage 1: the plane of every face, in face order; the stored plane is overwritten. Writes the
// zero-normal message on err for each degenerate face and returns how many there were.
std::size_t compute_facet_planes(Polyhedron_3& P, std::ostream& err);
// The exact Newell sum of f's boundary cycle, from its stored halfedge following next: twice the
// area vector, pointing to the side from which the corners turn counter-clockwise. Homogeneous:
// each term is kept over the squared product of its two weights.
Vector_3 newell_normal(const Polyhedron_3::Facet& f);

// Stage 2: one vertex with its fan sphere map per surface vertex, in vertex order, appended to
// snc. Expects a closed surface whose planes are set; vertices on no facet are skipped. Runs on up
// to `threads` threads (0: parallel::thread_count()); the result and the diagnostics do not depend
// on their number.
void build_surface_sphere_maps(SNC_structure& snc, const Polyhedron_3& P, std::ostream& err,
                               std::size_t threads = 0);

// The first reason, in this order, why P (planes set) does not bound a solid: border halfedges,
// a zero normal, corners off their facet's plane, two vertices at one point.
Surface_check check_surface(const Polyhedron_3& P);

// After the synthesis of a surface's complex (locator initialised, not yet simplified): no edge
// may cross another edge or a facet (else the surface intersects itself), every sface must carry
// the mark of its volume and every facet must separate a marked from an unmarked volume (else the
// components are nested with clashing orientations).
Surface_check check_synthesised_surface(SNC_structure& S, const SNC_point_locator& locator);

// The whole construction into N (which gets a fresh representation): planes, the surface checks,
// sphere maps, synthesis, the complex checks, simplification and locator; with the internal checks
// on (internal_checks_enabled), also a last validity check of the result. A surface with a defect
// gives the empty polyhedron and
// false, with the reason in `check`; a surface with a degenerate facet still has its fans built
// first, so all its diagnostics appear. Once the sphere maps are built the complex no longer
// needs the surface, and P is emptied then (whatever the outcome of the later steps), so the two
// are not both held while the rest is built.
bool make_nef_from_surface(Polyhedron_3& P, Nef_polyhedron_3& N, Surface_check& check,
                           std::ostream& err);

}  // namespace VORM
