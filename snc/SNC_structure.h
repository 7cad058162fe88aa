#pragma once

#include <atomic>
#include <cstddef>
#include <iterator>

#include "snc/Identity_map.h"
#include "snc/In_place_list.h"
#include "snc/SNC_items.h"

namespace VORM {

// The storage of one selective Nef complex: seven intrusive item lists (vertices, svertices
// -- called halfedges in files and counts --, halffacets, volumes, shalfedges, shalfloops,
// sfaces) and two entry maps.
//
// The facet entry map records, for every item that is the recorded entry of a halffacet cycle or
// a volume shell, where that entry sits; the sphere-map entry map does the same for entries of
// sface cycles. Both are keyed by item identity; a lookup answers null ("no position") for an
// item that is not recorded.
//
// Local items of a vertex v (its svertices, shalfedges and sfaces) form one contiguous run per
// list, v->svs..v->sve and so on; the local creation and deletion operations below keep the runs
// contiguous and their end fields right. They act on the lists of this structure, which must be
// the vertex's `structure`.
class SNC_structure {
 public:
  using Vertex_list = In_place_list<Vertex>;
  using SVertex_list = In_place_list<SVertex>;
  using Halffacet_list = In_place_list<Halffacet>;
  using Volume_list = In_place_list<Volume>;
  using SHalfedge_list = In_place_list<SHalfedge>;
  using SHalfloop_list = In_place_list<SHalfloop>;
  using SFace_list = In_place_list<SFace>;

  // Where a recorded entry sits: its list and its position there.
  struct Entry_position {
    Entry_list* list = nullptr;
    Entry_iterator position{};
  };
  using Entry_map = Identity_map<Entry_position>;

  SNC_structure() = default;
  // Copy: same items in the same list order, every handle rewritten to the copy's own items.
  SNC_structure(const SNC_structure& other);
  SNC_structure& operator=(const SNC_structure& other);
  ~SNC_structure();

  // ---- whole-structure iteration (end handle = the list's sentinel) --------------------------
  Vertex_handle vertices_begin() { return vertices_.begin(); }
  Vertex_handle vertices_end() { return vertices_.end(); }
  SVertex_handle halfedges_begin() { return svertices_.begin(); }
  SVertex_handle halfedges_end() { return svertices_.end(); }
  SVertex_handle svertices_begin() { return svertices_.begin(); }
  SVertex_handle svertices_end() { return svertices_.end(); }
  Halffacet_handle halffacets_begin() { return halffacets_.begin(); }
  Halffacet_handle halffacets_end() { return halffacets_.end(); }
  Volume_handle volumes_begin() { return volumes_.begin(); }
  Volume_handle volumes_end() { return volumes_.end(); }
  SHalfedge_handle shalfedges_begin() { return shalfedges_.begin(); }
  SHalfedge_handle shalfedges_end() { return shalfedges_.end(); }
  SHalfloop_handle shalfloops_begin() { return shalfloops_.begin(); }
  SHalfloop_handle shalfloops_end() { return shalfloops_.end(); }
  SFace_handle sfaces_begin() { return sfaces_.begin(); }
  SFace_handle sfaces_end() { return sfaces_.end(); }

  Vertex_const_handle vertices_begin() const { return vertices_.begin(); }
  Vertex_const_handle vertices_end() const { return vertices_.end(); }
  SVertex_const_handle halfedges_begin() const { return svertices_.begin(); }
  SVertex_const_handle halfedges_end() const { return svertices_.end(); }
  SVertex_const_handle svertices_begin() const { return svertices_.begin(); }
  SVertex_const_handle svertices_end() const { return svertices_.end(); }
  Halffacet_const_handle halffacets_begin() const { return halffacets_.begin(); }
  Halffacet_const_handle halffacets_end() const { return halffacets_.end(); }
  Volume_const_handle volumes_begin() const { return volumes_.begin(); }
  Volume_const_handle volumes_end() const { return volumes_.end(); }
  SHalfedge_const_handle shalfedges_begin() const { return shalfedges_.begin(); }
  SHalfedge_const_handle shalfedges_end() const { return shalfedges_.end(); }
  SHalfloop_const_handle shalfloops_begin() const { return shalfloops_.begin(); }
  SHalfloop_const_handle shalfloops_end() const { return shalfloops_.end(); }
  SFace_const_handle sfaces_begin() const { return sfaces_.begin(); }
  SFace_const_handle sfaces_end() const { return sfaces_.end(); }

