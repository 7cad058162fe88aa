#include "snc/SNC_transform.h"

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
// A scaling about the origin by a positive factor.
bool is_positive_scaling(const Aff_transformation_3& aff) {
  return aff.matrix_entry(0, 3).is_zero() && aff.matrix_entry(1, 3).is_zero() &&
         aff.matrix_entry(2, 3).is_zero() && linear_part_keeps_directions(aff);
}

// A sphere point stays the direction of its edge, of weight 1, reduced by the gcd of its three
// coordinates.
Point_3 reduced_sphere_point(const Point_3& p) { return Spherical_point(p).normalized().point(); }

// The sphere maps under the linear part: sphere points as reduced directions, circles through
// the normal map of the plane transformation (reversed for a map that does not preserve
// orientation, as the facet planes are). A circle is kept as the image normal itself: the image
// plane through the origin differs from it only by a positive factor.
void transform_sphere_maps(SNC_structure& snc, const Aff_transformation_3& linear) {
  const Plane_transformer circle_map(linear);
  auto image = [&circle_map](const Great_circle& c) {
    const Direction_3 n = circle_map.normal(c.orthogonal_direction());
    return Great_circle(n.dx(), n.dy(), n.dz());
  };
  for (SVertex_handle s : snc.svertices()) s->point = reduced_sphere_point(linear.transform(s->point));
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

// Enters the shalfedge cycle of the entry at `it` at the shalfedge of its smallest vertex.
void enter_at_smallest_vertex(SNC_structure::Entry_map& map, Entry_list& list, Entry_iterator it) {
  SHalfedge_handle start = nullptr;
  if (!try_extract(start, *it) || start == nullptr) return;
  SHalfedge_handle best = start;
  for (SHalfedge_handle e = start->next; e != nullptr && e != start; e = e->next) {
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

}  // namespace

void reverse_orientation(SNC_structure& snc) {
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
    e->circle = e->circle.opposite();
    std::swap(e->prev, e->next);
  }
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
      enter_at_smallest_vertex(map, f->cycle_entries, it);
}

void transform(Nef_polyhedron_3& N, const Aff_transformation_3& aff) {
  if (N.is_shared()) N.clone_representation();
  SNC_structure& snc = N.snc();

  for (Vertex_handle v : snc.vertices()) v->point = aff.transform(v->point);
  // A linear part c·I with c/t33 > 0 (translations, positive scalings) changes no direction:
  // the sphere maps keep their circles, and only a translation reduces the sphere points.
  if (!linear_part_keeps_directions(aff)) {
    transform_sphere_maps(snc, linear_part(aff));
  } else if (!is_positive_scaling(aff)) {
    for (SVertex_handle s : snc.svertices()) s->point = reduced_sphere_point(s->point);
  }

  const Plane_transformer plane_map(aff);
  for (Halffacet_handle f : snc.halffacets()) f->plane = plane_map(f->plane);

  if (!aff.is_orientation_preserving()) reverse_orientation(snc);

  SNC_point_locator* old_locator = N.point_locator();
  if (old_locator == nullptr) return;
  SNC_point_locator* fresh = old_locator->clone();
  fresh->initialize(&snc);
  N.set_point_locator(fresh);
}

}  // namespace VORM
