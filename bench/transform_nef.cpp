// Cost of transforming a polyhedron of about 100,000 vertices (12,500 disjoint boxes on a grid).
//
// Translations and uniform scalings keep the point locator's tree and transform it in place
// (a positive scaling also skips the sphere maps); rotations and mirrors transform the sphere
// maps and rebuild the tree. Every iteration transforms a fresh private copy of the same complex;
// making the copy is not timed. The counter tree_kept is 1 when the transformation kept the tree.

#include <benchmark/benchmark.h>

#include <optional>

#include "construction/Synthesis.h"
#include "kernel/Aff_transformation_3.h"
#include "point_location/SNC_point_locator_by_spatial_subdivision.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_transform.h"
#include "tests/support/Closed_surface.h"

namespace {

using namespace VORM;

constexpr long boxes_per_side_xy = 25;  // 25 · 25 · 20 boxes, 8 vertices each
constexpr long boxes_per_side_z = 20;

const Nef_polyhedron_3& grid_of_boxes() {
  static const Nef_polyhedron_3 grid = [] {
    Nef_polyhedron_3 p;
    p.reset_to_empty();
    for (long i = 0; i < boxes_per_side_xy; ++i)
      for (long j = 0; j < boxes_per_side_xy; ++j)
        for (long k = 0; k < boxes_per_side_z; ++k)
          test_support::add_closed_surface(
              p.snc(), test_support::box_surface({3 * i, 3 * j, 3 * k},
                                                 {3 * i + 2, 3 * j + 1, 3 * k + 2}));
    run_synthesis(p.snc(), p.point_locator());
    return p;
  }();
  return grid;
}

const Subdivision_tree* tree_of(const Nef_polyhedron_3& p) {
  const auto* l = dynamic_cast<const SNC_point_locator_by_spatial_subdivision*>(p.point_locator());
  return l != nullptr ? l->tree() : nullptr;
}

void run(benchmark::State& state, const Aff_transformation_3& t) {
  const Nef_polyhedron_3& grid = grid_of_boxes();
  bool kept = true;
  std::optional<Nef_polyhedron_3> p;
  for (auto _ : state) {
    state.PauseTiming();
    p.emplace(grid);
    p->clone_representation();
    const Subdivision_tree* before = tree_of(*p);
    state.ResumeTiming();
    transform(*p, t);
    benchmark::DoNotOptimize(p->snc().vertices_begin()->point);
    state.PauseTiming();
    kept = kept && tree_of(*p) == before;
    p.reset();  // destroying the copy is not timed either
    state.ResumeTiming();
  }
  state.counters["vertices"] = static_cast<double>(grid.number_of_vertices());
  state.counters["tree_kept"] = kept ? 1 : 0;
}

Gmpz Z(long v) { return Gmpz(v); }

void BM_translate(benchmark::State& state) {
  run(state, Aff_transformation_3(Vector_3(Z(1), Z(-2), Z(3), Z(1))));
}
void BM_translate_fractional(benchmark::State& state) {
  run(state, Aff_transformation_3(Vector_3(Z(1), Z(-2), Z(3), Z(2))));
}
void BM_scale_2(benchmark::State& state) { run(state, Aff_transformation_3(Z(2), Z(1))); }
void BM_scale_minus_1(benchmark::State& state) { run(state, Aff_transformation_3(Z(-1), Z(1))); }
void BM_rotz_90(benchmark::State& state) {
  run(state, Aff_transformation_3(Z(0), Z(-1), Z(0), Z(1), Z(0), Z(0), Z(0), Z(0), Z(1), Z(1)));
}
void BM_rotz_30(benchmark::State& state) {
  run(state, Aff_transformation_3(Z(564719), Z(-326040), Z(0), Z(326040), Z(564719), Z(0), Z(0),
                                  Z(0), Z(652081), Z(652081)));
}

BENCHMARK(BM_translate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_translate_fractional)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scale_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scale_minus_1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rotz_90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rotz_30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
