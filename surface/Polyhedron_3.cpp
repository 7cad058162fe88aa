/*
 * Answers border queries by scanning the halfedge list, and checks the surface's links without
 * changing them. The check first tests each halfedge against its neighbours and counts the
 * halfedges into each vertex. The facet and vertex walks that follow rely on those links, and
 * their lengths are compared with the totals so that cycles the walks never reach are noticed.
 */
#include "surface/Polyhedron_3.h"

#include <unordered_map>
#include <unordered_set>

namespace VORM {

std::size_t Polyhedron_3::size_of_border_halfedges() const {
  std::size_t n = 0;
  for (const Halfedge* h : halfedges())
    if (h->is_border()) ++n;
  return n;
}

bool Polyhedron_3::is_closed() const {
  for (const Halfedge* h : halfedges())
    if (h->is_border()) return false;
  return true;
}

bool Polyhedron_3::is_valid() const {
  const std::size_t n = size_of_halfedges();
  if (n % 2 != 0) return false;

  // Every item referenced from a halfedge must belong to this surface.
  std::unordered_set<const Halfedge*> own_halfedges;
  std::unordered_map<const Vertex*, std::size_t> own_vertices;  // value: halfedges into the vertex
  std::unordered_set<const Facet*> own_faces;
  own_halfedges.reserve(n);
  for (const Halfedge* h : halfedges()) own_halfedges.insert(h);
  for (const Vertex* v : vertices()) own_vertices.emplace(v, 0);
  for (const Facet* f : facets()) own_faces.insert(f);

  for (const Halfedge* h : halfedges()) {
    if (h->opposite == nullptr || h->next == nullptr || h->prev == nullptr || h->vertex == nullptr)
      return false;
    if (!own_halfedges.count(h->opposite) || !own_halfedges.count(h->next) ||
        !own_halfedges.count(h->prev) || !own_vertices.count(h->vertex))
      return false;
    if (h->face != nullptr && !own_faces.count(h->face)) return false;
    if (h->opposite == h || h->opposite->opposite != h) return false;
    if (h->next->prev != h || h->prev->next != h) return false;
    if (h->next->opposite->vertex != h->vertex) return false;  // next leaves h's target
    // Equal faces along next let the facet pass test only its starting halfedge's face.
    if (h->next->face != h->face) return false;
    if (h->vertex == h->opposite->vertex) return false;  // no loops
    ++own_vertices[h->vertex];
  }

  // One boundary cycle per face.
  std::size_t face_halfedges = 0;
  for (const Facet* f : facets()) {
    const Halfedge* start = f->halfedge;
    if (start == nullptr || !own_halfedges.count(start) || start->face != f) return false;
    std::size_t k = 0;
    const Halfedge* h = start;
    do {
      if (++k > n) return false;
      h = h->next;
    } while (h != start);
    if (k < 3) return false;
    face_halfedges += k;
  }
  std::size_t faced = 0;
  for (const Halfedge* h : halfedges())
    if (h->face != nullptr) ++faced;
  // A walk covers only the cycle containing the facet's own halfedge. If a second cycle carried
  // the same face, say 4 halfedges walked and 3 elsewhere, faced would be 7 against 4.
  if (faced != face_halfedges) return false;

  // The halfedges into each vertex form one cycle.
  for (const Vertex* v : vertices()) {
    std::size_t degree = own_vertices[v];
    // An isolated vertex is accepted, provided no halfedge points at it.
    if (v->halfedge == nullptr) {
      if (degree != 0) return false;
      continue;
    }
    if (!own_halfedges.count(v->halfedge) || v->halfedge->vertex != v) return false;
    std::size_t k = 0;
    const Halfedge* h = v->halfedge;
    do {
      if (h->vertex != v || ++k > degree) return false;
      h = h->next->opposite;
    } while (h != v->halfedge);
    // Two fans touching only at v fail here: with 3 halfedges in each, degree is 6 but the walk
    // returns after 3.
    if (k != degree) return false;
  }
  return true;
}

}  // namespace VORM