  // Ranges for range-for; they yield handles. Do not delete the current item inside the loop.
  In_place_range<Vertex> vertices() { return vertices_.items(); }
  In_place_range<SVertex> svertices() { return svertices_.items(); }
  In_place_range<SVertex> halfedges() { return svertices_.items(); }
  In_place_range<Halffacet> halffacets() { return halffacets_.items(); }
  In_place_range<Volume> volumes() { return volumes_.items(); }
  In_place_range<SHalfedge> shalfedges() { return shalfedges_.items(); }
  In_place_range<SHalfloop> shalfloops() { return shalfloops_.items(); }
  In_place_range<SFace> sfaces() { return sfaces_.items(); }
  In_place_range<const Vertex> vertices() const { return vertices_.items(); }
  In_place_range<const SVertex> svertices() const { return svertices_.items(); }
  In_place_range<const SVertex> halfedges() const { return svertices_.items(); }
  In_place_range<const Halffacet> halffacets() const { return halffacets_.items(); }
  In_place_range<const Volume> volumes() const { return volumes_.items(); }
  In_place_range<const SHalfedge> shalfedges() const { return shalfedges_.items(); }
  In_place_range<const SHalfloop> shalfloops() const { return shalfloops_.items(); }
  In_place_range<const SFace> sfaces() const { return sfaces_.items(); }

  // ---- counts --------------------------------------------------------------------------------
  std::size_t number_of_vertices() const { return vertices_.size(); }
  std::size_t number_of_halfedges() const { return svertices_.size(); }
  std::size_t number_of_svertices() const { return svertices_.size(); }
  std::size_t number_of_halffacets() const { return halffacets_.size(); }
  std::size_t number_of_volumes() const { return volumes_.size(); }
  std::size_t number_of_shalfedges() const { return shalfedges_.size(); }
  std::size_t number_of_shalfloops() const { return shalfloops_.size(); }
  std::size_t number_of_sfaces() const { return sfaces_.size(); }

  // Room for that many more items of each kind, so that a structure built to a known size holds
  // no unused storage (see In_place_pool::reserve).
  struct Item_counts {
    std::size_t vertices = 0, svertices = 0, halffacets = 0, volumes = 0, shalfedges = 0,
                shalfloops = 0, sfaces = 0;
  };
  void reserve(const Item_counts& n) {
    vertices_.reserve(n.vertices);
    svertices_.reserve(n.svertices);
    halffacets_.reserve(n.halffacets);
    volumes_.reserve(n.volumes);
    shalfedges_.reserve(n.shalfedges);
    shalfloops_.reserve(n.shalfloops);
    sfaces_.reserve(n.sfaces);
  }

  // ---- creation: a default item appended at the end of its list --------------------------------
  Vertex_handle new_vertex();
  // A vertex of this structure at p with empty runs and no loop.
  Vertex_handle new_vertex(const Point_3& p, Mark m);
  SVertex_handle new_svertex();
  Halffacet_handle new_halffacet();
  Volume_handle new_volume();
  SHalfedge_handle new_shalfedge();
  SHalfloop_handle new_shalfloop();
  SFace_handle new_sface();

  // ---- local creation in the runs of v ---------------------------------------------------------
  // Appended at the end of the list when v has none of the kind, else right after v's last one;
  // the new item becomes v's last.
  SVertex_handle new_svertex(Vertex_handle v);  // source = v
  SVertex_handle new_svertex(Vertex_handle v, const Point_3& p, Mark m);
  SFace_handle new_sface(Vertex_handle v);  // center_vertex = v
  // Two twin shalfedges, inserted one after the other; returns the first.
  SHalfedge_handle new_shalfedge_pair(Vertex_handle v);
  // Two twin shalfloops appended to the shalfloop list; v->sl names the first, which is returned.
  SHalfloop_handle new_shalfloop_pair(Vertex_handle v);
  // Two twin halffacets: the first with h, the second with h.opposite(), both with mark m.
  Halffacet_handle new_halffacet_pair(const Plane_3& h, Mark m);
  // A pair whose sides take the given planes (moved in: a side can share a value made elsewhere).
  Halffacet_handle new_halffacet_pair(Plane_3 plane, Plane_3 twin_plane, Mark m);

