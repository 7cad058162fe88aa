#include "boolean/Crossings.h"

#include <algorithm>
#include <atomic>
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

constexpr std::size_t boxes_per_chunk = 1024;  // adjustable parameter

// Chunk `chunk` of the boxes of items, with identifiers consecutive from first_id in item order.
// Boxes only read the operand, so chunks of them are made apart.
template <class H>
void make_boxes(const std::vector<H>& items, int first_id, std::size_t chunk,
                std::vector<Item_box>& boxes) {
  Item_box_maker make;
  const std::size_t end = std::min(items.size(), (chunk + 1) * boxes_per_chunk);
  for (std::size_t i = chunk * boxes_per_chunk; i < end; ++i) {
    if constexpr (std::is_same_v<H, SVertex_handle>)
      boxes[i] = make.edge_box(items[i]);
    else
      boxes[i] = make.facet_box(items[i]);
    boxes[i].id = first_id + static_cast<int>(i);
  }
}

// The same boxes with identifiers consecutive from first_id: the boxes of one operand's edges
// serve two stages, which number them apart.
std::vector<Item_box> renumbered(const std::vector<Item_box>& boxes, int first_id) {
  std::vector<Item_box> copy(boxes);
  for (Item_box& b : copy) b.id = first_id++;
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
  // The four lists of representatives, side by side.
  std::vector<SVertex_handle> first_edges, second_edges;
  std::vector<Halffacet_handle> first_facets, second_facets;
  parallel::for_each_chunk(4, [&](std::size_t list) {
    if (list == 0) first_edges = edge_representatives(first);
    if (list == 1) second_edges = edge_representatives(second);
    if (list == 2) second_facets = facet_representatives(second);
    if (list == 3) first_facets = facet_representatives(first);
  });
  // Identifiers in the order the stages have always numbered their boxes: per stage the other
  // operand's items first, then the edges.
  auto count = [](const auto& items) { return static_cast<int>(items.size()); };
  const int first_ids[6] = {0,
                            count(second_edges),
                            count(second_edges) + count(first_edges),
                            count(second_edges) + count(first_edges) + count(second_facets),
                            2 * count(first_edges) + count(second_edges) + count(second_facets),
                            2 * count(first_edges) + count(second_edges) + count(second_facets) +
                                count(first_facets)};
  std::vector<Item_box> others[3], edges[3];
  others[0].assign(second_edges.size(), Item_box(0));
  edges[0].assign(first_edges.size(), Item_box(0));
  others[1].assign(second_facets.size(), Item_box(0));
  others[2].assign(first_facets.size(), Item_box(0));
  const std::size_t second_chunks = parallel::chunk_count(second_edges.size(), boxes_per_chunk);
  parallel::for_each_chunk(
      second_chunks + parallel::chunk_count(first_edges.size(), boxes_per_chunk), [&](std::size_t c) {
        if (c < second_chunks)
          make_boxes(second_edges, first_ids[0], c, others[0]);
        else
          make_boxes(first_edges, first_ids[1], c - second_chunks, edges[0]);
      });

  // The stages' box intersections are independent of each other, and the first one needs only
  // the edge boxes: one pass runs it (chunk 0) while the facet boxes are made (the chunks after
  // it), and the other two stages (the last two chunks) once every facet box is made. Chunks are
  // handed out in increasing order, so a waiting stage waits only for chunks that have started;
  // a chunk that fails marks the wait as given up, since the pass then skips the chunks not yet
  // started.
  const std::size_t facet_chunks_second = parallel::chunk_count(second_facets.size(), boxes_per_chunk);
  const std::size_t facet_chunks = facet_chunks_second + parallel::chunk_count(first_facets.size(), boxes_per_chunk);
  constexpr std::size_t given_up = static_cast<std::size_t>(-1);
  std::atomic<std::size_t> facet_chunks_left{facet_chunks};
  std::vector<Candidate> candidates[3];
  auto intersect = [&](int stage) {
    Candidate_collector collect(candidates[stage]);
    box_intersection(edges[stage], others[stage], collect);
  };
  parallel::for_each_chunk(facet_chunks + 3, [&](std::size_t c) {
    try {
      if (c == 0) {
        intersect(0);
      } else if (c <= facet_chunks) {
        if (c - 1 < facet_chunks_second)
          make_boxes(second_facets, first_ids[2], c - 1, others[1]);
        else
          make_boxes(first_facets, first_ids[4], c - 1 - facet_chunks_second, others[2]);
        if (facet_chunks_left.fetch_sub(1, std::memory_order_acq_rel) == 1) facet_chunks_left.notify_all();
      } else {
        for (std::size_t left = facet_chunks_left.load(std::memory_order_acquire); left != 0;
             left = facet_chunks_left.load(std::memory_order_acquire)) {
          if (left > facet_chunks) return;  // given up: the pass fails
          facet_chunks_left.wait(left, std::memory_order_acquire);
        }
        const int stage = static_cast<int>(c - facet_chunks);
        edges[stage] = stage == 1 ? renumbered(edges[0], first_ids[3]) : renumbered(others[0], first_ids[5]);
        intersect(stage);
      }
    } catch (...) {
      facet_chunks_left.store(given_up, std::memory_order_release);
      facet_chunks_left.notify_all();
      throw;
    }
  });
  std::vector<Crossing> crossings;
  for (int stage = 0; stage < 3; ++stage) test_candidates(candidates[stage], stage == 2, crossings);
  return crossings;
}

}  // namespace VORM
