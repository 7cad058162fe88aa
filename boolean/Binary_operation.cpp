#include "boolean/Binary_operation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "boolean/Crossings.h"
#include "boolean/Local_views.h"
#include "boolean/Reduce_map.h"
#include "boolean/Simplify_vertices.h"
#include "construction/Synthesis.h"
#include "kernel/Parallel.h"
#include "point_location/Intersection_call_back.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"
#include "sphere/Sphere_map_overlay.h"
#include "tool/Failure_report.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One vertex of an operand and the item of the other operand whose relative interior holds its
// point.
struct Located_vertex {
  Vertex_handle vertex;
  Object_handle item;
};

// The local-overlay step, writing only into the result structure S.
class Local_overlays {
 public:
  Local_overlays(SNC_structure& S, const Mark_selection& bop) : S_(S), bop_(bop) {}

  // A result vertex at x's point: x's picture (first operand) overlaid with y's (second operand),
  // marks combined, redundant sphere-map items removed.
  Vertex_handle overlay_local_views(Vertex_const_handle x, Vertex_const_handle y) {
    Vertex_handle r = S_.new_vertex(x->point, bop_(x->mark, y->mark));
    Sphere_map_overlay O(S_, r);
    O.overlay_maps(x, y);
    const Mark_selection& bop = bop_;
    O.assign_marks([&bop](bool a, bool b) { return bop(a, b); });
    reduce_map(S_, r);
    return r;
  }

  // A vertex x of one operand against the item of the other that contains its point.
  void vertex_in_other(Vertex_handle x, const Object_handle& item, bool x_first) {
    Vertex_handle y = nullptr;
    SVertex_handle e = nullptr;
    Halffacet_handle f = nullptr;
    Volume_handle c = nullptr;
    if (try_extract(y, item)) {
      if (x_first) overlay_local_views(x, y);  // a coinciding pair is overlaid in the first pass
    } else if (try_extract(e, item)) {
      with_temporary(make_view_on_edge(S_, e, x->point), x, x_first);
    } else if (try_extract(f, item)) {
      with_temporary(make_view_on_facet(S_, x->point, f), x, x_first);
    } else if (try_extract(c, item)) {
      const bool matters = x_first ? bop_(true, c->mark) != bop_(false, c->mark)
                                   : bop_(c->mark, true) != bop_(c->mark, false);
      if (!matters) return;
      Vertex_handle w = copy_vertex_view(S_, x);
      combine_marks_with_volume(w, c->mark, x_first, bop_);
      reduce_map(S_, w);
    }
  }

  SNC_structure& structure() { return S_; }
  const Mark_selection& bop() const { return bop_; }

 private:
  void with_temporary(Vertex_handle t, Vertex_handle x, bool x_first) {
    if (x_first)
      overlay_local_views(x, t);
    else
      overlay_local_views(t, x);
    S_.delete_vertex(t);
  }

  SNC_structure& S_;
  const Mark_selection& bop_;
};

// The local picture at a crossing: the edge of one operand against an edge or a facet of the
// other. inverse_order is set when the edge comes from the second operand.
class Crossing_call_back : public Intersection_call_back {
 public:
  Crossing_call_back(Local_overlays& overlays, const SNC_structure& first,
                     const SNC_structure& second, bool inverse_order)
      : overlays_(overlays), first_(first), second_(second), inverse_order_(inverse_order) {}

  void operator()(SVertex_handle e, const Object_handle& o, const Point_3& p) override {
    SNC_structure& S = overlays_.structure();
    SVertex_handle g = nullptr;
    Halffacet_handle f = nullptr;
    if (try_extract(g, o)) {
      Vertex_handle t = make_view_on_edge(S, e, p);
      Vertex_handle u = make_view_on_edge(S, g, p);
      if (inverse_order_) std::swap(t, u);
      overlays_.overlay_local_views(t, u);
      S.delete_vertex(t);
      S.delete_vertex(u);
    } else if (try_extract(f, o)) {
      Vertex_handle w = make_view_at_edge_facet_crossing(S, e, f, p, inverse_order_, overlays_.bop());
      reduce_map(S, w);
    }
  }

 private:
  Local_overlays& overlays_;
  [[maybe_unused]] const SNC_structure& first_;  // the operands, kept for the call-back's context; not read
  [[maybe_unused]] const SNC_structure& second_;
  bool inverse_order_;
};

std::string point_text(const Point_3& p) {
  std::ostringstream text;
  text << "(" << p.hx() << ", " << p.hy() << ", " << p.hz() << ", " << p.hw() << ")";
  return text.str();
}

