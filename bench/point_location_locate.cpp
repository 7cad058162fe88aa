// Point location in complexes of about 1,000, 10,000 and 100,000 vertices: grids of disjoint
// cubes built from their local pictures and synthesised once per size (and, with
// POLYSTACK_BENCH_OFF=path, the locator build of that file's solid). One iteration locates the
// same 10,000 random points with rational coordinates spread over the grid's bounding box; the
// time per query should grow far slower than the complex.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_structure.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_scan_OFF.h"
#include "tests/support/Closed_surface.h"

namespace {

using namespace VORM;

struct Grid_complex {
  SNC_structure snc;
  SNC_point_locator_by_spatial_subdivision locator;
  std::vector<Point_3> queries;
};

// nx × ny × nz cubes of side 2 at spacing 3; 8 vertices each.
Grid_complex& grid(int nx, int ny, int nz) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<Grid_complex>> cache;
  auto& slot = cache[{nx, ny, nz}];
  if (slot) return *slot;
  slot = std::make_unique<Grid_complex>();
  Grid_complex& g = *slot;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k)
        test_support::add_closed_surface(
            g.snc, test_support::box_surface({3L * i, 3L * j, 3L * k},
                                             {3L * i + 2, 3L * j + 2, 3L * k + 2}));
  run_synthesis(g.snc, &g.locator);
  std::mt19937 rng(2024);
  const long w = 7;
  std::uniform_int_distribution<long> x(-w, (3L * nx) * w), y(-w, (3L * ny) * w),
      z(-w, (3L * nz) * w);
  for (int q = 0; q < 10000; ++q)
    g.queries.push_back(Point_3(Gmpz(x(rng)), Gmpz(y(rng)), Gmpz(z(rng)), Gmpz(w)));
  return g;
}

void BM_locate_10000_points(benchmark::State& state) {
  Grid_complex& g = grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  std::size_t answered = 0;
  for (auto _ : state) {
    for (const Point_3& p : g.queries) {
      Object_handle o = g.locator.locate(p);
      answered += o.empty() ? 0 : 1;
      benchmark::DoNotOptimize(o);
    }
  }
  if (answered != static_cast<std::size_t>(state.iterations()) * g.queries.size())
    state.SkipWithError("a query found no item");
  state.counters["vertices"] = static_cast<double>(g.snc.number_of_vertices());
  state.counters["tree_nodes"] = static_cast<double>(g.locator.tree()->number_of_nodes());
  state.counters["per_query"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(g.queries.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_initialize(benchmark::State& state) {
  Grid_complex& g = grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  for (auto _ : state) {
    SNC_point_locator_by_spatial_subdivision fresh;
    fresh.initialize(&g.snc);
    benchmark::DoNotOptimize(fresh.tree());
  }
  state.counters["vertices"] = static_cast<double>(g.snc.number_of_vertices());
}

// The locator of the solid bounded by the surface in the OFF file named by POLYSTACK_BENCH_OFF,
// built again per iteration.
void BM_initialize_file(benchmark::State& state, const std::string& path) {
  static const std::unique_ptr<Nef_polyhedron_3> N = [&] {
    Polyhedron_3 P;
    std::ifstream in(path);
    in >> P;
    return std::make_unique<Nef_polyhedron_3>(P);
  }();
  if (N->number_of_vertices() == 0) state.SkipWithError("no solid read");
  for (auto _ : state) {
    SNC_point_locator_by_spatial_subdivision fresh;
    fresh.initialize(&N->snc());
    benchmark::DoNotOptimize(fresh.tree());
  }
  state.counters["vertices"] = static_cast<double>(N->number_of_vertices());
}

const bool file_registered = [] {
  if (const char* path = std::getenv("POLYSTACK_BENCH_OFF"))
    benchmark::RegisterBenchmark("BM_initialize_file", BM_initialize_file, std::string(path))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

// 125, 1,200 and 12,500 cubes: 1,000, 9,600 and 100,000 vertices.
BENCHMARK(BM_locate_10000_points)
    ->Args({5, 5, 5})
    ->Args({10, 10, 12})
    ->Args({20, 25, 25})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_initialize)
    ->Args({5, 5, 5})
    ->Args({10, 10, 12})
    ->Args({20, 25, 25})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
