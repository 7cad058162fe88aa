/*
 * Each box starts from one point and grows to take in the rest, with coordinates read straight
 * from the vertices. Holders are unpacked and passed to the overload for their item, while a list
 * of entries is folded over its vertices alone.
 */
#include "point_location/Objects_bbox.h"

#include "point_location/Facet_outer_cycle.h"

namespace VORM {

Exact_bbox_3 Objects_bbox::operator()(const Point_3& p, const Point_3& q, const Point_3& r) const {
  Exact_bbox_3 b(p);
  b.add(q);
  b.add(r);
  return b;
}

Exact_bbox_3 Objects_bbox::operator()(Halffacet_const_handle f) const {
  Exact_bbox_3 b;
  bool first = true;
  visit_outer_cycle_vertices(f, [&](Vertex_const_handle v) {
    // The first vertex replaces the default box instead of growing it, since that box holds the
    // origin: a facet spanning x from 3 to 5 would otherwise get 0 to 5.
    if (first) b = Exact_bbox_3(v->point);
    else b.add(v->point);
    first = false;
    // Returning true keeps the visit going to the next vertex.
    return true;
  });
  return b;
}

Exact_bbox_3 Objects_bbox::operator()(SVertex_const_handle e) const {
  Exact_bbox_3 b(e->source->point);
  b.add(e->twin->source->point);
  return b;
}

Exact_bbox_3 Objects_bbox::operator()(Vertex_const_handle v) const { return Exact_bbox_3(v->point); }

Exact_bbox_3 Objects_bbox::operator()(const Object_handle& o) const {
  Vertex_handle v = nullptr;
  Vertex_const_handle cv = nullptr;
  SVertex_handle e = nullptr;
  SVertex_const_handle ce = nullptr;
  Halffacet_handle f = nullptr;
  Halffacet_const_handle cf = nullptr;
  if (try_extract(v, o)) return (*this)(static_cast<Vertex_const_handle>(v));
  if (try_extract(cv, o)) return (*this)(cv);
  if (try_extract(e, o)) return (*this)(static_cast<SVertex_const_handle>(e));
  if (try_extract(ce, o)) return (*this)(ce);
  if (try_extract(f, o)) return (*this)(static_cast<Halffacet_const_handle>(f));
  if (try_extract(cf, o)) return (*this)(cf);
  return Exact_bbox_3();
}

Exact_bbox_3 Objects_bbox::operator()(const std::vector<Tree_entry>& entries) const {
  Exact_bbox_3 b;
  for (const Tree_entry& x : entries)
    if (x.is_vertex()) b.add(x.vertex()->point);
  return b;
}

}  // namespace VORM
