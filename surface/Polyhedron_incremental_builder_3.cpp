#include "surface/Polyhedron_incremental_builder_3.h"

#include <algorithm>
#include <iostream>

namespace VORM {

namespace {

// Reservations are hints; a wild hint must not cost memory the input never fills.
constexpr std::size_t max_reserved_indices = std::size_t(1) << 22;

}  // namespace

Polyhedron_incremental_builder_3::Polyhedron_incremental_builder_3(HalfedgeDS_default& hds, bool verbose)
    : hds_(hds), verbose_(verbose) {}

void Polyhedron_incremental_builder_3::fault(Input_error::Kind kind, std::size_t v, std::size_t w,
                                             Halfedge_handle h) {
  error_ = true;
  input_error_ = Input_error{kind, v, w, h};
}

void Polyhedron_incremental_builder_3::message_head() const {
  std::cerr << " " << std::endl;
  std::cerr << "VORM::Polyhedron_incremental_builder_3<HDS>::" << std::endl;
}

long long Polyhedron_incremental_builder_3::facet_number(Face_handle f) const {
  long long position = 0;
  for (const HalfedgeDS_default::Face* g : static_cast<const HalfedgeDS_default&>(hds_).faces()) {
    if (g == f) break;
    ++position;
  }
  return position - static_cast<long long>(start_faces_);
}

// Writes " n" for the face of every halfedge in the fan of start's target, beginning at start.
void Polyhedron_incremental_builder_3::print_fan_facets(Halfedge_handle start) const {
  Halfedge_handle e = start;
  std::size_t steps = 0;
  do {
    if (e->face != nullptr) std::cerr << " " << facet_number(e->face);
    if (e->next == nullptr || ++steps > hds_.size_of_halfedges()) break;
    e = e->next->opposite;
  } while (e != start);
}

void Polyhedron_incremental_builder_3::start_surface(std::size_t v, std::size_t f, std::size_t h,
                                                       int mode) {
  (void)f;
  (void)h;  // the item lists grow in blocks; only the index vectors take a reservation
  error_ = false;
  input_error_ = Input_error();
  current_face_ = nullptr;
  start_vertices_ = hds_.size_of_vertices();
  start_halfedges_ = hds_.size_of_halfedges();
  start_faces_ = hds_.size_of_faces();
  added_vertices_ = added_faces_ = added_halfedges_ = 0;
  vertex_by_index_.clear();
  edge_by_index_.clear();
  index_offset_ = 0;
  if (mode != RELATIVE_INDEXING) {
    index_offset_ = start_vertices_;
    for (HalfedgeDS_default::Vertex* old : hds_.vertices()) {
      vertex_by_index_.push_back(old);
      edge_by_index_.push_back(old->halfedge);
    }
  }
  std::size_t reserve = index_offset_ + std::min(v, max_reserved_indices);
  vertex_by_index_.reserve(reserve);
  edge_by_index_.reserve(reserve);
}

Polyhedron_incremental_builder_3::Vertex_handle Polyhedron_incremental_builder_3::add_vertex(
    const Point_3& p) {
  if (error_) return nullptr;
  if (hds_.size_of_vertices() >= hds_.max_size_of_vertices()) {
    fault(Input_error::other);
    if (verbose_) {
      message_head();
      std::cerr << "add_vertex(): capacity error: more than " << added_vertices_ << " vertices added."
                << std::endl;
    }
    return nullptr;
  }
  Vertex_handle v = hds_.vertices_push_back(p);
  vertex_by_index_.push_back(v);
  edge_by_index_.push_back(nullptr);
  ++added_vertices_;
  return v;
}

Polyhedron_incremental_builder_3::Face_handle Polyhedron_incremental_builder_3::begin_facet() {
  if (error_) return nullptr;
  if (hds_.size_of_faces() >= hds_.max_size_of_faces()) {
    fault(Input_error::other);
    if (verbose_) {
      message_head();
      std::cerr << "begin_facet(): capacity error: more than " << added_faces_ << " facets added."
                << std::endl;
    }
    return nullptr;
  }
  at_first_corner_ = true;
  closing_ = false;
  first_edge_ = nullptr;
  corners_ = 0;
  current_face_ = hds_.faces_push_back();
  return current_face_;
}

void Polyhedron_incremental_builder_3::set_edge_of_index(std::size_t i, Halfedge_handle e) {
  edge_by_index_[i] = e;
  vertex_by_index_[i]->halfedge = e;
}

// The halfedge e whose next is to be the halfedge from vertex v to vertex w in the open facet:
// either the predecessor of an existing border halfedge v -> w (which then gets the facet), or the
// second halfedge g of a new pair (h: v -> w, g: w -> v, g->next = h).
Polyhedron_incremental_builder_3::Halfedge_handle Polyhedron_incremental_builder_3::lookup_halfedge(
    std::size_t v, std::size_t w) {
  Halfedge_handle start = edge_by_index_[v];
  Vertex_handle target = vertex_by_index_[w];
  if (start != nullptr) {
    if (current_face_ != nullptr && current_face_ == start->face) {
      fault(Input_error::repeated_corner, v);
      if (verbose_) {
        message_head();
        std::cerr << "lookup_halfedge(): input error: facet " << added_faces_
                  << " has a self intersection at vertex " << v << "." << std::endl;
      }
      return nullptr;
    }
    Halfedge_handle e = start;
    std::size_t steps = 0;
    do {
      if (e->next == nullptr || ++steps > hds_.size_of_halfedges()) {
        fault(Input_error::not_a_fan, v);  // not a fan: cannot arise from this builder's own linking
        return nullptr;
      }
      if (e->next->vertex == target) {
        if (!e->next->is_border()) {
          fault(Input_error::shared_halfedge, v, w, e->next);
          if (verbose_) {
            message_head();
            std::cerr << "lookup_halfedge(): input error: facet " << added_faces_
                      << " shares a halfedge from vertex " << v << " to vertex " << w << " with";
            if (current_face_ != nullptr)
              std::cerr << " facet " << facet_number(e->next->face) << '.' << std::endl;
            else
              std::cerr << " another facet." << std::endl;
          }
          return nullptr;
        }
        if (current_face_ != nullptr && current_face_ == e->next->opposite->face) {
          fault(Input_error::repeated_corner, v, w);
          if (verbose_) {
            message_head();
            std::cerr << "lookup_halfedge(): input error: facet " << added_faces_
                      << " has a self intersection at the halfedge from vertex " << v << " to vertex "
                      << w << "." << std::endl;
          }
          return nullptr;
        }
        e->next->face = current_face_;
        return e;
      }
      e = e->next->opposite;
    } while (e != start);
  }
  if (hds_.size_of_halfedges() + 2 > hds_.max_size_of_halfedges()) {
    fault(Input_error::other);
    if (verbose_) {
      message_head();
      std::cerr << "lookup_halfedge(): capacity error: more than " << added_halfedges_
                << " halfedges added while creating facet" << added_faces_ << "." << std::endl;
    }
    return nullptr;
  }
  Halfedge_handle h = hds_.edges_push_back();
  Halfedge_handle g = h->opposite;
  added_halfedges_ += 2;
  h->face = current_face_;
  h->vertex = target;
  h->next = nullptr;
  h->prev = g;
  g->vertex = vertex_by_index_[v];
  g->next = h;
  return g;
}

// The halfedge into vertex v, reached from e around v, whose next is a border halfedge.
Polyhedron_incremental_builder_3::Halfedge_handle Polyhedron_incremental_builder_3::lookup_hole(
    Halfedge_handle e, std::size_t v) {
  Halfedge_handle start = e;
  std::size_t steps = 0;
  do {
    if (e->next == nullptr || ++steps > hds_.size_of_halfedges()) {
      fault(Input_error::not_a_fan, v);
      return nullptr;
    }
    if (e->next->is_border()) return e;
    e = e->next->opposite;
  } while (e != start);
  fault(Input_error::not_a_fan, v);
  if (verbose_) {
    message_head();
    std::cerr << "lookup_hole(): input error: at vertex " << v
              << " a closed surface already exists and facet " << added_faces_
              << " is nonetheless adjacent." << std::endl;
    if (current_face_ != nullptr) {
      std::cerr << "             The closed cycle of facets is:";
      print_fan_facets(start);
      std::cerr << "." << std::endl;
    }
  }
  return nullptr;
}

void Polyhedron_incremental_builder_3::add_vertex_to_facet(std::size_t index) {
  if (error_) return;
  if (index >= vertex_by_index_.size() || vertex_by_index_[index] == nullptr) {
    fault(Input_error::other, index);
    if (verbose_) {
      message_head();
      std::cerr << "add_vertex_to_facet(): vertex index " << index << " is out-of-range [0,"
                << static_cast<long long>(vertex_by_index_.size()) - 1 << "]." << std::endl;
    }
    return;
  }
  // A corner equal to the first one or to the one just before is a self intersection that the
  // linking below would not see (the first corner's vertex has no halfedge of this facet yet, and a
  // repeated corner would make a loop); other repeated corners are found by lookup_halfedge.
  if (!at_first_corner_ && (index == first_index_ || (first_edge_ != nullptr && index == prev_index_))) {
    fault(Input_error::repeated_corner, index);
    if (verbose_) {
      message_head();
      std::cerr << "lookup_halfedge(): input error: facet " << added_faces_
                << " has a self intersection at vertex " << index << "." << std::endl;
    }
    return;
  }
  ++corners_;
  add_corner(index);
}

void Polyhedron_incremental_builder_3::add_corner(std::size_t index) {
  if (at_first_corner_) {
    first_index_ = index;
    at_first_corner_ = false;
    return;
  }
  if (first_edge_ == nullptr) {
    second_index_ = index;
    first_prev_edge_ = lookup_halfedge(first_index_, index);
    if (error_) return;
    prev_edge_ = first_edge_ = first_prev_edge_->next;
    prev_index_ = second_index_ = index;
    return;
  }
  Halfedge_handle lookup_result = closing_ ? first_prev_edge_ : lookup_halfedge(prev_index_, index);
  if (error_) return;
  Halfedge_handle next_edge = lookup_result->next;
  Halfedge_handle old_next = prev_edge_->next;
  prev_edge_->next = next_edge;
  next_edge->prev = prev_edge_;

  // Repair the cyclic order of the halfedges around vertex prev_index, between prev_edge and
  // next_edge.
  if (edge_by_index_[prev_index_] == nullptr) {
    // First facet at this vertex.
    next_edge->opposite->next = prev_edge_->opposite;
    prev_edge_->opposite->prev = next_edge->opposite;
  } else {
    bool border1 = prev_edge_->opposite->is_border();
    bool border2 = next_edge->opposite->is_border();
    if (border1 && border2) {
      // Both halfedges are new at this vertex: the facet enters the fan through a hole.
      Halfedge_handle hole = lookup_hole(edge_by_index_[prev_index_], prev_index_);
      if (error_) return;
      next_edge->opposite->next = hole->next;
      hole->next->prev = next_edge->opposite;
      hole->next = prev_edge_->opposite;
      prev_edge_->opposite->prev = hole;
    } else if (border2) {
      next_edge->opposite->next = old_next;
      old_next->prev = next_edge->opposite;
    } else if (border1) {
      lookup_result->next = prev_edge_->opposite;
      prev_edge_->opposite->prev = lookup_result;
    } else if (old_next == next_edge) {
      // prev_edge already led to next_edge: the fan is in order.
    } else {
      // Two fans meet here: take the fan of next_edge out and splice it in at a border halfedge.
      // This also covers the facets beyond prev_edge and next_edge being one facet that turns at
      // this vertex: the two then close a fan of their own, which, with other halfedges at the
      // vertex, cannot be joined to them; the walk below reports it instead of taking the fan as
      // already in order.
      lookup_result->next = old_next;
      old_next->prev = lookup_result;
      Halfedge_handle e = prev_edge_;
      Halfedge_handle border = nullptr;
      std::size_t steps = 0;
      do {
        if (e->is_border()) border = e;
        if (e->next == nullptr || ++steps > hds_.size_of_halfedges()) {
          fault(Input_error::not_a_fan, prev_index_);
          return;
        }
        e = e->next->opposite;
      } while (e->next != old_next && e != prev_edge_);
      if (e->next != old_next) {
        if (border == nullptr) {
          fault(Input_error::not_a_fan, prev_index_);
          if (verbose_) {
            message_head();
            std::cerr << "add_vertex_to_facet(): input error: disconnected facet complexes at vertex "
                      << prev_index_ << ":" << std::endl;
            if (current_face_ != nullptr) {
              std::cerr << "           involved facets are:";
              print_fan_facets(prev_edge_);
              std::cerr << " (closed cycle) and";
              if (old_next->opposite->face != nullptr)
                std::cerr << " " << facet_number(old_next->opposite->face);
              std::cerr << "." << std::endl;
            }
          }
          return;
        }
        lookup_result->next = border->next;
        border->next->prev = lookup_result;
        border->next = old_next;
        old_next->prev = border;
      }
    }
  }
  if (prev_edge_->vertex == vertex_by_index_[prev_index_]) set_edge_of_index(prev_index_, prev_edge_);
  prev_edge_ = next_edge;
  prev_index_ = index;
}

Polyhedron_incremental_builder_3::Halfedge_handle Polyhedron_incremental_builder_3::close_facet() {
  if (error_) return nullptr;
  if (corners_ < 3) {
    // One or two corners enclose nothing; closing them would make a loop or a two-sided face.
    fault(Input_error::other);
    if (verbose_) {
      message_head();
      std::cerr << "close_facet(): input error: facet " << added_faces_ << " has less than 3 vertices."
                << std::endl;
    }
    return nullptr;
  }
  add_corner(first_index_);
  if (error_) return nullptr;
  closing_ = true;
  add_corner(second_index_);
  closing_ = false;
  if (error_) return nullptr;
  Halfedge_handle h = edge_by_index_[first_index_];
  current_face_->halfedge = h;
  ++added_faces_;
  return h;
}

bool Polyhedron_incremental_builder_3::check_unconnected_vertices() {
  if (error_) return false;
  bool unconnected = false;
  for (std::size_t i = 0; i < vertex_by_index_.size(); ++i) {
    if (vertex_by_index_[i] == nullptr || edge_by_index_[i] != nullptr) continue;
    if (verbose_) {
      std::cerr << "VORM::Polyhedron_incremental_builder_3<HDS>::\n"
                << "check_unconnected_vertices( verb = true): "
                << "vertex " << i << " is unconnected." << std::endl;
    }
    unconnected = true;
  }
  return unconnected;
}

bool Polyhedron_incremental_builder_3::remove_isolated_vertices() {
  if (error_) return true;
  for (std::size_t i = index_offset_; i < vertex_by_index_.size(); ++i) {
    if (vertex_by_index_[i] == nullptr || edge_by_index_[i] != nullptr) continue;
    hds_.vertices_erase(vertex_by_index_[i]);
    vertex_by_index_[i] = nullptr;
  }
  return true;
}

void Polyhedron_incremental_builder_3::discard_additions() {
  if (start_vertices_ == 0 && start_halfedges_ == 0 && start_faces_ == 0) {
    hds_.clear();
  } else {
    while (hds_.size_of_vertices() > start_vertices_) hds_.vertices_pop_back();
    while (hds_.size_of_faces() > start_faces_) hds_.faces_pop_back();
    while (hds_.size_of_halfedges() > start_halfedges_) hds_.edges_pop_back();
  }
  error_ = false;
  input_error_ = Input_error();
  vertex_by_index_.resize(index_offset_);
  edge_by_index_.resize(index_offset_);
  added_vertices_ = added_faces_ = added_halfedges_ = 0;
  current_face_ = nullptr;
  at_first_corner_ = true;
  first_edge_ = nullptr;
}

}  // namespace VORM
