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

// The first item of each twin pair in list order (item links are plain pointers, hence the cast).
template <class H, class Range>
std::vector<H> first_of_twins(const Range& items, std::size_t n) {
  std::vector<H> first;
  first.reserve(n / 2);
  Identity_map<char> taken;
  taken.reserve(n);
  for (auto c : items) {
    H x = const_cast<H>(c);
    if (taken.contains(x) || x->twin == nullptr) continue;
    taken.set(x->twin, 1);
    first.push_back(x);
  }
  return first;
}

}  // namespace

std::vector<SVertex_handle> edge_representatives(const SNC_structure& S) {
  return first_of_twins<SVertex_handle>(S.svertices(), S.number_of_svertices());
}

std::vector<Halffacet_handle> facet_representatives(const SNC_structure& S) {
  return first_of_twins<Halffacet_handle>(S.halffacets(), S.number_of_halffacets());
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
