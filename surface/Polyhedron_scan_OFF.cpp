#include "surface/Polyhedron_scan_OFF.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "kernel/Gmpz.h"
#include "kernel/Point_3.h"
#include "surface/File_scanner_OFF.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

// Reservation for counts that the input could not be measured against (a pipe).
constexpr std::size_t unmeasured_reservation = std::size_t(1) << 16;

void message_head() {
  std::cerr << " " << std::endl;
  std::cerr << "Polyhedron_scan_OFF<Traits>::" << std::endl;
}

}  // namespace

void Polyhedron_scan_OFF::operator()(HalfedgeDS_default& hds) {
  File_scanner_OFF scanner(in_, verbose_);
  if (in_.fail()) {
    if (verbose_) {
      std::cerr << " " << std::endl;
      std::cerr << "Polyhedron_scan_OFF<HDS>::" << std::endl;
      std::cerr << "operator(): input error: file format is not in OFF." << std::endl;
    }
    in_.setstate(std::ios::badbit);
    return;
  }
  header_ = scanner;

  const std::int32_t vertex_count = scanner.vertex_count;
  const std::int32_t facet_count = scanner.facet_count;
  std::size_t v_hint = static_cast<std::size_t>(vertex_count);
  std::size_t f_hint = static_cast<std::size_t>(facet_count);
  std::size_t h_hint = static_cast<std::size_t>(std::max<std::int32_t>(scanner.halfedges, 0));
  if (!scanner.counts_checked()) {
    v_hint = std::min(v_hint, unmeasured_reservation);
    f_hint = std::min(f_hint, unmeasured_reservation);
    h_hint = std::min(h_hint, unmeasured_reservation);
  }
  Polyhedron_incremental_builder_3 B(hds, verbose_);
  B.start_surface(v_hint, f_hint, h_hint, Polyhedron_incremental_builder_3::RELATIVE_INDEXING);

  progress::stage("reading vertices", static_cast<std::size_t>(vertex_count));
  for (std::int32_t i = 0; i < vertex_count; ++i) {
    progress::advance(static_cast<std::size_t>(i));
    double x, y, z, w;
    scanner.read_vertex_coordinates(x, y, z, w);
    if (!in_.fail()) {
      if (w != 1)
        B.add_vertex(Point_3(Gmpz(x), Gmpz(y), Gmpz(z), Gmpz(w)));
      else
        B.add_vertex(Point_3(Gmpz(x), Gmpz(y), Gmpz(z)));
    }
    scanner.skip_to_next_vertex(i);
    if (in_.fail() || B.error()) break;
  }
  if (in_.fail() || B.error()) {
    B.discard_additions();
    in_.setstate(std::ios::badbit);
    return;
  }

  progress::stage("reading facets", static_cast<std::size_t>(facet_count));
  for (std::int32_t i = 0; i < facet_count; ++i) {
    progress::advance(static_cast<std::size_t>(i));
    B.begin_facet();
    std::int32_t k = 0;
    scanner.read_facet_size(k);
    if (in_.fail() || B.error() || k < 3) {
      if (verbose_) {
        message_head();
        std::cerr << "operator()(): input error: facet " << i << " has less than 3 vertices." << std::endl;
      }
      B.discard_additions();
      in_.setstate(std::ios::badbit);
      return;
    }
    for (std::int32_t j = 0; j < k; ++j) {
      std::int32_t index = 0;
      scanner.scan_facet_vertex_index(index, i);
      if (in_.fail()) break;
      B.add_vertex_to_facet(static_cast<std::size_t>(index));
    }
    if (in_.fail()) continue;  // the next facet (or the final check) reports it
    B.close_facet();
    scanner.skip_to_next_facet(i);
  }
  if (in_.fail() || B.error()) {
    B.discard_additions();
    in_.setstate(std::ios::badbit);
    return;
  }

  if (B.check_unconnected_vertices()) {
    if (!B.remove_isolated_vertices()) {
      if (verbose_) {
        message_head();
        std::cerr << "operator()(): input error: cannot succesfully remove isolated vertices." << std::endl;
      }
      B.discard_additions();
      in_.setstate(std::ios::badbit);
    }
  }
}

std::istream& operator>>(std::istream& in, Polyhedron_3& P) {
  Polyhedron_scan_OFF scanner(in, false);
  P.delegate(scanner);
  return in;
}

}  // namespace VORM
