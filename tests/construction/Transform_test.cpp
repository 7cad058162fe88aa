// Transformation of a polyhedron in place: geometry, orientation, the locator and sharing.
//
// The main oracle: transforming a complex built from integer coordinates gives the same
// canonical nef3 text as building the complex directly from the transformed coordinates.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Synthesis_fixtures.h"
#include "io/Nef3_writer.h"
#include "kernel/Aff_transformation_3.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_transform.h"
#include "sphere/Sphere_predicates.h"
#include "support/Synthesised.h"

namespace VORM {
namespace {

using namespace test_support;

Gmpz Z(long v) { return Gmpz(v); }
Point_3 P(long x, long y, long z, long w = 1) { return Point_3(Z(x), Z(y), Z(z), Z(w)); }

Aff_transformation_3 translation(long x, long y, long z, long w = 1) {
  return Aff_transformation_3(Vector_3(Z(x), Z(y), Z(z), Z(w)));
}
Aff_transformation_3 scaling(long s, long q) { return Aff_transformation_3(Z(s), Z(q)); }
Aff_transformation_3 linear(const std::vector<long>& m, long w) {
  return Aff_transformation_3(Z(m[0]), Z(m[1]), Z(m[2]), Z(m[3]), Z(m[4]), Z(m[5]), Z(m[6]),
                              Z(m[7]), Z(m[8]), Z(w));
}
// The rotations the interpreter builds for 90° (sin 1, cos 0, denominator 1).
Aff_transformation_3 rotz90() { return linear({0, -1, 0, 1, 0, 0, 0, 0, 1}, 1); }
Aff_transformation_3 rotx90() { return linear({1, 0, 0, 0, 0, -1, 0, 1, 0}, 1); }
Aff_transformation_3 rotz30() {
  return linear({564719, -326040, 0, 326040, 564719, 0, 0, 0, 652081}, 652081);
}
Aff_transformation_3 mirror_x() { return linear({-1, 0, 0, 0, 1, 0, 0, 0, 1}, 1); }

// Integer maps of coordinates, for the oracles.
using Coordinate_map = std::function<Coordinates(const Coordinates&)>;

Nef_polyhedron_3 from_surface(const Surface& s) {
  return synthesised([&s](SNC_structure& snc) { add_closed_surface(snc, s); });
}
Nef_polyhedron_3 from_flat(const Flat_complex& fc) {
  return synthesised([&fc](SNC_structure& snc) { add_flat_complex(snc, fc); });
}

// The surface with every point mapped; facets turned round when the map reverses orientation,
// so that they stay counter-clockwise seen from outside.
Surface mapped(Surface s, const Coordinate_map& m, bool reverses) {
  for (Coordinates& c : s.points) c = m(c);
  if (reverses)
    for (auto& f : s.facets) f = std::vector<int>(f.rbegin(), f.rend());
  return s;
}
Flat_complex mapped(Flat_complex fc, const Coordinate_map& m) {
  for (Coordinates& c : fc.points) c = m(c);
  return fc;
}

// The canonical nef3 text, written from a private copy so that p itself stays as it is.
std::string canonical(const Nef_polyhedron_3& p) {
  Nef_polyhedron_3 copy = p;
  copy.clone_representation();
  std::ostringstream out;
  write_nef3(out, copy.snc(), true);
  return out.str();
}

const SNC_point_locator_by_spatial_subdivision* locator_of(const Nef_polyhedron_3& p) {
  return dynamic_cast<const SNC_point_locator_by_spatial_subdivision*>(p.point_locator());
}

Surface two_boxes() {
  return joined(box_surface({0, 1, 2}, {3, 5, 7}), box_surface({5, -2, 0}, {8, 0, 3}));
}
Surface box_with_cavity() {
  return joined(box_surface({0, 0, 0}, {6, 6, 6}), box_surface({2, 2, 2}, {4, 3, 5}, true));
}
// A square facet in the plane z = 1 with a square hole and an isolated vertex inside it.
Flat_complex facet_with_hole_and_loop() {
  Flat_complex fc;
  fc.points = {{0, 0, 1}, {8, 0, 1}, {8, 8, 1}, {0, 8, 1},
               {2, 2, 1}, {2, 4, 1}, {4, 4, 1}, {4, 2, 1}, {6, 6, 1}};
  fc.facets = {{{0, 1, 2, 3}, {{4, 5, 6, 7}}}};
  fc.loops = {8};
  return fc;
}

// Every entry of a halffacet is recorded at its place in the entry map; after a reversal every
// shalfedge cycle is entered at its lexicographically smallest vertex.
void expect_facet_entries(SNC_structure& snc, bool at_smallest_vertex) {
  for (Halffacet_handle f : snc.halffacets()) {
    for (Entry_iterator it = f->cycle_entries.begin(); it != f->cycle_entries.end(); ++it) {
      const SNC_structure::Entry_position* rec = snc.boundary_entry_position(it->raw());
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(rec->list, &f->cycle_entries);
      EXPECT_TRUE(rec->position == it);
      SHalfedge_handle e = SNC_navigation::as_shalfedge(*it);
      if (e == nullptr || !at_smallest_vertex) continue;
      EXPECT_EQ(e->facet, f);
      for (SHalfedge_handle x = e->next; x != e; x = x->next)
        EXPECT_LE(compare_lexicographically(e->source->source->point, x->source->source->point), 0);
    }
  }
}

struct Exact_case {
  const char* name;
  Aff_transformation_3 t;
  Coordinate_map m;
};

std::vector<Exact_case> exact_cases() {
  return {
      {"translate (1,2,3,1)", translation(1, 2, 3),
       [](const Coordinates& c) { return Coordinates{c[0] + 1, c[1] + 2, c[2] + 3}; }},
      {"translate (4,-2,6,2)", translation(4, -2, 6, 2),
       [](const Coordinates& c) { return Coordinates{c[0] + 2, c[1] - 1, c[2] + 3}; }},
      {"scale 2/1", scaling(2, 1),
       [](const Coordinates& c) { return Coordinates{2 * c[0], 2 * c[1], 2 * c[2]}; }},
      {"scale -1/1", scaling(-1, 1),
       [](const Coordinates& c) { return Coordinates{-c[0], -c[1], -c[2]}; }},
      {"scale 3/-1", scaling(3, -1),
       [](const Coordinates& c) { return Coordinates{-3 * c[0], -3 * c[1], -3 * c[2]}; }},
      {"rotz 90", rotz90(), [](const Coordinates& c) { return Coordinates{-c[1], c[0], c[2]}; }},
      {"rotx 90", rotx90(), [](const Coordinates& c) { return Coordinates{c[0], -c[2], c[1]}; }},
      {"mirror x", mirror_x(),
       [](const Coordinates& c) { return Coordinates{-c[0], c[1], c[2]}; }},
      {"general, denominator 2", Aff_transformation_3(Z(0), Z(2), Z(0), Z(2), Z(-2), Z(0), Z(0),
                                                       Z(4), Z(0), Z(0), Z(2), Z(-6), Z(2)),
       [](const Coordinates& c) { return Coordinates{c[1] + 1, -c[0] + 2, c[2] - 3}; }},
  };
}

TEST(Transform, GivesTheComplexOfTheTransformedCoordinates) {
  const struct {
    const char* name;
    Surface s;
  } surfaces[] = {{"two boxes", two_boxes()}, {"box with cavity", box_with_cavity()}};
  for (const Exact_case& c : exact_cases()) {
    const bool reverses = !c.t.is_orientation_preserving();
    for (const auto& s : surfaces) {
      SCOPED_TRACE(std::string(c.name) + " of " + s.name);
      Nef_polyhedron_3 p = from_surface(s.s);
      transform(p, c.t);
      expect_complete(p.snc());
      expect_facet_entries(p.snc(), reverses);
      EXPECT_EQ(canonical(p), canonical(from_surface(mapped(s.s, c.m, reverses))));
    }
    SCOPED_TRACE(std::string(c.name) + " of a facet with a hole and an isolated vertex");
    Nef_polyhedron_3 f = from_flat(facet_with_hole_and_loop());
    transform(f, c.t);
    expect_complete(f.snc());
    expect_facet_entries(f.snc(), reverses);
    EXPECT_EQ(canonical(f), canonical(from_flat(mapped(facet_with_hole_and_loop(), c.m))));
  }
}

// A loop bounds the sface on the positive side of its circle; after an orientation-reversing map
// that must still be the sface on the side the original one was mapped to.
TEST(Transform, ReversalKeepsEachLoopBetweenItsOwnSfaces) {
  const struct {
    const char* name;
    Aff_transformation_3 t;
    Point_3 up;  // the image of the direction (0, 0, 1)
  } cases[] = {
      {"scale -1/1", scaling(-1, 1), P(0, 0, -1)},
      {"mirror x", mirror_x(), P(0, 0, 1)},
      {"mirror z", linear({1, 0, 0, 0, 1, 0, 0, 0, -1}, 1), P(0, 0, -1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Nef_polyhedron_3 f = from_flat(facet_with_hole_and_loop());
    ASSERT_EQ(f.number_of_shalfloops(), 2u);
    SHalfloop_handle l = f.snc().shalfloops_begin();
    // The sface above the plane z = 1 at the isolated vertex.
    const SFace_handle above = l->circle.c().sign() > 0 ? l->sface : l->twin->sface;
    transform(f, c.t);
    for (SHalfloop_handle x : {l, l->twin.get()}) {
      const int side = side_of(x->circle, Spherical_point(c.up));
      ASSERT_NE(side, 0);
      EXPECT_EQ(x->sface == above, side > 0) << x->circle;
      EXPECT_EQ(x->circle, Great_circle(x->facet->plane.opposite()));
    }
  }
}

// The combinatorial half alone: the links of every sphere map and facet turn over consistently,
// and turning over twice gives back the same complex.
TEST(Transform, ReverseOrientationIsAnInvolutionThatKeepsTheLinksConsistent) {
  for (Nef_polyhedron_3 p : {from_surface(box_with_cavity()), from_flat(facet_with_hole_and_loop())}) {
    const std::string original = canonical(p);
    reverse_orientation(p.snc());
    for (SHalfedge_handle e : p.snc().shalfedges()) {
      EXPECT_EQ(e->circle, Great_circle(e->facet->plane.opposite()));
      EXPECT_EQ(e->snext->sprev, e);
      EXPECT_EQ(e->next->prev, e);
      EXPECT_EQ(e->twin->facet, e->facet->twin);
      EXPECT_EQ(e->snext->source, e->twin->source) << "arcs still run head to tail";
    }
    for (SHalfloop_handle l : p.snc().shalfloops())
      EXPECT_EQ(l->circle, Great_circle(l->facet->plane.opposite()));
    for (SVertex_handle s : p.snc().svertices()) {
      if (s->out_sedge != nullptr) {
        EXPECT_EQ(s->out_sedge->source, s);
      }
    }
    expect_facet_entries(p.snc(), true);
    reverse_orientation(p.snc());
    EXPECT_EQ(canonical(p), original);
  }
}

TEST(Transform, TranslationMovesPointsAndPlanesAndKeepsTheTree) {
  Nef_polyhedron_3 p = from_surface(box_surface({0, 0, 0}, {2, 2, 2}));
  std::vector<Point_3> points, sphere_points;
  std::vector<Plane_3> planes;
  std::vector<Great_circle> circles;
  for (Vertex_handle v : p.snc().vertices()) points.push_back(v->point);
  for (SVertex_handle s : p.snc().svertices()) sphere_points.push_back(s->point);
  for (Halffacet_handle f : p.snc().halffacets()) planes.push_back(f->plane);
  for (SHalfedge_handle e : p.snc().shalfedges()) circles.push_back(e->circle);
  const SNC_point_locator* locator = p.point_locator();
  const Subdivision_tree* tree = locator_of(p)->tree();

  const Aff_transformation_3 t = translation(1, 2, 3);
  transform(p, t);
  std::size_t i = 0;
  for (Vertex_handle v : p.snc().vertices())
    EXPECT_EQ(v->point, points[i++] + Vector_3(Z(1), Z(2), Z(3)));
  i = 0;
  for (Halffacet_handle f : p.snc().halffacets()) {
    const Plane_3& h = planes[i++];
    EXPECT_EQ(f->plane, Plane_3(h.point() + Vector_3(Z(1), Z(2), Z(3)), h.orthogonal_direction()));
  }
  i = 0;
  for (SVertex_handle s : p.snc().svertices()) {
    EXPECT_EQ(Spherical_point(s->point), Spherical_point(sphere_points[i++]));
    EXPECT_EQ(s->point.hw(), 1);
  }
  i = 0;
  for (SHalfedge_handle e : p.snc().shalfedges())
    EXPECT_TRUE(e->circle.identical(circles[i++]));

  EXPECT_EQ(p.point_locator(), locator);
  EXPECT_EQ(locator_of(p)->tree(), tree);
}

TEST(Transform, PositiveScalingLeavesSphereMapsUntouchedAndPointsUnreduced) {
  Nef_polyhedron_3 p = from_surface(box_surface({0, 0, 0}, {2, 2, 2}));
  std::vector<Point_3> sphere_points;
  std::vector<Great_circle> circles;
  for (SVertex_handle s : p.snc().svertices()) sphere_points.push_back(s->point);
  for (SHalfedge_handle e : p.snc().shalfedges()) circles.push_back(e->circle);

  transform(p, scaling(1, 2));
  for (Vertex_handle v : p.snc().vertices()) EXPECT_EQ(v->point.hw(), 2);
  std::size_t i = 0;
  for (SVertex_handle s : p.snc().svertices()) EXPECT_TRUE(s->point.identical(sphere_points[i++]));
  i = 0;
  for (SHalfedge_handle e : p.snc().shalfedges())
    EXPECT_TRUE(e->circle.identical(circles[i++]));
  EXPECT_EQ(canonical(p), canonical(from_surface(box_surface({0, 0, 0}, {1, 1, 1}))));
}

// Rotations leave sphere points as reduced directions of weight 1.
TEST(Transform, SpherePointsStayReducedDirectionsOfWeightOne) {
  for (const Aff_transformation_3& t : {rotz30(), scaling(-4, 2), mirror_x()}) {
    Nef_polyhedron_3 p = from_surface(two_boxes());
    transform(p, t);
    for (SVertex_handle s : p.snc().svertices()) {
      EXPECT_EQ(s->point.hw(), 1);
      EXPECT_EQ(gcd(gcd(s->point.hx(), s->point.hy()), s->point.hz()), 1) << s->point;
      // The direction of the edge, from its vertex towards the other end.
      const Vector_3 edge = s->twin->source->point - s->source->point;
      EXPECT_TRUE(same_direction(edge, s->point.to_vector())) << s->point;
    }
  }
}

// The locator is kept (and transformed) exactly when the linear part is a multiple of the
// identity; either way it answers like a locator built afresh on the transformed complex.
TEST(Transform, LocatorIsTransformedOrRebuilt) {
  const struct {
    const char* name;
    Aff_transformation_3 t;
    bool kept;
  } cases[] = {
      {"translation", translation(-3, 5, 1, 2), true}, {"scale 3/2", scaling(3, 2), true},
      {"scale -1/1", scaling(-1, 1), true},            {"scale 2/-3", scaling(2, -3), true},
      {"rotz 90", rotz90(), false},                    {"rotz 30", rotz30(), false},
      {"mirror", mirror_x(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Nef_polyhedron_3 p = from_surface(joined(two_boxes(), box_surface({-6, -6, -6}, {-4, -1, -2})));
    const SNC_point_locator* locator = p.point_locator();
    const Subdivision_tree* tree = locator_of(p)->tree();
    ASSERT_GT(tree->number_of_nodes(), 1u);
    transform(p, c.t);
    EXPECT_EQ(p.point_locator() == locator && locator_of(p)->tree() == tree, c.kept);
    ASSERT_NE(locator_of(p), nullptr);
    EXPECT_EQ(locator_of(p)->structure(), &p.snc());

    SNC_point_locator_by_spatial_subdivision fresh;
    fresh.initialize(&p.snc());
    EXPECT_EQ(locator_of(p)->tree()->bounding_box(), fresh.tree()->bounding_box());
    for (Vertex_handle v : p.snc().vertices()) {
      Vertex_handle found = nullptr;
      EXPECT_TRUE(try_extract(found, p.point_locator()->locate(v->point)));
      EXPECT_EQ(found, v);
    }
    for (long x = -7; x <= 9; x += 2)
      for (long y = -7; y <= 7; y += 3)
        for (long z = -7; z <= 8; z += 3) {
          const Point_3 q = c.t.transform(P(x, y, z));
          EXPECT_EQ(p.point_locator()->locate(q), fresh.locate(q)) << q;
          for (const Direction_3& d :
               {Direction_3(Z(1), Z(0), Z(0)), Direction_3(Z(0), Z(-1), Z(0)),
                Direction_3(Z(-1), Z(2), Z(3))}) {
            const Ray_3 r(q, c.t.transform(d));
            EXPECT_EQ(p.point_locator()->shoot(r, 255), fresh.shoot(r, 255)) << q;
          }
        }
  }
}

TEST(Transform, SharedValuesStayUnchanged) {
  for (const Aff_transformation_3& t : {translation(1, 0, 0), rotx90(), scaling(-1, 1)}) {
    Nef_polyhedron_3 a = from_surface(box_with_cavity());
    const std::string before = canonical(a);
    const SNC_point_locator* locator = a.point_locator();
    Nef_polyhedron_3 b = a;
    transform(b, t);
    EXPECT_FALSE(b.shares_representation_with(a));
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(canonical(a), before);
    EXPECT_EQ(a.point_locator(), locator);
    EXPECT_NE(canonical(b), before);
    EXPECT_TRUE(b.is_valid());
    EXPECT_EQ(locator_of(b)->structure(), &b.snc());
  }
}

// A transformation and its inverse (the adjugate, with a large denominator) give back the
// original complex; so do four quarter turns and two point reflections.
TEST(Transform, CompositionsThatAreTheIdentity) {
  const struct {
    const char* name;
    std::vector<Aff_transformation_3> steps;
  } cases[] = {
      {"rotz 30 and back", {rotz30(), rotz30().inverse()}},
      {"rotz 90 four times", {rotz90(), rotz90(), rotz90(), rotz90()}},
      {"scale -1/1 twice", {scaling(-1, 1), scaling(-1, 1)}},
      {"scale 2/1 then 1/2", {scaling(2, 1), scaling(1, 2)}},
      {"translate and back", {translation(3, -1, 2, 5), translation(-3, 1, -2, 5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Nef_polyhedron_3 p = from_surface(box_with_cavity());
    const std::string original = canonical(p);
    for (const Aff_transformation_3& t : c.steps) transform(p, t);
    EXPECT_TRUE(p.is_valid());
    EXPECT_EQ(canonical(p), original);
  }
}

// A full turn in twelve rational steps: the coefficients grow with the number of steps, not
// with its power (unreduced plane images would double in size with every step).
TEST(Transform, RepeatedRotationsKeepCoefficientsSmall) {
  Nef_polyhedron_3 p = from_surface(box_with_cavity());
  for (int i = 0; i < 12; ++i) transform(p, rotz30());
  EXPECT_TRUE(p.is_valid());
  std::size_t plane_bits = 0, circle_bits = 0, point_bits = 0;
  for (Vertex_handle v : p.snc().vertices())
    for (int k = 0; k < 4; ++k) point_bits = std::max(point_bits, v->point.homogeneous(k).bit_size());
  for (Halffacet_handle f : p.snc().halffacets())
    for (int k = 0; k < 4; ++k) plane_bits = std::max(plane_bits, f->plane.coefficient(k).bit_size());
  for (SHalfedge_handle e : p.snc().shalfedges())
    for (const Gmpz* x : {&e->circle.a(), &e->circle.b(), &e->circle.c()})
      circle_bits = std::max(circle_bits, x->bit_size());
  // Twelve steps with a 20-bit denominator: about 240 bits per vertex coordinate.
  EXPECT_LE(point_bits, 260u);
  // Reduced planes and circles are no larger than the points they are made of.
  EXPECT_LE(plane_bits, point_bits + 16);
  EXPECT_LE(circle_bits, point_bits + 16);
}

}  // namespace
}  // namespace VORM
