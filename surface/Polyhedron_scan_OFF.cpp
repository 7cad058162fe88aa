/*
 * Feeds the vertices and facets of an OFF stream to the incremental builder and turns a refusal
 * into a message in the file's own numbers. The call operator reads the header, then the vertices,
 * then one corner list per facet, which add_facet passes on whole or as triangles. Corner indices
 * refer to vertices already added, so the vertex loop has to finish first. When the builder
 * reports an error, explain translates it into failure_, using file_facet_ to get from faces back
 * to facets. Error exits after the header go through one lambda that fills in a reason, discards
 * the additions and marks the stream bad.
 */
#include "surface/Polyhedron_scan_OFF.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "kernel/Point_3.h"
#include "kernel/Predicates.h"
#include "surface/File_scanner_OFF.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

using Builder = Polyhedron_incremental_builder_3;

// Reservation for counts that the input could not be measured against (a pipe).
constexpr std::size_t unmeasured_reservation = std::size_t(1) << 16;
// Corner lists up to this length are searched for repeated corners pair by pair.
constexpr std::size_t pairwise_corners = 16;

void message_head() {
  std::cerr << " " << std::endl;
  std::cerr << "Polyhedron_scan_OFF<Traits>::" << std::endl;
}

// A corner that occurs twice (the first such in list order, or the least for long lists).
bool repeated_corner(const std::vector<std::size_t>& corners, std::size_t& corner) {
  // Short lists are compared in place without allocating. In {5, 7, 7, 5} the scan stops at j = 2
  // and reports 7, the first corner that repeats an earlier one; the sorted search below would
  // report 5 for the same values.
  if (corners.size() <= pairwise_corners) {
    for (std::size_t j = 1; j < corners.size(); ++j)
      for (std::size_t i = 0; i < j; ++i)
        if (corners[i] == corners[j]) {
          corner = corners[j];
          return true;
        }
    return false;
  }
  std::vector<std::size_t> sorted(corners);
  std::sort(sorted.begin(), sorted.end());
  const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
  if (twice == sorted.end()) return false;
  corner = *twice;
  return true;
}

// Runs one facet through the builder's begin, add, close sequence. The error is asked for once,
// after closing, so it covers the corners and the closing alike.
bool feed(Builder& B, const std::vector<std::size_t>& corners) {
  B.begin_facet();
  for (std::size_t c : corners) B.add_vertex_to_facet(c);
  B.close_facet();
  return !B.error();
}

// The corners of f in cycle order are those of the list, in the same or the opposite direction.
bool same_cycle(const Builder& B, const std::vector<std::size_t>& corners, const HalfedgeDS_default::Face* f) {
  std::vector<const HalfedgeDS_default::Vertex*> cycle;
  const HalfedgeDS_default::Halfedge* h = f->halfedge;
  // The walk gives up after n + 1 vertices, where n is the length of the list, so a much longer
  // boundary costs no more than that and then fails the size test.
  do {
    cycle.push_back(h->vertex);
    h = h->next;
  } while (h != f->halfedge && cycle.size() <= corners.size());
  const std::size_t n = corners.size();
  if (cycle.size() != n || h != f->halfedge) return false;
  const auto start = std::find(cycle.begin(), cycle.end(), B.vertex(corners[0]));
  if (start == cycle.end()) return false;
  const std::size_t s = static_cast<std::size_t>(start - cycle.begin());
  bool forward = true, backward = true;
  // Both directions are tested from the position s of the first corner. With the cycle a b c d and
  // the list c b a d, s is 2, and the backward indices for j = 1, 2, 3 are 1, 0, 3, giving b, a,
  // d: a match in the opposite direction. Adding n before subtracting j keeps the unsigned index
  // from wrapping.
  for (std::size_t j = 0; j < n; ++j) {
    forward = forward && cycle[(s + j) % n] == B.vertex(corners[j]);
    backward = backward && cycle[(s + n - j) % n] == B.vertex(corners[j]);
  }
  return forward || backward;
}

}  // namespace

// An empty table means that positions and file numbers agree, so a position beyond the table is
// returned unchanged.
std::size_t Polyhedron_scan_OFF::file_facet(std::size_t face_position) const {
  return face_position < file_facet_.size() ? static_cast<std::size_t>(file_facet_[face_position]) : face_position;
}

std::size_t Polyhedron_scan_OFF::file_vertex(std::size_t vertex_position) const {
  return vertex_position < file_vertex_.size() ? file_vertex_[vertex_position] : vertex_position;
}

