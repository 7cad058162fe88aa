#pragma once

#include <cstdint>

#include "kernel/Object_handle.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "snc/Entry_list.h"
#include "snc/In_place_list.h"
#include "snc/Item_ref.h"
#include "sphere/Great_circle.h"

namespace VORM {

// The items of a selective Nef complex. Every item lives in one of the seven lists of an
// SNC_structure and is addressed by its handle, the item's address. A handle field that refers
// to nothing is null, except the run fields of a vertex (svs ... sfe) and its sl, which hold the
// end handle of their kind when the vertex has no such items. Handle fields and list links are
// Item_refs (32 bits, snc/Item_ref.h): items, end handles included, all lie in the item arena.
//
// Items are plain aggregates: the algorithms link them by assigning fields. Copying an item copies
// its fields (handles still refer to wherever the original's did) but not its list links.
//
// Entries: an entry list holds Object_handle values wrapping mutable item handles (SHalfedge*,
// SHalfloop*, SVertex*, SFace*); read them back with try_extract into the same handle type.

using Mark = bool;

// The scratch word of an item: an algorithm keeps a number in it while it runs (a position, a
// record number, a marker) and leaves it 0 when done. It shares a word with the item's mark.
using Scratch_word = std::uint32_t;

class SNC_structure;
struct Vertex;
struct SVertex;
struct Halffacet;
struct Volume;
struct SHalfedge;
struct SHalfloop;
struct SFace;

using Vertex_handle = Vertex*;
using SVertex_handle = SVertex*;
using Halffacet_handle = Halffacet*;
using Volume_handle = Volume*;
using SHalfedge_handle = SHalfedge*;
using SHalfloop_handle = SHalfloop*;
using SFace_handle = SFace*;

using Vertex_const_handle = const Vertex*;
using SVertex_const_handle = const SVertex*;
using Halffacet_const_handle = const Halffacet*;
using Volume_const_handle = const Volume*;
using SHalfedge_const_handle = const SHalfedge*;
using SHalfloop_const_handle = const SHalfloop*;
using SFace_const_handle = const SFace*;

// Entry lists (snc/Entry_list.h): positions (iterators) stay valid while other entries come and go.
using Entry_iterator = Entry_list::iterator;
using Entry_const_iterator = Entry_list::const_iterator;

// A point of the complex together with its sphere map. The local items of the sphere map occupy
// one contiguous run of each global list: svs..sve, ses..see, sfs..sfe (inclusive).
struct Vertex : In_place_list_base<Vertex> {
  Point_3 point;
  Mark mark = false;
  // Set only on a stand-alone vertex that owns its private structure; that structure is
  // destroyed with the vertex. (Beside the mark and the scratch word, all in one word.)
  bool owns_structure = false;
  Scratch_word info = 0;
  SNC_structure* structure = nullptr;  // the structure holding this vertex's local items
  Item_ref<SVertex> svs = nullptr;
  Item_ref<SVertex> sve = nullptr;
  Item_ref<SHalfedge> ses = nullptr;
  Item_ref<SHalfedge> see = nullptr;
  Item_ref<SFace> sfs = nullptr;
  Item_ref<SFace> sfe = nullptr;
  Item_ref<SHalfloop> sl = nullptr;  // one of the two loops, or the end handle

  Vertex() = default;
  // A copy never owns a structure: ownership stays with the original.
  Vertex(const Vertex& o);
  Vertex& operator=(const Vertex&) = delete;
  ~Vertex();
};

// One end of an edge, seen from its vertex: a point of that vertex's sphere map.
struct SVertex : In_place_list_base<SVertex> {
  Item_ref<Vertex> source = nullptr;
  Item_ref<SVertex> twin = nullptr;
  Item_ref<SHalfedge> out_sedge = nullptr;  // null when isolated
  Item_ref<SFace> sface = nullptr;          // the containing face when isolated
  Scratch_word info = 0;
  Mark mark = false;
  Point_3 point;  // direction of the edge from source, weight 1
};

// One side of a facet.
struct Halffacet : In_place_list_base<Halffacet> {
  Plane_3 plane;
  Item_ref<Halffacet> twin = nullptr;
  Item_ref<Volume> volume = nullptr;
  // SHalfedge entries for edge cycles, SHalfloop entries for loops. The mark sits in the list's
  // tail padding.
  [[no_unique_address]] Entry_list cycle_entries;
  Mark mark = false;
};

// A three-dimensional cell.
struct Volume : In_place_list_base<Volume> {
  [[no_unique_address]] Entry_list shell_entries;  // one SFace entry per boundary shell
  Mark mark = false;
};

// One side of an edge of a sphere map: an arc of a great circle.
struct SHalfedge : In_place_list_base<SHalfedge> {
  Item_ref<SVertex> source = nullptr;
  Item_ref<SHalfedge> sprev = nullptr;
  Item_ref<SHalfedge> snext = nullptr;
  Item_ref<SFace> sface = nullptr;
  Item_ref<SHalfedge> twin = nullptr;
  Item_ref<SHalfedge> prev = nullptr;  // facet cycle, through sphere maps of other vertices
  Item_ref<SHalfedge> next = nullptr;
  Item_ref<Halffacet> facet = nullptr;
  Scratch_word info = 0;
  Mark mark = false;
  Great_circle circle;
};

// One side of a whole great circle of a sphere map that carries no point.
struct SHalfloop : In_place_list_base<SHalfloop> {
  Item_ref<SHalfloop> twin = nullptr;
  Item_ref<SFace> sface = nullptr;
  Item_ref<Halffacet> facet = nullptr;
  Scratch_word info = 0;
  Mark mark = false;
  Great_circle circle;
};

// A face of a sphere map.
struct SFace : In_place_list_base<SFace> {
  Item_ref<Vertex> center_vertex = nullptr;
  Item_ref<Volume> volume = nullptr;
  Scratch_word info = 0;
  // SHalfedge entries for edge cycles, SVertex entries for isolated points, SHalfloop entries
  // for loops. The mark sits in the list's tail padding.
  [[no_unique_address]] Entry_list cycle_entries;
  Mark mark = false;
};

inline Vertex::Vertex(const Vertex& o)
    : In_place_list_base<Vertex>(o),
      point(o.point),
      mark(o.mark),
      owns_structure(false),
      info(o.info),
      structure(o.structure),
      svs(o.svs),
      sve(o.sve),
      ses(o.ses),
      see(o.see),
      sfs(o.sfs),
      sfe(o.sfe),
      sl(o.sl) {}

// Names of the list element types.
using SNC_in_place_list_sm = Vertex;
using SNC_in_place_list_svertex = SVertex;
using SNC_in_place_list_halffacet = Halffacet;
using SNC_in_place_list_volume = Volume;
using SNC_in_place_list_shalfedge = SHalfedge;
using SNC_in_place_list_shalfloop = SHalfloop;
using SNC_in_place_list_sface = SFace;

}  // namespace VORM
