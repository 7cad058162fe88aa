#pragma once

// The items of a polyhedral surface: vertices, halfedges and faces of a halfedge data structure.
//
// Items are plain aggregates linked by assigning their fields; a handle is the item's address and
// stays valid from creation to deletion. A handle field that refers to nothing is null. A halfedge
// whose face is null lies on the border of the surface.
//
//   Vertex:   halfedge (one halfedge whose target is this vertex, or null), point
//   Halfedge: opposite, next, prev, vertex (its target), face (null on the border)
//   Face:     halfedge (one halfedge of its boundary cycle), plane (filled in by whoever needs it)
//
// Halfedges exist in opposite pairs only; the source of h is h->opposite->vertex.

#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "snc/In_place_list.h"

namespace VORM {

struct Polyhedron_items_3 {
  struct Vertex;
  struct Halfedge;
  struct Face;

  struct Vertex : In_place_list_base<Vertex> {
    Halfedge* halfedge = nullptr;
    Point_3 point;

    Vertex() = default;
    explicit Vertex(const Point_3& p) : point(p) {}
  };

  struct Halfedge : In_place_list_base<Halfedge> {
    Halfedge* opposite = nullptr;
    Halfedge* next = nullptr;
    Halfedge* prev = nullptr;
    Vertex* vertex = nullptr;
    Face* face = nullptr;

    bool is_border() const { return face == nullptr; }
    Vertex* source() const { return opposite->vertex; }
  };

  struct Face : In_place_list_base<Face> {
    Halfedge* halfedge = nullptr;
    Plane_3 plane;
  };
};

}  // namespace VORM