// The vertices of S located with `locator`, in list order, skipping those in `skip`; false (and
// the reason) when one of them finds no item. Queries only read the locator, so fixed chunks of
// vertices are located on several threads; the chunks are merged in list order on the calling
// thread, and the failure reported is that of the first vertex in list order that finds nothing.
bool locate_vertices(const SNC_structure& S, const SNC_point_locator& locator,
                     const Identity_map<char>* skip, std::vector<Located_vertex>& out,
                     std::string* failure) {
  std::vector<Vertex_handle> vertices;
  vertices.reserve(S.number_of_vertices());
  for (Vertex_const_handle c : S.vertices()) vertices.push_back(const_cast<Vertex_handle>(c));
  constexpr std::size_t vertices_per_chunk = 256;
  const std::size_t chunks = parallel::chunk_count(vertices.size(), vertices_per_chunk);
  struct Chunk {
    std::vector<Located_vertex> located;
    Vertex_handle unlocated = nullptr;  // the first vertex of the chunk that found no item
  };
  std::vector<Chunk> results(chunks);
  // The lowest chunk with a vertex that found no item; later chunks need not run.
  std::atomic<std::size_t> first_failed{chunks};
  Vertex_handle unlocated = nullptr;
  std::size_t done = 0;
  parallel::for_each_chunk_merged(
      chunks,
      [&](std::size_t chunk) {
        if (first_failed.load(std::memory_order_relaxed) < chunk) return;
        Chunk& result = results[chunk];
        const std::size_t end = std::min(vertices.size(), (chunk + 1) * vertices_per_chunk);
        result.located.reserve(end - chunk * vertices_per_chunk);
        for (std::size_t i = chunk * vertices_per_chunk; i < end; ++i) {
          Vertex_handle v = vertices[i];
          if (skip != nullptr && skip->contains(v)) continue;
          Object_handle item = locator.locate(v->point);
          if (item.empty()) {
            result.unlocated = v;
            std::size_t lowest = first_failed.load(std::memory_order_relaxed);
            while (chunk < lowest && !first_failed.compare_exchange_weak(lowest, chunk)) {
            }
            return;
          }
          result.located.push_back(Located_vertex{v, item});
        }
      },
      [&](std::size_t chunk) {
        if (unlocated != nullptr) return;
        Chunk& result = results[chunk];
        out.insert(out.end(), result.located.begin(), result.located.end());
        unlocated = result.unlocated;
        result = Chunk{};
        const std::size_t end = std::min(vertices.size(), (chunk + 1) * vertices_per_chunk);
        while (done < end) progress::advance(done++);
      });
  if (unlocated == nullptr) return true;
  if (failure != nullptr)
    *failure = "the vertex at " + point_text(unlocated->point) + " could not be located in the other operand";
  return false;
}

}  // namespace

