#include "boolean/Crossings.h"

#include <algorithm>
#include <type_traits>

#include "boolean/Box_intersection.h"
#include "boolean/Item_box.h"
#include "kernel/Parallel.h"
#include "point_location/Locator_predicates.h"
#include "snc/Identity_map.h"

namespace VORM {

namespace {

Segment_3 segment_of(SVertex_const_handle e) {
  return Segment_3(e->source->point, e->twin->source->point);
}

// One candidate pair of a stage: an edge and the edge or facet of the other operand whose boxes
// meet it.
struct Candidate {
  SVertex_handle edge;
  SVertex_handle other_edge;  // null for a facet
  Halffacet_handle facet;
};

// Receives the box pairs of one stage, in the order box intersection reports them.
class Candidate_collector : public Box_pair_call_back {
 public:
  explicit Candidate_collector(std::vector<Candidate>& out) : out_(out) {}

  void operator()(const Item_box& a, const Item_box& b) override {
    if (b.kind == Item_box::edge_box)
      out_.push_back(Candidate{a.edge, b.edge, nullptr});
    else
      out_.push_back(Candidate{a.edge, nullptr, b.facet});
  }

 private:
  std::vector<Candidate>& out_;
};

// The exact test of one candidate: appends the crossing, if any, to out.
void test_candidate(const Candidate& c, bool inverse_order, std::vector<Crossing>& out) {
  Point_3 q;
  Object_handle item;
  if (c.other_edge != nullptr) {
    if (!internal_intersection(segment_of(c.edge), segment_of(c.other_edge), q)) return;
    item = wrap_value(c.other_edge);
  } else {
    if (!internal_intersection(segment_of(c.edge), c.facet, q)) return;
    item = wrap_value(c.facet);
  }
  Crossing x;
  x.edge = c.edge;
  x.item = item;
  x.point = reduce_by_gcd(q);
  x.inverse_order = inverse_order;
  out.push_back(x);
}

// The crossings of one stage's box pairs, in the order of the pairs. The exact tests only read
// the operands, so chunks of pairs are tested apart and their crossings joined in chunk order.
void test_candidates(const std::vector<Candidate>& candidates, bool inverse_order,
                     std::vector<Crossing>& out) {
  constexpr std::size_t pairs_per_chunk = 512;
  const std::size_t chunks = parallel::chunk_count(candidates.size(), pairs_per_chunk);
  std::vector<std::vector<Crossing>> found(chunks);
  parallel::for_each_chunk_merged(
      chunks,
      [&](std::size_t chunk) {
        const std::size_t end = std::min(candidates.size(), (chunk + 1) * pairs_per_chunk);
        for (std::size_t i = chunk * pairs_per_chunk; i < end; ++i)
          test_candidate(candidates[i], inverse_order, found[chunk]);
      },
      [&](std::size_t chunk) {
        out.insert(out.end(), found[chunk].begin(), found[chunk].end());
        std::vector<Crossing>().swap(found[chunk]);
      });
}

// The boxes of items, with identifiers consecutive from next_id in item order (next_id moves past
// them). Boxes only read the operand, so chunks of them are made apart.
template <class H>
std::vector<Item_box> boxes_of(const std::vector<H>& items, int& next_id) {
  std::vector<Item_box> boxes(items.size(), Item_box(0));
  constexpr std::size_t boxes_per_chunk = 1024;
  const int first_id = next_id;
  parallel::for_each_chunk(parallel::chunk_count(items.size(), boxes_per_chunk), [&](std::size_t chunk) {
    Item_box_maker make;
    const std::size_t end = std::min(items.size(), (chunk + 1) * boxes_per_chunk);
    for (std::size_t i = chunk * boxes_per_chunk; i < end; ++i) {
      if constexpr (std::is_same_v<H, SVertex_handle>)
        boxes[i] = make.edge_box(items[i]);
      else
        boxes[i] = make.facet_box(items[i]);
      boxes[i].id = first_id + static_cast<int>(i);
    }
  });
  next_id += static_cast<int>(items.size());
  return boxes;
}

// The same boxes with identifiers consecutive from next_id (next_id moves past them): the boxes
// of one operand's edges serve two stages, which number them apart.
std::vector<Item_box> renumbered(const std::vector<Item_box>& boxes, int& next_id) {
  std::vector<Item_box> copy(boxes);
  for (Item_box& b : copy) b.id = next_id++;
  return copy;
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
  const std::vector<SVertex_handle> first_edges = edge_representatives(first);
  const std::vector<SVertex_handle> second_edges = edge_representatives(second);
  // Identifiers in the order the stages have always numbered their boxes: per stage the other
  // operand's items first, then the edges.
  int next_id = 0;
  std::vector<Item_box> others[3], edges[3];
  others[0] = boxes_of(second_edges, next_id);
  edges[0] = boxes_of(first_edges, next_id);
  others[1] = boxes_of(facet_representatives(second), next_id);
  edges[1] = renumbered(edges[0], next_id);
  others[2] = boxes_of(facet_representatives(first), next_id);
  edges[2] = renumbered(others[0], next_id);
  // The stages' box intersections are independent of each other.
  std::vector<Candidate> candidates[3];
  parallel::for_each_chunk(3, [&](std::size_t stage) {
    Candidate_collector collect(candidates[stage]);
    box_intersection(edges[stage], others[stage], collect);
  });
  std::vector<Crossing> crossings;
  for (int stage = 0; stage < 3; ++stage) test_candidates(candidates[stage], stage == 2, crossings);
  return crossings;
}

}  // namespace VORM
