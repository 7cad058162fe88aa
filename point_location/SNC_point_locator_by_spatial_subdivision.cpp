#include "point_location/SNC_point_locator_by_spatial_subdivision.h"

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <span>

#include "kernel/Parallel.h"
#include "kernel/Predicates.h"
#include "point_location/Locate_direction.h"
#include "point_location/Locator_predicates.h"
#include "snc/Identity_map.h"

namespace VORM {

namespace {

Segment_3 segment_of(SVertex_const_handle e) {
  return Segment_3(e->source->point, e->twin->source->point);
}

Object_handle volume_answer(Volume_handle c) {
  return c != nullptr ? wrap_value(c) : Object_handle();
}

// Integers reused by every locate on a thread for the squared distances to the leaf's vertices.
struct Distance_scratch {
  mpz_t best, candidate, difference, left, right;
  Distance_scratch() { mpz_inits(best, candidate, difference, left, right, nullptr); }
  ~Distance_scratch() { mpz_clears(best, candidate, difference, left, right, nullptr); }
  Distance_scratch(const Distance_scratch&) = delete;
  Distance_scratch& operator=(const Distance_scratch&) = delete;
};

// The entries along a query edge, reused between the queries of a thread (taken while in use).
thread_local std::vector<Tree_entry> along_scratch;

}  // namespace

void SNC_point_locator_by_spatial_subdivision::initialize(SNC_structure* snc) {
  snc_ = snc;
  version_ = "Point Locator by Spatial Subdivision (tm)";
  tree_.reset();  // the earlier tree goes before the new one is built
  std::vector<Tree_entry> entries;
  const std::size_t vertex_count = list_entries(*snc, entries);
  tree_ = std::make_unique<Subdivision_tree>();
  tree_->build(std::move(entries), vertex_count);
  initialized_ = true;
}

std::size_t SNC_point_locator_by_spatial_subdivision::list_entries(SNC_structure& snc,
                                                                   std::vector<Tree_entry>& entries) {
  entries.reserve(snc.number_of_vertices() + snc.number_of_svertices() / 2 +
                  snc.number_of_halffacets() / 2);
  for (Vertex_handle v : snc.vertices()) entries.push_back(Tree_entry(v));
  const std::size_t vertex_count = entries.size();
  // One half of each pair: the first met in list order. An svertex without a twin belongs to no
  // edge yet and is left out. The map of halves taken is gone before the tree is built.
  Identity_map<char> taken;
  taken.reserve(snc.number_of_svertices() / 2);
  for (SVertex_handle e : snc.svertices()) {
    if (e->twin == nullptr || taken.contains(e->twin)) continue;
    taken.set(e, 1);
    entries.push_back(Tree_entry(e));
  }
  taken.clear();
  taken.reserve(snc.number_of_halffacets() / 2);
  for (Halffacet_handle f : snc.halffacets()) {
    if (f->twin != nullptr && taken.contains(f->twin)) continue;
    taken.set(f, 1);
    entries.push_back(Tree_entry(f));
  }
  return vertex_count;
}

SNC_point_locator* SNC_point_locator_by_spatial_subdivision::clone() const {
  return new SNC_point_locator_by_spatial_subdivision;
}

void SNC_point_locator_by_spatial_subdivision::transform(const Aff_transformation_3& t) {
  if (tree_) tree_->transform(t);
}

Object_handle SNC_point_locator_by_spatial_subdivision::locate(const Point_3& p) const {
  Subdivision_tree::Leaf leaf = tree_->leaf_of_point(p);
  const std::span<const Tree_entry> entries = tree_->entries(leaf);
  if (entries.empty()) {
    return snc_->volumes_begin() != snc_->volumes_end() ? wrap_value(snc_->volumes_begin())
                                                        : Object_handle();
  }
  // Only insertions into or removals from a built tree can leave a leaf without a leading vertex;
  // such a leaf has no candidate to walk to.
  if (!entries.front().is_vertex()) return Object_handle();

  // The nearest vertex of the leaf (a vertex at p is the answer), then the first boundary met
  // on the way from p to it. |pq|² is kept as the numerator sum((q_i·p_w - p_i·q_w)²) over
  // (p_w·q_w)²; p_w is common to all candidates.
  thread_local Distance_scratch ds;
  const bool p_unit = p.hw() == 1;
  auto squared_distance_numerator = [&](const Point_3& q, mpz_ptr out) {
    mpz_set_ui(out, 0);
    const bool unit = p_unit && q.hw() == 1;
    for (int k = 0; k < 3; ++k) {
      if (unit) {
        mpz_sub(ds.difference, q.homogeneous(k).mpz(), p.homogeneous(k).mpz());
      } else {
        mpz_mul(ds.difference, q.homogeneous(k).mpz(), p.hw().mpz());
        mpz_submul(ds.difference, p.homogeneous(k).mpz(), q.hw().mpz());
      }
      mpz_addmul(out, ds.difference, ds.difference);
    }
  };
  std::size_t best_index = 0;
  std::size_t i = 0;
  for (; i < entries.size() && entries[i].is_vertex(); ++i) {
    const Point_3& q = entries[i].vertex()->point;
    mpz_ptr slot = i == 0 ? ds.best : ds.candidate;
    squared_distance_numerator(q, slot);
    if (mpz_sgn(slot) == 0) return wrap_value(entries[i].vertex());
    if (i == 0) continue;
    const Gmpz& bw = entries[best_index].vertex()->point.hw();
    int c;
    if (mpz_cmp(q.hw().mpz(), bw.mpz()) == 0) {
      c = mpz_cmp(ds.candidate, ds.best);
    } else {
      mpz_mul(ds.left, bw.mpz(), bw.mpz());
      mpz_mul(ds.left, ds.left, ds.candidate);
      mpz_mul(ds.right, q.hw().mpz(), q.hw().mpz());
      mpz_mul(ds.right, ds.right, ds.best);
      c = mpz_cmp(ds.left, ds.right);
    }
    if (c < 0) {
      best_index = i;
      mpz_swap(ds.best, ds.candidate);
    }
  }
  Tree_entry best = entries[best_index];
  Point_3 target = best.vertex()->point;
  Segment_3 walk(p, target);
  Point_3 q;
  for (; i < entries.size(); ++i) {
    const Tree_entry x = entries[i];
    if (x.is_edge()) {
      const Segment_3 se = segment_of(x.edge());
      if (segment_contains(se, p)) return wrap_value(x.edge());
      if (internal_intersection(walk, se, q)) {
        best = x;
        target = q;
        walk = Segment_3(p, target);
      }
    } else if (x.is_facet()) {
      if (facet_contains(x.facet(), p)) return wrap_value(x.facet());
      if (internal_intersection(walk, x.facet(), q)) {
        best = x;
        target = q;
        walk = Segment_3(p, target);
      }
    }
  }

  switch (best.kind()) {
    case Tree_entry::vertex_kind: {
      Vertex_handle v = best.vertex();
      SFace_handle sf = nullptr;
      if (!try_extract(sf, locate_direction(v, Spherical_point(Direction_3(p - v->point)))))
        return Object_handle();
      return volume_answer(sf->volume);
    }
    case Tree_entry::facet_kind: {
      Halffacet_handle f = best.facet();
      if (f->plane.has_on_negative_side(p)) f = f->twin;
      return f != nullptr ? volume_answer(f->volume) : Object_handle();
    }
    default: {
      SVertex_handle e = best.edge();
      if (e->out_sedge == nullptr)
        return e->sface != nullptr ? volume_answer(e->sface->volume) : Object_handle();
      Halffacet_handle f = visible_facet(e, Ray_3(p, target));
      return f != nullptr ? volume_answer(f->volume) : Object_handle();
    }
  }
}

Object_handle SNC_point_locator_by_spatial_subdivision::shoot(const Ray_3& r, int mask) const {
  const Point_3& source = r.source();
  Tree_entry best;
  bool found = false;
  Point_3 bp;
  Point_3 q;
  // A candidate hit at q replaces the best one when it is strictly nearer the source.
  auto nearer = [&](const Point_3& x) {
    return !found || compare_squared_distance(source, x, source, bp) < 0;
  };
  tree_->leaves_along_segment(
      tree_->segment_of_ray(r), [&](Subdivision_tree::Leaf leaf, const Point_3&, const Point_3&) {
        for (const Tree_entry x : tree_->entries(leaf)) {
          switch (x.kind()) {
            case Tree_entry::vertex_kind: {
              if ((mask & 1) == 0) break;
              const Point_3& vp = x.vertex()->point;
              if (vp == source || !r.has_on(vp)) break;
              if (!found || Segment_3(source, bp).has_on(vp)) {
                best = x;
                bp = vp;
                found = true;
              }
              break;
            }
            case Tree_entry::edge_kind:
              if ((mask & 2) == 0) break;
              if (internal_intersection(r, segment_of(x.edge()), q) && nearer(q) &&
                  tree_->leaf_contains(leaf, q)) {
                best = x;
                bp = q;
                found = true;
              }
              break;
            default:
              if ((mask & 4) == 0) break;
              if (internal_intersection(r, x.facet(), q) && nearer(q) &&
                  tree_->leaf_contains(leaf, q)) {
                best = x;
                bp = q;
                found = true;
              }
              break;
          }
        }
        return !found;
      });
  return found ? best.to_object() : Object_handle();
}

void SNC_point_locator_by_spatial_subdivision::crossings(SVertex_handle e, bool edges, bool facets,
                                                         Intersection_call_back& cb) const {
  std::vector<Tree_entry> along;
  along.swap(along_scratch);
  const Segment_3 s = segment_of(e);
  tree_->objects_along_segment(s, along);
  Point_3 q;
  for (const Tree_entry x : along) {
    if (edges && x.is_edge()) {
      if (internal_intersection(s, segment_of(x.edge()), q))
        cb(e, wrap_value(x.edge()), reduce_by_gcd(q));
    } else if (facets && x.is_facet()) {
      if (internal_intersection(s, x.facet(), q)) cb(e, wrap_value(x.facet()), reduce_by_gcd(q));
    }
  }
  along.clear();
  along_scratch.swap(along);
}

void SNC_point_locator_by_spatial_subdivision::crossings_with_edges(
    SVertex_handle e, Intersection_call_back& cb) const {
  crossings(e, true, false, cb);
}

void SNC_point_locator_by_spatial_subdivision::crossings_with_facets(
    SVertex_handle e, Intersection_call_back& cb) const {
  crossings(e, false, true, cb);
}

void SNC_point_locator_by_spatial_subdivision::crossings_with_edges_and_facets(
    SVertex_handle e, Intersection_call_back& cb) const {
  crossings(e, true, true, cb);
}

bool SNC_point_locator_by_spatial_subdivision::has_crossing(SNC_structure& snc) const {
  if (!tree_) return SNC_point_locator::has_crossing(snc);
  // Leaves hold every item whose extent reaches their cell, so a long edge across many small
  // cells sits in many leaves it never meets. When the pairs that the leaves would test exceed
  // the items many times over, the edges walk the tree one by one instead.
  constexpr std::size_t pairs_per_item = 64;
  std::size_t pairs = 0, items = 0;
  std::vector<std::span<const Tree_entry>> leaves;
  tree_->for_each_leaf([&](std::span<const Tree_entry> entries) {
    std::size_t leaf_edges = 0, leaf_items = 0;
    for (const Tree_entry x : entries) {
      if (x.is_edge()) ++leaf_edges;
      if (!x.is_vertex()) ++leaf_items;
    }
    pairs += leaf_edges * leaf_items;
    items += leaf_items;
    if (leaf_edges > 0) leaves.push_back(entries);
  });
  if (pairs > pairs_per_item * (items + 1)) return SNC_point_locator::has_crossing(snc);
  // Per leaf: its edges as pairs of end numbers, its facets, and the side of each end relative to
  // each facet's plane, computed once (ends are shared by several edges). An edge crosses a
  // facet only with its ends strictly on opposite sides; the full test decides the rest. Leaves
  // are independent: chunks of them are tested on several threads, each with scratch of its own,
  // and the answer (whether any leaf holds a crossing) does not depend on the order.
  std::atomic<bool> found{false};
  constexpr std::size_t leaves_per_chunk = 16;
  parallel::for_each_chunk(parallel::chunk_count(leaves.size(), leaves_per_chunk), [&](std::size_t chunk) {
    std::vector<Segment_3> edges;
    std::vector<std::pair<int, int>> edge_ends;
    std::vector<Vertex_handle> ends;
    Identity_map<int> end_number;
    std::vector<Halffacet_handle> facets;
    std::vector<signed char> sides;  // facet-major; 2 while not computed
    Point_3 q;
    auto number_of = [&](Vertex_handle v) {
      if (const int* k = end_number.find(v)) return *k;
      const int k = static_cast<int>(ends.size());
      end_number.set(v, k);
      ends.push_back(v);
      return k;
    };
    const std::size_t last = std::min(leaves.size(), (chunk + 1) * leaves_per_chunk);
    for (std::size_t l = chunk * leaves_per_chunk; l < last; ++l) {
      if (found.load(std::memory_order_relaxed)) return;
      edges.clear();
      edge_ends.clear();
      facets.clear();
      for (Vertex_handle v : ends) end_number.erase(v);
      ends.clear();
      for (const Tree_entry x : leaves[l]) {
        if (x.is_edge()) {
          SVertex_handle e = x.edge();
          edges.push_back(segment_of(e));
          edge_ends.emplace_back(number_of(e->source), number_of(e->twin->source));
        } else if (x.is_facet()) {
          facets.push_back(x.facet());
        }
      }
      sides.assign(facets.size() * ends.size(), 2);
      auto side = [&](std::size_t f, int v) {
        signed char& s = sides[f * ends.size() + static_cast<std::size_t>(v)];
        if (s == 2) s = static_cast<signed char>(facets[f]->plane.oriented_side(ends[v]->point));
        return s;
      };
      bool hit = false;
      for (std::size_t i = 0; i < edges.size() && !hit; ++i) {
        for (std::size_t j = i + 1; j < edges.size() && !hit; ++j)
          hit = internal_intersection(edges[i], edges[j], q);
        for (std::size_t j = 0; j < facets.size() && !hit; ++j) {
          const int a = side(j, edge_ends[i].first);
          if (a == 0) continue;
          const int b = side(j, edge_ends[i].second);
          if (b == 0 || b == a) continue;
          hit = internal_intersection(edges[i], facets[j], q);
        }
      }
      if (hit) found.store(true, std::memory_order_relaxed);
    }
  });
  return found.load();
}

void SNC_point_locator_by_spatial_subdivision::add_facet(Halffacet_handle f) {
  if (tree_) tree_->add_facet(f);
}

void SNC_point_locator_by_spatial_subdivision::add_edge(SVertex_handle e) {
  if (tree_) tree_->add_edge(e);
}

void SNC_point_locator_by_spatial_subdivision::add_vertex(Vertex_handle v) {
  if (tree_) tree_->add_vertex(v);
}

bool SNC_point_locator_by_spatial_subdivision::remove_dead(const Live_set& live_vertices,
                                                           const Live_set& live_edges,
                                                           const Live_set& live_facets) {
  return tree_ ? tree_->remove_dead(live_vertices, live_edges, live_facets) : false;
}

}  // namespace VORM