// The corners lie in one plane, or all on one line (then there is nothing to split).
bool Polyhedron_scan_OFF::is_planar(const Builder& B, const std::vector<std::size_t>& corners) {
  const Point_3& p = B.vertex(corners[0])->point;
  // Looks for three corners that span a plane: p, then the first point different from p, then the
  // first one off their line. Corners passed over on the way equal p or lie on that line, so only
  // those after b still need the orientation test. The list must not be empty.
  std::size_t a = 1;
  while (a < corners.size() && B.vertex(corners[a])->point == p) ++a;
  if (a == corners.size()) return true;
  const Point_3& q = B.vertex(corners[a])->point;
  std::size_t b = a + 1;
  while (b < corners.size() && collinear(p, q, B.vertex(corners[b])->point)) ++b;
  if (b == corners.size()) return true;
  const Point_3& r = B.vertex(corners[b])->point;
  for (std::size_t m = b + 1; m < corners.size(); ++m)
    if (orientation(p, q, r, B.vertex(corners[m])->point) != 0) return false;
  return true;
}

// Gives the facet to the builder, whole or as a fan of triangles from its first corner.
bool Polyhedron_scan_OFF::add_facet(Builder& B, const std::vector<std::size_t>& corners, std::int32_t facet) {
  // Repeats have to be found before any splitting, because a fan can hide them: the list 0 1 2 1
  // would become the triangles 0 1 2 and 0 2 1, neither of which repeats a corner.
  if (std::size_t corner = 0; repeated_corner(corners, corner)) {
    failure_ = {.kind = Off_read_failure::repeated_corner, .vertex = static_cast<std::int64_t>(corner), .facet = facet};
    return false;
  }
  if (corners.size() == 3 || is_planar(B, corners)) {
    if (!feed(B, corners)) {
      explain(B, corners, facet);
      return false;
    }
    if (!file_facet_.empty()) file_facet_.push_back(facet);
    return true;
  }
  // The first split facet ends the one-to-one numbering, so the table is started with the identity
  // for the faces added so far. If facet 2 is the first to be split and has four corners, the
  // table becomes 0 1 2 2, and facet 3 is then recorded at position 4.
  if (file_facet_.empty()) {
    file_facet_.resize(B.added_faces());
    for (std::size_t i = 0; i < file_facet_.size(); ++i) file_facet_[i] = static_cast<std::int32_t>(i);
  }
  ++split_facets_;
  // A facet of n corners gives n - 2 triangles: five corners give (0, 1, 2), (0, 2, 3) and (0, 3,
  // 4). Each one keeps the direction of the list, so the orientation of the facet is preserved.
  for (std::size_t j = 1; j + 1 < corners.size(); ++j) {
    triangle_.assign({corners[0], corners[j], corners[j + 1]});
    if (!feed(B, triangle_)) {
      explain(B, triangle_, facet);
      return false;
    }
    file_facet_.push_back(facet);
  }
  return true;
}

// The builder's fault in the file's terms.
void Polyhedron_scan_OFF::explain(const Builder& B, const std::vector<std::size_t>& corners, std::int32_t facet) {
  const Builder::Input_error& e = B.input_error();
  const auto v = static_cast<std::int64_t>(e.v);
  const auto w = static_cast<std::int64_t>(e.w);
  switch (e.kind) {
    case Builder::Input_error::repeated_corner:
      failure_ = {.kind = Off_read_failure::repeated_corner, .vertex = v, .facet = facet};
      return;
    // The directed edge from v to w already belongs to a face. A face with the same corner cycle
    // is looked for first, since a duplicate facet would otherwise be reported as an orientation
    // or edge problem. After that, a free opposite side means two facets running the same way, and
    // an occupied one means a third facet at the edge. That last case concerns the undirected
    // edge, so its ends are given in ascending order.
    case Builder::Input_error::shared_halfedge: {
      Builder::Face_handle owner = e.halfedge->face;
      Builder::Face_handle across = e.halfedge->opposite->face;
      const auto number = [&](Builder::Face_handle f) {
        return static_cast<std::int64_t>(file_facet(static_cast<std::size_t>(B.facet_number(f))));
      };
      if (same_cycle(B, corners, owner))
        failure_ = {.kind = Off_read_failure::repeated_facet, .facet = facet, .other = number(owner)};
      else if (across != nullptr && same_cycle(B, corners, across))
        failure_ = {.kind = Off_read_failure::repeated_facet, .facet = facet, .other = number(across)};
      else if (across == nullptr)
        failure_ = {.kind = Off_read_failure::inconsistent_orientation,
                    .vertex = v,
                    .second_vertex = w,
                    .facet = facet,
                    .other = number(owner)};
      else
        failure_ = {.kind = Off_read_failure::edge_of_many_facets,
                    .vertex = std::min(v, w),
                    .second_vertex = std::max(v, w),
                    .facet = facet,
                    .other = number(owner),
                    .third = number(across)};
      return;
    }
    case Builder::Input_error::not_a_fan:
      failure_ = {.kind = Off_read_failure::vertex_not_manifold, .vertex = v, .facet = facet};
      return;
    default:
      failure_ = {.kind = Off_read_failure::not_buildable, .facet = facet};
      return;
  }
}

