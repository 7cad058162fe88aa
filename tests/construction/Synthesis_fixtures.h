#pragma once

// Shared checks for synthesised complexes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Gmpz.h"
#include "point_location/Locate_direction.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_structure.h"
#include "snc/SNC_validity.h"
#include "sphere/Spherical_point.h"
#include "support/Closed_surface.h"

namespace VORM {
namespace test_support {

// A structure with its own locator, synthesised once its local pictures are in.
struct Synthesised {
  SNC_structure snc;
  SNC_point_locator_by_spatial_subdivision locator;
  void run() { run_synthesis(snc, &locator); }
};

// The sface at the smallest vertex that contains the direction -x (it lies in the outer volume
// of every complex whose smallest vertex faces outwards).
inline SFace_handle sface_towards_minus_x(Vertex_handle v) {
  SFace_handle f = nullptr;
  try_extract(f, locate_direction(v, Spherical_point(Gmpz(-1), Gmpz(0), Gmpz(0))));
  return f;
}

// Every global link is set and consistent, the conventions of a complete complex hold and the
// validity check passes.
inline void expect_complete(SNC_structure& snc) {
  for (SVertex_handle s : snc.svertices()) {
    ASSERT_NE(s->twin, nullptr);
    EXPECT_EQ(s->twin->twin, s);
    EXPECT_NE(s->twin, s);
  }
  for (SHalfedge_handle e : snc.shalfedges()) {
    ASSERT_NE(e->next, nullptr);
    ASSERT_NE(e->prev, nullptr);
    ASSERT_NE(e->facet, nullptr);
    EXPECT_EQ(e->next->prev, e);
    EXPECT_EQ(e->prev->next, e);
    EXPECT_EQ(e->twin->facet, e->facet->twin);
    EXPECT_EQ(e->circle, Great_circle(e->facet->plane.opposite()));
  }
  for (SHalfloop_handle l : snc.shalfloops()) {
    ASSERT_NE(l->facet, nullptr);
    EXPECT_EQ(l->twin->facet, l->facet->twin);
    EXPECT_EQ(l->circle, Great_circle(l->facet->plane.opposite()));
  }
  for (SFace_handle f : snc.sfaces()) EXPECT_NE(f->volume, nullptr);
  for (Halffacet_handle f : snc.halffacets()) {
    EXPECT_NE(f->volume, nullptr);
    ASSERT_FALSE(f->cycle_entries.empty());
    EXPECT_NE(SNC_navigation::as_shalfedge(f->cycle_entries.front()), nullptr)
        << "the first cycle of a halffacet is its outer shalfedge cycle";
  }
  ASSERT_GE(snc.number_of_volumes(), 1u);
  if (snc.number_of_vertices() > 0) {
    Vertex_handle smallest = snc.vertices_begin();
    for (Vertex_handle v : snc.vertices())
      if (compare_lexicographically(v->point, smallest->point) < 0) smallest = v;
    SFace_handle f = sface_towards_minus_x(smallest);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->volume, snc.volumes_begin()) << "the first volume is the outer one";
  }
  std::ostringstream narration;
  EXPECT_TRUE(is_valid_structure(snc, true, 0, narration)) << narration.str();
}

// The point indices met along the facet cycle of e (by next), sorted.
inline std::vector<int> cycle_points(SHalfedge_const_handle e, const std::vector<Vertex_handle>& vertices) {
  std::vector<int> r;
  for (SHalfedge_handle x : SNC_navigation::facet_cycle(const_cast<SHalfedge_handle>(e))) {
    auto it = std::find(vertices.begin(), vertices.end(), x->source->source);
    r.push_back(it == vertices.end() ? -1 : static_cast<int>(it - vertices.begin()));
  }
  std::sort(r.begin(), r.end());
  return r;
}

// For every cycle entry of f: the sorted point indices of its cycle, or {vertex index} for a loop.
inline std::vector<std::vector<int>> facet_cycles(Halffacet_const_handle f, const std::vector<Vertex_handle>& vertices) {
  std::vector<std::vector<int>> r;
  for (const Object_handle& o : f->cycle_entries) {
    if (SHalfedge_handle e = SNC_navigation::as_shalfedge(o)) {
      r.push_back(cycle_points(e, vertices));
    } else if (SHalfloop_handle l = SNC_navigation::as_shalfloop(o)) {
      auto it = std::find(vertices.begin(), vertices.end(), l->sface->center_vertex);
      r.push_back({it == vertices.end() ? -1 : static_cast<int>(it - vertices.begin())});
    }
  }
  return r;
}

// The volume whose shells include the sface of v that contains direction d.
inline Volume_handle volume_towards(Vertex_handle v, long dx, long dy, long dz) {
  SFace_handle f = nullptr;
  try_extract(f, locate_direction(v, Spherical_point(Gmpz(dx), Gmpz(dy), Gmpz(dz))));
  return f != nullptr ? f->volume : nullptr;
}

}  // namespace test_support
}  // namespace VORM