  // ---- deletion ------------------------------------------------------------------------------
  // Local items: repair v's run ends first, then unlink and destroy.
  void delete_svertex(Vertex_handle v, SVertex_handle s);
  void delete_shalfedge(Vertex_handle v, SHalfedge_handle e);
  void delete_sface(Vertex_handle v, SFace_handle f);
  // Deletes v's loop pair (v->sl and its twin) and resets v->sl to the end handle.
  void delete_shalfloop_pair(Vertex_handle v);
  // The same, with the vertex read from the item (s->source, the source svertex's vertex of e,
  // f->center_vertex); when that vertex is unknown (null) no run is repaired.
  void delete_svertex(SVertex_handle s);
  void delete_shalfedge(SHalfedge_handle e);
  void delete_sface(SFace_handle f);
  // Deletes every sface, the loop pair, every shalfedge and every svertex of v, in this order,
  // and resets all run fields and sl to the end handles.
  void clear_sphere_map(Vertex_handle v);
  // clear_sphere_map(v), then v leaves the vertex list and is destroyed.
  void delete_vertex(Vertex_handle v);
  // Removes the facet-map records of both sides' cycle entries, empties the entry lists and
  // deletes f and its twin.
  void delete_halffacet_pair(Halffacet_handle f);
  // Deletes one halffacet alone (its records go too); its twin, if any, is left untouched.
  void delete_halffacet(Halffacet_handle f);
  // Removes the facet-map records of the volume's shell entries and deletes the volume.
  void delete_volume(Volume_handle c);

  // ---- entries -------------------------------------------------------------------------------
  // Append an entry for item (an SHalfedge, SHalfloop or SFace handle) to the owner's list and
  // record its position in the facet entry map.
  template <class H>
  void store_boundary_entry(H item, Halffacet_handle f) {
    record(facet_entries_, item, f->cycle_entries);
  }
  template <class H>
  void store_boundary_entry(H item, Volume_handle c) {
    record(facet_entries_, item, c->shell_entries);
  }
  // Append an entry for item (an SHalfedge, SHalfloop or SVertex handle) to the sface's list and
  // record it in the sphere-map entry map.
  template <class H>
  void store_sm_boundary_entry(H item, SFace_handle f) {
    record(sm_entries_, item, f->cycle_entries);
  }
  // Erase the recorded entry of item from its list and forget the record; false when the item
  // was not recorded.
  bool undo_boundary_entry(const void* item) { return unrecord(facet_entry_map(), item); }
  bool undo_sm_boundary_entry(const void* item) { return unrecord(sm_entry_map(), item); }
  // Where the recorded entry of item sits, or null. The pointer is valid until the next change
  // of that map.
  const Entry_position* boundary_entry_position(const void* item) const {
    return facet_entry_map().find(item);
  }
  const Entry_position* sm_boundary_entry_position(const void* item) const {
    return sm_entry_map().find(item);
  }
  bool is_boundary_entry(const void* item) const { return facet_entry_map().contains(item); }
  bool is_sm_boundary_entry(const void* item) const { return sm_entry_map().contains(item); }
  // Direct access for algorithms that rewrite entries in place (canonical forms, simplification).
  Entry_map& facet_entry_map() {
    make_entry_records();
    return facet_entries_;
  }
  Entry_map& sm_entry_map() {
    make_entry_records();
    return sm_entries_;
  }
  const Entry_map& facet_entry_map() const { return const_cast<SNC_structure*>(this)->facet_entry_map(); }
  const Entry_map& sm_entry_map() const { return const_cast<SNC_structure*>(this)->sm_entry_map(); }
  void clear_entry_maps() {
    facet_entries_.clear();
    sm_entries_.clear();
  }
  // Room for n more records in the facet (sphere-map) entry map; nothing while records wait.
  void reserve_boundary_entries(std::size_t n) {
    if (!entry_records_deferred()) facet_entries_.reserve(facet_entries_.size() + n);
  }
  void reserve_sm_boundary_entries(std::size_t n) {
    if (!entry_records_deferred()) sm_entries_.reserve(sm_entries_.size() + n);
  }
  // From now on entries are only appended to their lists; both maps are emptied and made again
  // from the lists, in kind order, on the first look at either or at make_entry_records (the
  // record of every entry then names its position). A construction that builds every entry once
  // calls this first and make_entry_records last: the maps then take no memory while the complex
  // is built, and a complex that nothing asks about never takes it. The structure must hold no
  // entry that is not meant to be recorded. Looks from several threads at once are safe: the
  // first makes the maps, the others wait for it.
  void defer_entry_records() {
    clear_entry_maps();
    deferred_.store(true, std::memory_order_relaxed);
  }
  bool entry_records_deferred() const { return deferred_.load(std::memory_order_acquire); }
  // Ends a deferral: the maps are made from the lists now.
  void make_entry_records() {
    if (entry_records_deferred()) record_deferred();
  }

