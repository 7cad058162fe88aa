#pragma once

#include <string>

#include "kernel/Object_handle.h"
#include "kernel/Point_3.h"
#include "kernel/Ray_3.h"
#include "point_location/Intersection_call_back.h"
#include "snc/SNC_items.h"

namespace VORM {

class Aff_transformation_3;
class SNC_structure;

// The interface through which algorithms ask global geometric questions of a complex. A
// representation of a Nef_polyhedron_3 owns one locator; clone() gives an uninitialised locator
// of the same kind for a new representation, on which the caller calls initialize.
//
// The queries answer with item handles held in an Object_handle: a Vertex_handle, an
// SVertex_handle standing for its edge, a Halffacet_handle standing for its facet, or a
// Volume_handle. The base queries answer nothing (an empty holder, no call-back); the one
// implementation, SNC_point_locator_by_spatial_subdivision, answers them all.
class SNC_point_locator {
 public:
  // The item whose relative interior contains p.
  virtual Object_handle locate(const Point_3& /*p*/) const { return Object_handle(); }
  // The item first hit by r, not counting anything at its source: vertices when mask & 1, edges
  // when mask & 2, facets when mask & 4; empty when nothing is hit.
  virtual Object_handle shoot(const Ray_3& /*r*/, int /*mask*/) const { return Object_handle(); }
  // cb(e, item, point) for every edge, facet, or both, that e's segment crosses at a single
  // point interior to both.
  virtual void crossings_with_edges(SVertex_handle /*e*/, Intersection_call_back& /*cb*/) const {}
  virtual void crossings_with_facets(SVertex_handle /*e*/, Intersection_call_back& /*cb*/) const {}
  virtual void crossings_with_edges_and_facets(SVertex_handle /*e*/,
                                               Intersection_call_back& /*cb*/) const {}
  // Whether any edge of snc (the structure the locator was initialised on) crosses another edge
  // or a facet at a single point interior to both. The base answer asks
  // crossings_with_edges_and_facets for every edge.
  virtual bool has_crossing(SNC_structure& snc) const;
  // Build the search structure over the items of snc.
  virtual void initialize(SNC_structure* snc) = 0;
  virtual SNC_point_locator* clone() const = 0;
  // Apply t to the search structure in place, once the items of the structure are transformed.
  // Only for maps whose linear part is a multiple of the identity (translations and uniform
  // scalings); any other map needs a new locator, initialised on the transformed structure.
  // A locator without a search structure has nothing to transform.
  virtual void transform(const Aff_transformation_3& /*t*/) {}

  // Insert one new item without rebuilding.
  virtual void add_facet(Halffacet_handle /*f*/) {}
  virtual void add_edge(SVertex_handle /*e*/) {}
  virtual void add_vertex(Vertex_handle /*v*/) {}
  virtual ~SNC_point_locator() {}

  // Empty until initialize names the kind of locator.
  const std::string& version() const { return version_; }

 protected:
  std::string version_;
};

}  // namespace VORM
