#pragma once

#include <memory>
#include <vector>

#include "point_location/SNC_point_locator.h"
#include "point_location/Subdivision_tree.h"
#include "point_location/Tree_entry.h"
#include "snc/SNC_structure.h"

namespace VORM {

// The point locator of a complex: all its vertices, edges and facets in a Subdivision_tree, so
// that a query examines only the leaves near the query point, segment or ray. Every answer is
// exact. Queries never change the locator or the structure; they are valid after initialize and
// until the structure changes. locate runs on several threads at once on one locator: its scratch
// numbers are per thread.
class SNC_point_locator_by_spatial_subdivision : public SNC_point_locator {
 public:
  using Live_set = Subdivision_tree::Live_set;

  SNC_point_locator_by_spatial_subdivision() = default;
  SNC_point_locator_by_spatial_subdivision(const SNC_point_locator_by_spatial_subdivision&) =
      delete;
  SNC_point_locator_by_spatial_subdivision& operator=(
      const SNC_point_locator_by_spatial_subdivision&) = delete;

  // The vertex, edge (stored svertex), facet (stored halffacet) or else volume whose relative
  // interior contains p. Empty when the closest candidate is a vertex whose sphere map does not
  // place the direction towards p in an sface.
  Object_handle locate(const Point_3& p) const override;
  Object_handle shoot(const Ray_3& r, int mask) const override;
  void crossings_with_edges(SVertex_handle e, Intersection_call_back& cb) const override;
  void crossings_with_facets(SVertex_handle e, Intersection_call_back& cb) const override;
  void crossings_with_edges_and_facets(SVertex_handle e,
                                       Intersection_call_back& cb) const override;
  // Tests the edges and facets of each leaf against each other: an interior crossing lies in a
  // leaf whose cell both items reach, and both are stored there.
  bool has_crossing(SNC_structure& snc) const override;
  // Stores snc and builds a new tree over every vertex (in list order), one svertex of each edge
  // and one halffacet of each pair (the first met in list order). Replaces an earlier tree.
  void initialize(SNC_structure* snc) override;
  // A new locator of this kind with nothing copied.
  SNC_point_locator* clone() const override;
  // Transforms the tree in place (Subdivision_tree::transform); nothing before initialize.
  void transform(const Aff_transformation_3& t) override;

  void add_facet(Halffacet_handle f) override;
  void add_edge(SVertex_handle e) override;
  void add_vertex(Vertex_handle v) override;
  ~SNC_point_locator_by_spatial_subdivision() override = default;

  // Removes from the tree every item not in the live set of its kind; true if anything went.
  virtual bool remove_dead(const Live_set& live_vertices, const Live_set& live_edges,
                           const Live_set& live_facets);

  bool is_initialized() const { return initialized_; }
  SNC_structure* structure() const { return snc_; }
  // The tree, or null before initialize.
  const Subdivision_tree* tree() const { return tree_.get(); }

 private:
  void crossings(SVertex_handle e, bool edges, bool facets, Intersection_call_back& cb) const;
  // Appends the items initialize builds the tree over (vertices first); the vertex count.
  static std::size_t list_entries(SNC_structure& snc, std::vector<Tree_entry>& entries);

  SNC_structure* snc_ = nullptr;
  bool initialized_ = false;
  std::unique_ptr<Subdivision_tree> tree_;
};

}  // namespace VORM