  // ---- whole structure -----------------------------------------------------------------------
  // Empties both entry maps, then deletes every item, list by list in kind order.
  void clear();
  // Moves every item of `other` to the end of this structure's lists, in order, with the storage
  // they live in, and takes over its entry records; `other` is left empty. The moved vertices name
  // this structure, and their empty runs and missing loops this structure's end handles. The
  // result is the structure that building other's items here after this one's would give. Linear
  // in the number of vertices and entry records of `other`.
  void append(SNC_structure& other);

  // Reorder one list by a strict weak order on handles, stable. Handles stay valid. The local
  // runs of the vertices must stay contiguous under the new order (for example: sort local items
  // by their vertex first); the run fields are not changed.
  template <class Less>
  void sort_vertices(Less less) { vertices_.stable_sort(less); }
  template <class Less>
  void sort_svertices(Less less) { svertices_.stable_sort(less); }
  template <class Less>
  void sort_halffacets(Less less) { halffacets_.stable_sort(less); }
  template <class Less>
  void sort_volumes(Less less) { volumes_.stable_sort(less); }
  template <class Less>
  void sort_shalfedges(Less less) { shalfedges_.stable_sort(less); }
  template <class Less>
  void sort_shalfloops(Less less) { shalfloops_.stable_sort(less); }
  template <class Less>
  void sort_sfaces(Less less) { sfaces_.stable_sort(less); }

 private:
  template <class H>
  void record(Entry_map& map, H item, Entry_list& list) {
    list.push_back(wrap_value(item));
    if (deferred_.load(std::memory_order_relaxed)) return;
    Entry_position pos;
    pos.list = &list;
    pos.position = std::prev(list.end());
    map.set(static_cast<const void*>(item), pos);
  }
  static bool unrecord(Entry_map& map, const void* item);
  // Empty list, dropping the records of map that point into it (the list is about to go).
  static void drop_entries(Entry_map& map, Entry_list& list);
  // Records every entry of every list (deferred records) unless another thread just did; ends
  // the deferral.
  void record_deferred();

  void copy_from(const SNC_structure& other);

  // Kept in this order: the two entry maps, then the seven lists in kind order.
  Entry_map facet_entries_;
  Entry_map sm_entries_;
  Vertex_list vertices_;
  SVertex_list svertices_;
  Halffacet_list halffacets_;
  Volume_list volumes_;
  SHalfedge_list shalfedges_;
  SHalfloop_list shalfloops_;
  SFace_list sfaces_;
  // Entries are not recorded until a map is looked at. Set and cleared on the thread that changes
  // the structure; cleared (with release) only once the maps are complete.
  std::atomic<bool> deferred_{false};
};

// A vertex outside every structure, owning a private structure of its own for its sphere map
// (owns_structure set). Its runs start empty, at the private structure's end handles.
Vertex_handle new_standalone_vertex(const Point_3& p, Mark m);
// Destroys such a vertex and, with it, its private structure.
void delete_standalone_vertex(Vertex_handle v);

}  // namespace VORM