void Polyhedron_scan_OFF::operator()(HalfedgeDS_default& hds) {
  // Results of an earlier application are cleared first, so the same object can be applied again.
  failure_ = Off_read_failure();
  split_facets_ = 0;
  file_facet_.clear();
  file_vertex_.clear();
  File_scanner_OFF scanner(in_, verbose_);
  if (in_.fail()) {
    if (verbose_) {
      std::cerr << " " << std::endl;
      std::cerr << "Polyhedron_scan_OFF<HDS>::" << std::endl;
      std::cerr << "operator(): input error: file format is not in OFF." << std::endl;
    }
    failure_ = scanner.failure;
    if (failure_.ok()) failure_.kind = Off_read_failure::no_header;
    in_.setstate(std::ios::badbit);
    return;
  }
  header_ = scanner;

  const std::int32_t vertex_count = scanner.vertex_count;
  const std::int32_t facet_count = scanner.facet_count;
  std::size_t v_hint = static_cast<std::size_t>(vertex_count);
  std::size_t f_hint = static_cast<std::size_t>(facet_count);
  // A negative halfedge count is raised to 0 before the conversion, which would otherwise turn it
  // into a huge unsigned number.
  std::size_t h_hint = static_cast<std::size_t>(std::max<std::int32_t>(scanner.halfedges, 0));
  // Counts not checked against the input only limit the reservation, to 65536 each; the loops
  // below still run to the full counts.
  if (!scanner.counts_checked()) {
    v_hint = std::min(v_hint, unmeasured_reservation);
    f_hint = std::min(f_hint, unmeasured_reservation);
    h_hint = std::min(h_hint, unmeasured_reservation);
  }
  Builder B(hds, verbose_);
  B.start_surface(v_hint, f_hint, h_hint, Builder::RELATIVE_INDEXING);
  // The most specific reason wins: one already set by add_facet or the corner count, then the
  // scanner's, then the general not_buildable.
  const auto refuse = [&] {
    if (failure_.ok()) failure_ = scanner.failure;
    if (failure_.ok()) failure_ = {.kind = Off_read_failure::not_buildable};
    B.discard_additions();
    in_.setstate(std::ios::badbit);
  };

  progress::stage("reading vertices", static_cast<std::size_t>(vertex_count));
  for (std::int32_t i = 0; i < vertex_count; ++i) {
    progress::advance(static_cast<std::size_t>(i));
    Point_3 p;
    if (scanner.read_vertex(p, i)) B.add_vertex(p);
    scanner.skip_to_next_vertex(i);
    if (in_.fail() || B.error()) break;
  }
  if (in_.fail() || B.error()) return refuse();

  progress::stage("reading facets", static_cast<std::size_t>(facet_count));
  for (std::int32_t i = 0; i < facet_count; ++i) {
    progress::advance(static_cast<std::size_t>(i));
    std::int32_t k = 0;
    const bool counted = scanner.read_facet_size(k, i);
    if (!counted || k < 3) {
      if (verbose_) {
        message_head();
        std::cerr << "operator()(): input error: facet " << i << " has less than 3 vertices." << std::endl;
      }
      // A size that could not be read leaves failure_ empty here, so that refuse takes the
      // scanner's reason instead.
      if (counted) failure_ = {.kind = Off_read_failure::too_few_corners, .facet = i, .value = k};
      return refuse();
    }
    corners_.clear();
    for (std::int32_t j = 0; j < k; ++j) {
      std::int32_t index = 0;
      scanner.scan_facet_vertex_index(index, i);
      if (in_.fail()) return refuse();
      corners_.push_back(static_cast<std::size_t>(index));
    }
    // The rest of the facet's entry is consumed before the builder sees its corners, so a facet
    // with a read error is never added.
    scanner.skip_to_next_facet(i);
    if (in_.fail() || !add_facet(B, corners_, i)) return refuse();
  }

  if (B.check_unconnected_vertices()) {
    // The surface's vertices no longer follow the file one to one.
    for (std::size_t i = 0; i < B.added_vertices(); ++i)
      if (B.vertex(i)->halfedge != nullptr) file_vertex_.push_back(i);
    // The list above must be complete before this call, since removal shifts the positions. With
    // five vertices of which number 1 is unused, it holds 0 2 3 4, so surface position 1 maps to
    // file vertex 2.
    if (!B.remove_isolated_vertices()) {
      if (verbose_) {
        message_head();
        std::cerr << "operator()(): input error: cannot succesfully remove isolated vertices." << std::endl;
      }
      return refuse();
    }
  }
}

std::istream& operator>>(std::istream& in, Polyhedron_3& P) {
  Polyhedron_scan_OFF scanner(in, false);
  P.delegate(scanner);
  return in;
}

}  // namespace VORM
