#pragma once

// The validity check of a complex: are the links, runs, marks and geometric annotations of an
// SNC_structure mutually consistent?
//
// Three levels, each a plain boolean, none of which changes the structure:
//  - item checks: one item's own fields (non-null links, non-degenerate geometry);
//  - the sphere-map check of one vertex (its local items, with the sets of items already seen);
//  - the structure check, eight phases over the whole complex (vertices with their sphere maps,
//    distinct vertex points, edges with the rotation test, halffacets with their cycles, volumes,
//    facet cycles, loops, sfaces).
// With `verbose`, every check narrates on the given stream: a begin line naming the check and
// echoing `level`, and an end line with the verdict; the structure check adds one line after each
// of its first seven phases. `level` changes nothing else.
//
// Every walk along links that should close a cycle is paid for with a step of a counter bounded
// by the size of the structure (or, inside one sphere map, by the size of that map), so the check
// ends even when such links never return; the list links themselves must be intact.
//
// The overloads without a stream write to std::cerr.

#include <iosfwd>

#include "snc/Identity_map.h"
#include "snc/SNC_items.h"

namespace VORM {

// The items of a sphere map already met by sphere-map checks: a check fails on an item it finds
// here and records the items it meets.
struct SM_seen_sets {
  Identity_map<char> svertices;
  Identity_map<char> shalfedges;
  Identity_map<char> sfaces;
};

// ---- item checks -------------------------------------------------------------------------------
bool is_valid(const Vertex& v, bool verbose, int level, std::ostream& out);
bool is_valid(const SVertex& s, bool verbose, int level, std::ostream& out);
bool is_valid(const Halffacet& f, bool verbose, int level, std::ostream& out);
bool is_valid(const Volume& c, bool verbose, int level, std::ostream& out);
bool is_valid(const SHalfedge& e, bool verbose, int level, std::ostream& out);
bool is_valid(const SFace& f, bool verbose, int level, std::ostream& out);

bool is_valid(const Vertex& v, bool verbose = false, int level = 0);
bool is_valid(const SVertex& s, bool verbose = false, int level = 0);
bool is_valid(const Halffacet& f, bool verbose = false, int level = 0);
bool is_valid(const Volume& c, bool verbose = false, int level = 0);
bool is_valid(const SHalfedge& e, bool verbose = false, int level = 0);
bool is_valid(const SFace& f, bool verbose = false, int level = 0);

// ---- sphere map and structure ------------------------------------------------------------------
// The sphere map of v (v's `structure` must be set). Also reachable as
// SNC_SM_decorator::is_valid.
bool is_valid_sphere_map(Vertex_const_handle v, SM_seen_sets& seen, bool verbose, int level,
                         std::ostream& out);
// The eight phases over S. Also reachable as SNC_decorator::is_valid.
bool is_valid_structure(const SNC_structure& S, bool verbose, int level, std::ostream& out);

// Whether the internal checks are on: the environment variable POLYSTACK_CHECK is set to a value
// other than "" and "0". They are consistency checks that no input is known to fail once the
// checks that refuse bad input have passed (the full validity check of a solid made from a
// surface, say); a debugging aid, read at every call.
bool internal_checks_enabled();

}  // namespace VORM
