// Overlay of two sphere maps with n edges each: convex cones around the z axis with n corners.
// "crossing": the second cone turned by half a corner, so that every edge crosses two edges of
// the other map (2n crossings); "shared": the same cone twice, so that every arc is covered by
// both maps. One iteration overlays, assigns the marks and reduces the result; the time per edge
// should grow like log n.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "boolean/Reduce_map.h"
#include "snc/SNC_structure.h"
#include "sphere/Sphere_map_overlay.h"
#include "tests/support/Sphere_maps.h"

namespace {

using namespace VORM;

// Corners of a regular n-gon of radius 10^9 at height 10^9, turned by `turn` corners, rounded
// to integers (still convex at this radius for the sizes measured).
std::vector<std::array<long, 3>> corners(int n, double turn) {
  std::vector<std::array<long, 3>> c;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < n; ++k) {
    const double a = 2 * pi * (k + turn) / n;
    c.push_back({std::lround(1e9 * std::cos(a)), std::lround(1e9 * std::sin(a)), 1000000000});
  }
  return c;
}

void run(benchmark::State& state, double turn) {
  const int n = static_cast<int>(state.range(0));
  SNC_structure inputs;
  Vertex_handle a = test_support::cone_map(inputs, corners(n, 0));
  Vertex_handle b = test_support::cone_map(inputs, corners(n, turn));
  std::size_t items = 0;
  for (auto _ : state) {
    SNC_structure S;
    Vertex_handle v = S.new_vertex(Point_3(), false);
    {
      Sphere_map_overlay O(S, v);
      O.overlay_maps(a, b);
      O.assign_marks([](bool x, bool y) { return x != y; });
    }
    items += S.number_of_shalfedges();
    reduce_map(S, v);
    benchmark::DoNotOptimize(S.number_of_sfaces());
  }
  state.counters["edges"] =
      benchmark::Counter(static_cast<double>(items) / 2, benchmark::Counter::kAvgIterations);
  state.SetComplexityN(n);
}

void BM_overlay_crossing_cones(benchmark::State& state) { run(state, 0.5); }
void BM_overlay_shared_cones(benchmark::State& state) { run(state, 0); }

BENCHMARK(BM_overlay_crossing_cones)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_overlay_shared_cones)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
