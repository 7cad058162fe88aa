#include "snc/SNC_transform.h"

#include <cstddef>
#include <functional>
#include <utility>

#include "kernel/Plane_transformer.h"
#include "point_location/SNC_point_locator.h"
#include "sphere/Spherical_point.h"

namespace VORM {

namespace {

bool below(const void* a, const void* b) { return std::less<const void*>()(a, b); }

// The linear part of aff as a transformation of its own, with aff's denominator.
Aff_transformation_3 linear_part(const Aff_transformation_3& aff) {
  return Aff_transformation_3(
      aff.matrix_entry(0, 0), aff.matrix_entry(0, 1), aff.matrix_entry(0, 2),  //
      aff.matrix_entry(1, 0), aff.matrix_entry(1, 1), aff.matrix_entry(1, 2),  //
      aff.matrix_entry(2, 0), aff.matrix_entry(2, 1), aff.matrix_entry(2, 2),  //
      aff.matrix_entry(3, 3));
}

bool off_diagonal_zero(const Aff_transformation_3& aff) {
  return aff.matrix_entry(0, 1).is_zero() && aff.matrix_entry(0, 2).is_zero() &&
         aff.matrix_entry(1, 0).is_zero() && aff.matrix_entry(1, 2).is_zero() &&
         aff.matrix_entry(2, 0).is_zero() && aff.matrix_entry(2, 1).is_zero();
}

// The linear part is c·I for some c (translations and uniform scalings).
bool linear_part_is_multiple_of_identity(const Aff_transformation_3& aff) {
  return off_diagonal_zero(aff) && aff.matrix_entry(1, 1) == aff.matrix_entry(0, 0) &&
         aff.matrix_entry(2, 2) == aff.matrix_entry(0, 0);
}

// The linear part c·I with c/t33 > 0 changes no direction. A negative factor turns every
// direction round and is treated like any other map (the sphere maps are transformed, then
// reversed with the orientation).
bool linear_part_keeps_directions(const Aff_transformation_3& aff) {
  return linear_part_is_multiple_of_identity(aff) &&
         aff.matrix_entry(0, 0).sign() * aff.matrix_entry(3, 3).sign() > 0;
}

// A sphere point stays the direction of its edge, of weight 1, reduced by the gcd of its three
// coordinates.
Point_3 reduced_sphere_point(const Point_3& p) { return Spherical_point(p).normalized().point(); }

// The sphere maps under the linear part: sphere points as reduced directions; circles as the
// images of their normals under the inverse of the transpose, reduced by the gcd of their
// coefficients, so that every sface keeps the side of its circles it had. (The plane
// transformation of a map that does not preserve orientation reverses that normal; the reversal
// of the sphere maps that follows such a map would reverse it back, and skips both.)
void transform_sphere_maps(SNC_structure& snc, const Aff_transformation_3& linear) {
  const Aff_transformation_3 normal_map = linear.transpose().inverse();
  auto image = [&normal_map](const Great_circle& c) {
    const Direction_3 n = normal_map.transform(c.orthogonal_direction());
    return Great_circle(reduce_by_gcd(Plane_3(n.dx(), n.dy(), n.dz(), Gmpz())));
  };
  for (SVertex_handle s : snc.svertices())
    s->point = reduced_sphere_point(linear.transform(s->point));
  for (SHalfedge_handle e : snc.shalfedges()) e->circle = image(e->circle);
  for (SHalfloop_handle l : snc.shalfloops()) l->circle = image(l->circle);
}

// The item an entry holds (its raw handle), the key of its entry-map record.
const void* item_of(const Object_handle& entry) { return entry.raw(); }

// After the entry lists of f and g were swapped, the records of their entries name the list each
// entry now lives in.
void repoint_records(SNC_structure::Entry_map& map, Entry_list& list) {
  for (Entry_iterator it = list.begin(); it != list.end(); ++it) {
    SNC_structure::Entry_position* rec = map.find(item_of(*it));
    if (rec != nullptr && rec->position == it) rec->list = &list;
  }
}

// Enters the shalfedge cycle of the entry at `it` at the shalfedge of its smallest vertex (the
// first met wins among equals). The walk takes at most `bound` steps, so a cycle that never
// returns cannot hold it.
void enter_at_smallest_vertex(SNC_structure::Entry_map& map, Entry_list& list, Entry_iterator it,
                              std::size_t bound) {
  SHalfedge_handle start = nullptr;
  if (!try_extract(start, *it) || start == nullptr) return;
  SHalfedge_handle best = start;
  std::size_t steps = 0;
  for (SHalfedge_handle e = start->next; e != nullptr && e != start && steps < bound;
       e = e->next, ++steps) {
    if (compare_lexicographically(e->source->source->point, best->source->source->point) < 0)
      best = e;
  }
  if (best == start) return;
  SNC_structure::Entry_position* rec = map.find(start);
  const bool recorded = rec != nullptr && rec->position == it;
  if (recorded) map.erase(start);
  *it = wrap_value(best);
  if (recorded) {
    SNC_structure::Entry_position pos;
    pos.list = &list;
    pos.position = it;
    map.set(best, pos);
  }
}

// reverse_orientation, with the circles reversed or (when the caller has given them their final
// orientation already) left as they are.
void turn_over(SNC_structure& snc, bool reverse_circles) {
  for (SVertex_handle s : snc.svertices())
    if (s->out_sedge != nullptr) s->out_sedge = s->out_sedge->twin;

  for (SHalfedge_handle e : snc.shalfedges()) {
    SHalfedge_handle t = e->twin;
    if (t == nullptr || !below(t, e)) continue;
    std::swap(e->source, t->source);
    std::swap(e->facet, t->facet);
  }
  // A loop bounds the sface on the positive side of its circle and lies on the circle opposite
  // to its facet's plane: turned over like the shalfedges, both sides of a loop exchange their
  // facets, and the circles are reversed below.
  for (SHalfloop_handle l : snc.shalfloops()) {
    SHalfloop_handle t = l->twin;
    if (t == nullptr || !below(t, l)) continue;
    std::swap(l->facet, t->facet);
  }

  for (SHalfedge_handle e : snc.shalfedges()) {
    std::swap(e->sprev, e->snext);
    if (reverse_circles) e->circle = e->circle.opposite();
    std::swap(e->prev, e->next);
  }
  if (reverse_circles)
    for (SHalfloop_handle l : snc.shalfloops()) l->circle = l->circle.opposite();

  // Every cycle and loop of a facet now belongs to its twin: the two sides exchange their volumes
  // and their whole entry lists (loops included, which keeps each loop with its facet).
  SNC_structure::Entry_map& map = snc.facet_entry_map();
  for (Halffacet_handle f : snc.halffacets()) {
    Halffacet_handle g = f->twin;
    if (g == nullptr || g == f || below(g, f)) continue;
    std::swap(f->volume, g->volume);
    f->cycle_entries.swap(g->cycle_entries);
    repoint_records(map, f->cycle_entries);
    repoint_records(map, g->cycle_entries);
  }

  for (Halffacet_handle f : snc.halffacets())
    for (Entry_iterator it = f->cycle_entries.begin(); it != f->cycle_entries.end(); ++it)
      enter_at_smallest_vertex(map, f->cycle_entries, it, snc.number_of_shalfedges());
}

}  // namespace

void reverse_orientation(SNC_structure& snc) { turn_over(snc, true); }

void transform(Nef_polyhedron_3& N, const Aff_transformation_3& aff) {
  if (N.is_shared()) N.clone_representation();
  SNC_structure& snc = N.snc();

  for (Vertex_handle v : snc.vertices()) v->point = aff.transform(v->point);
  // A linear part c·I with c/t33 > 0 (translations, positive scalings) changes no direction:
  // the sphere maps stay as they are.
  if (!linear_part_keeps_directions(aff)) transform_sphere_maps(snc, linear_part(aff));

  // Each image plane is reduced by the gcd of its coefficients (the same oriented plane). Left
  // unreduced, the point of a plane, whose weight is one of the plane's coefficients, would
  // multiply into the image: every transformation would double the size of the coefficients.
  const Plane_transformer plane_map(aff);
  for (Halffacet_handle f : snc.halffacets()) f->plane = reduce_by_gcd(plane_map(f->plane));

  // A map that does not preserve orientation is never c·I with c/t33 > 0: its sphere maps were
  // transformed above, with circles in their final orientation.
  if (!aff.is_orientation_preserving()) turn_over(snc, false);

  // Translations and uniform scalings map every axis-parallel splitting plane onto one: the tree
  // follows in place. Any other map needs a new tree over the transformed items.
  SNC_point_locator* locator = N.point_locator();
  if (locator == nullptr) return;
  if (linear_part_is_multiple_of_identity(aff)) {
    locator->transform(aff);
    return;
  }
  SNC_point_locator* fresh = locator->clone();
  fresh->initialize(&snc);
  N.set_point_locator(fresh);
}

}  // namespace VORM
