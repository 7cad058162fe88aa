#pragma once

// Edits of one vertex's sphere map shared by the simplification passes: removing a sphere-map
// edge pair, joining the two edges at an svertex of degree two into one, and keeping recorded
// entries pointing at live items while items go.
//
// Shorthand: an "edge pair" is a shalfedge e with its twin; an svertex s is "joinable" when exactly
// two shalfedges leave it, both carry s's mark, and they continue one great circle through s (the
// circle of the one arriving equals the circle of the one leaving).

#include <vector>

#include "snc/Identity_map.h"
#include "snc/SNC_items.h"
#include "snc/SNC_structure.h"

namespace VORM {

// Local items whose deletion is decided during a pass; flush() destroys them together at its end.
// Until then they stay allocated (with stale links), so walks may still read them.
class Pending_deletions {
 public:
  void add(SHalfedge_handle e);
  void add(SVertex_handle s);
  bool contains(const void* item) const { return marked_.contains(item); }
  bool empty() const { return sedges_.empty() && svertices_.empty(); }
  // Shalfedges first (their run repair reads their source svertex), then svertices; each from
  // the structure of its vertex.
  void flush();

 private:
  std::vector<SHalfedge_handle> sedges_;
  std::vector<SVertex_handle> svertices_;
  Identity_map<char> marked_;
};

// Unlinks the edge pair of e from its sphere map: the face cycles on both sides are spliced into
// one and the out_sedge of each end moves to a remaining edge. An end left without edges becomes
// isolated (out_sedge null) with e's sface as its sface. The two shalfedges are added to `dead`.
void unlink_sedge_pair(SHalfedge_handle e, Pending_deletions& dead);

// Whether s is joinable; then first and second are its two out edges, ordered so that the circle
// of twin(second) equals the circle of first.
bool is_joinable(SVertex_handle s, SHalfedge_handle& first, SHalfedge_handle& second);

// Removes the joinable svertex s (with first and second from is_joinable). Two different pairs
// become one: twin(second) and twin(first) stay and span from the far end of second to the far end
// of first and back. When first and second are the two halves of one closed pair, that pair becomes
// a shalfloop pair with the same sfaces, circles, marks and facets, and the new loop half on
// first's circle is returned; otherwise null. With relink_facet_cycles, facet cycles that ran
// through first and second run through the kept shalfedges. Recorded entries of the removed
// shalfedges are handed to their replacements. s, first and second are added to `dead`.
SHalfloop_handle join_at_svertex(SVertex_handle s, SHalfedge_handle first, SHalfedge_handle second,
                                 bool relink_facet_cycles, Pending_deletions& dead);

// Unlinks e from its facet cycle (prev and next are linked to each other); a facet entry recorded
// for e moves to next(e).
void unlink_from_facet_cycle(SNC_structure& S, SHalfedge_handle e);

// Empties the list, forgetting the records of `map` that point into it.
void clear_entries(SNC_structure::Entry_map& map, Entry_list& list);

// If old_item is recorded in `map`, its entry now holds new_item (same list, same position).
template <class H>
void replace_entry(SNC_structure::Entry_map& map, const void* old_item, H new_item) {
  const SNC_structure::Entry_position* found = map.find(old_item);
  if (found == nullptr) return;
  const SNC_structure::Entry_position pos = *found;
  *pos.position = wrap_value(new_item);
  map.erase(old_item);
  map.set(static_cast<const void*>(new_item), pos);
}

}  // namespace VORM