bool overlay_complexes(const SNC_decorator& D, SNC_point_locator* result_locator,
                       const SNC_structure& first, const SNC_point_locator& first_locator,
                       const SNC_structure& second, const SNC_point_locator& second_locator,
                       const Mark_selection& bop, std::string* failure,
                       Binary_operation_report* report) {
  Binary_operation_report local;
  Binary_operation_report& r = report != nullptr ? *report : local;
  SNC_structure& S = D.structure();

  // 1. Vertex passes: where every vertex lies in the other operand.
  Clock::time_point start = Clock::now();
  std::vector<Located_vertex> first_pass, second_pass;
  first_pass.reserve(first.number_of_vertices());
  progress::stage("locating the first operand's vertices", first.number_of_vertices());
  if (!locate_vertices(first, second_locator, nullptr, first_pass, failure)) return false;
  Identity_map<char> matched_vertices;
  for (const Located_vertex& l : first_pass) {
    Vertex_handle y = nullptr;
    if (try_extract(y, l.item)) matched_vertices.set(y, 1);
  }
  progress::stage("locating the second operand's vertices", second.number_of_vertices());
  if (!locate_vertices(second, first_locator, &matched_vertices, second_pass, failure)) return false;
  r.located_vertices = first_pass.size() + second_pass.size();
  r.vertex_passes = seconds_since(start);

  // 2. Crossings.
  start = Clock::now();
  progress::stage("crossings");
  const std::vector<Crossing> crossings = find_crossings(first, second);
  r.crossing_points = crossings.size();
  r.crossings = seconds_since(start);

  // 3. Local overlays, in the order of the data. Each picture reads only the operands, so chunks
  // of them are built apart, each into a structure of its own, and appended to S in chunk order:
  // the same items in the same order as building them all in S one after the other.
  start = Clock::now();
  const std::size_t points = first_pass.size() + second_pass.size() + crossings.size();
  progress::stage("local overlays", points);
  constexpr std::size_t points_per_chunk = 32;
  const std::size_t chunks = parallel::chunk_count(points, points_per_chunk);
  std::vector<std::unique_ptr<SNC_structure>> pictures(chunks);
  std::size_t overlaid = 0;
  parallel::for_each_chunk_merged(
      chunks,
      [&](std::size_t chunk) {
        auto W = std::make_unique<SNC_structure>();
        Local_overlays overlays(*W, bop);
        Crossing_call_back first_call_back(overlays, first, second, false);
        Crossing_call_back second_call_back(overlays, first, second, true);
        const std::size_t end = std::min(points, (chunk + 1) * points_per_chunk);
        for (std::size_t i = chunk * points_per_chunk; i < end; ++i) {
          if (i < first_pass.size()) {
            overlays.vertex_in_other(first_pass[i].vertex, first_pass[i].item, true);
          } else if (i < first_pass.size() + second_pass.size()) {
            const Located_vertex& l = second_pass[i - first_pass.size()];
            overlays.vertex_in_other(l.vertex, l.item, false);
          } else {
            const Crossing& c = crossings[i - first_pass.size() - second_pass.size()];
            (c.inverse_order ? second_call_back : first_call_back)(c.edge, c.item, c.point);
          }
        }
        pictures[chunk] = std::move(W);
      },
      [&](std::size_t chunk) {
        S.append(*pictures[chunk]);
        pictures[chunk].reset();
        const std::size_t end = std::min(points, (chunk + 1) * points_per_chunk);
        while (overlaid < end) progress::advance(overlaid++);
      });
  progress::stage("removing redundant vertices");
  simplify_vertices(S, false);
  r.local_overlays = seconds_since(start);

  // 4. Synthesis.
  start = Clock::now();
  run_synthesis(S, result_locator);
  // Without vertices the result is empty or all of space, as far away from everything: what the
  // operands' outer volumes give.
  if (S.number_of_vertices() == 0 && S.number_of_volumes() > 0 &&
      first.number_of_volumes() > 0 && second.number_of_volumes() > 0)
    S.volumes_begin()->mark = bop(first.volumes_begin()->mark, second.volumes_begin()->mark);
  r.synthesis = seconds_since(start);
  return true;
}

bool binary_operation(const Nef_polyhedron_3& first, const Nef_polyhedron_3& second,
                      const Mark_selection& bop, Nef_polyhedron_3& result, std::string* failure,
                      Binary_operation_report* report) {
  if (first.point_locator() == nullptr || second.point_locator() == nullptr) {
    if (failure != nullptr) *failure = "an operand has no point locator";
    return false;
  }
  Nef_polyhedron_3 r;
  auto* locator = new SNC_point_locator_by_spatial_subdivision;
  r.set_point_locator(locator);
  if (!overlay_complexes(SNC_decorator(r.snc()), locator, first.snc(), *first.point_locator(),
                         second.snc(), *second.point_locator(), bop, failure, report))
    return false;
  result = r;
  return true;
}

namespace {

Nef_polyhedron_3 checked(const Nef_polyhedron_3& a, const Nef_polyhedron_3& b, const Mark_selection& bop) {
  Nef_polyhedron_3 r;
  std::string failure;
  if (!binary_operation(a, b, bop, r, &failure)) {
    report_warning_failure("binary_operation(first, second, bop, result)", __FILE__, __LINE__,
                           failure.c_str());
    return Nef_polyhedron_3(0);
  }
  return r;
}

}  // namespace

Nef_polyhedron_3 Nef_polyhedron_3::intersection(const Nef_polyhedron_3& N) const {
  return checked(*this, N, Mark_selection(AND()));
}
Nef_polyhedron_3 Nef_polyhedron_3::join(const Nef_polyhedron_3& N) const {
  return checked(*this, N, Mark_selection(OR()));
}
Nef_polyhedron_3 Nef_polyhedron_3::difference(const Nef_polyhedron_3& N) const {
  return checked(*this, N, Mark_selection(DIFF()));
}
Nef_polyhedron_3 Nef_polyhedron_3::symmetric_difference(const Nef_polyhedron_3& N) const {
  return checked(*this, N, Mark_selection(XOR()));
}

}  // namespace VORM
