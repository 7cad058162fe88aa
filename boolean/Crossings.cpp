#include "boolean/Crossings.h"

#include "boolean/Box_intersection.h"
#include "boolean/Item_box.h"
#include "point_location/Locator_predicates.h"
#include "snc/Identity_map.h"

namespace VORM {

namespace {

Segment_3 segment_of(SVertex_const_handle e) {
  return Segment_3(e->source->point, e->twin->source->point);
}

// Receives the box pairs of one stage, runs the exact test and keeps the crossings.
class Crossing_collector : public Box_pair_call_back {
 public:
  Crossing_collector(std::vector<Crossing>& out, bool inverse_order)
      : out_(out), inverse_order_(inverse_order) {}

  void operator()(const Item_box& a, const Item_box& b) override {
    Point_3 q;
    if (b.kind == Item_box::edge_box) {
      if (!internal_intersection(segment_of(a.edge), segment_of(b.edge), q)) return;
      keep(a.edge, wrap_value(b.edge), q);
    } else {
      if (!internal_intersection(segment_of(a.edge), b.facet, q)) return;
      keep(a.edge, wrap_value(b.facet), q);
    }
  }

 private:
  void keep(SVertex_handle e, Object_handle item, const Point_3& q) {
    Crossing c;
    c.edge = e;
    c.item = item;
    c.point = reduce_by_gcd(q);
    c.inverse_order = inverse_order_;
    out_.push_back(c);
  }

  std::vector<Crossing>& out_;
  bool inverse_order_;
};

std::vector<Item_box> edge_boxes(const SNC_structure& S, Item_box_maker& make) {
  std::vector<Item_box> boxes;
  for (SVertex_handle e : edge_representatives(S)) boxes.push_back(make.edge_box(e));
  return boxes;
}

std::vector<Item_box> facet_boxes(const SNC_structure& S, Item_box_maker& make) {
  std::vector<Item_box> boxes;
  for (Halffacet_handle f : facet_representatives(S)) boxes.push_back(make.facet_box(f));
  return boxes;
}

}  // namespace

std::vector<SVertex_handle> edge_representatives(const SNC_structure& S) {
  std::vector<SVertex_handle> edges;
  edges.reserve(S.number_of_svertices() / 2);
  Identity_map<char> taken;
  taken.reserve(S.number_of_svertices());
  for (SVertex_const_handle c : S.svertices()) {
    SVertex_handle e = const_cast<SVertex_handle>(c);  // item links are plain pointers
    if (taken.contains(e) || e->twin == nullptr) continue;
    taken.set(e->twin, 1);
    edges.push_back(e);
  }
  return edges;
}

std::vector<Halffacet_handle> facet_representatives(const SNC_structure& S) {
  std::vector<Halffacet_handle> facets;
  facets.reserve(S.number_of_halffacets() / 2);
  Identity_map<char> taken;
  taken.reserve(S.number_of_halffacets());
  for (Halffacet_const_handle c : S.halffacets()) {
    Halffacet_handle f = const_cast<Halffacet_handle>(c);
    if (taken.contains(f) || f->twin == nullptr) continue;
    taken.set(f->twin, 1);
    facets.push_back(f);
  }
  return facets;
}

std::vector<Crossing> find_crossings(const SNC_structure& first, const SNC_structure& second) {
  std::vector<Crossing> crossings;
  Item_box_maker make;
  {
    Crossing_collector collect(crossings, false);
    box_intersection(edge_boxes(first, make), edge_boxes(second, make), collect);
  }
  {
    Crossing_collector collect(crossings, false);
    box_intersection(edge_boxes(first, make), facet_boxes(second, make), collect);
  }
  {
    Crossing_collector collect(crossings, true);
    box_intersection(edge_boxes(second, make), facet_boxes(first, make), collect);
  }
  return crossings;
}

}  // namespace VORM
