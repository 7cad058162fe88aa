// Writing (dump) and reading (loadnef3) the nef3 text of complexes of about 1,000, 10,000 and
// 100,000 vertices: grids of disjoint cubes built from their local pictures and synthesised once
// per size. `dump` writes a freshly synthesised complex (a copy, made outside the timing) with the
// sort flag set, as the command does, so the canonical form is built from scratch each time;
// `dump_again` writes a complex that is already canonical. `loadnef3` reads the canonical text
// into a fresh empty polyhedron, checks it and initialises its point locator, as the command
// does. All should grow about linearly with the complex.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "construction/Synthesis.h"
#include "io/Nef3_reader.h"
#include "io/Nef3_writer.h"
#include "snc/Nef_polyhedron_3.h"
#include "tests/support/Closed_surface.h"

namespace {

using namespace VORM;

struct Grid {
  Nef_polyhedron_3 polyhedron{0};  // as synthesised, never written
  std::string text;                // its canonical text
};

// nx × ny × nz cubes of side 2 at spacing 3; 8 vertices each.
Grid& grid(int nx, int ny, int nz) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<Grid>> cache;
  auto& slot = cache[{nx, ny, nz}];
  if (slot) return *slot;
  slot = std::make_unique<Grid>();
  Grid& g = *slot;
  g.polyhedron.reset_to_empty();
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k)
        test_support::add_closed_surface(
            g.polyhedron.snc(), test_support::box_surface({3L * i, 3L * j, 3L * k},
                                                          {3L * i + 2, 3L * j + 2, 3L * k + 2}));
  run_synthesis(g.polyhedron.snc(), g.polyhedron.point_locator());
  SNC_structure copy(g.polyhedron.snc());
  std::ostringstream out;
  write_nef3(out, copy, true);
  g.text = out.str();
  return g;
}

void set_counters(benchmark::State& state, const Grid& g) {
  state.counters["vertices"] = double(g.polyhedron.number_of_vertices());
  state.counters["bytes"] = double(g.text.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(g.text.size()));
}

void BM_dump(benchmark::State& state) {
  Grid& g = grid(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  std::ostringstream out;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<SNC_structure>(g.polyhedron.snc());
    out.str(std::string());
    state.ResumeTiming();
    write_nef3(out, *copy, true);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  set_counters(state, g);
}

void BM_dump_again(benchmark::State& state) {
  Grid& g = grid(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  SNC_structure copy(g.polyhedron.snc());
  std::ostringstream out;
  write_nef3(out, copy, true);
  for (auto _ : state) {
    out.str(std::string());
    write_nef3(out, copy, true);
    benchmark::DoNotOptimize(out);
  }
  set_counters(state, g);
}

void BM_loadnef3(benchmark::State& state) {
  Grid& g = grid(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  for (auto _ : state) {
    Nef_polyhedron_3 p(0);
    std::istringstream in(g.text);
    const bool ok = read_nef3(in, p);
    if (!ok) state.SkipWithError("the canonical text was refused");
    benchmark::DoNotOptimize(p);
  }
  set_counters(state, g);
}

}  // namespace

BENCHMARK(BM_dump)->Args({5, 5, 5})->Args({5, 10, 25})->Args({5, 50, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dump_again)->Args({5, 5, 5})->Args({5, 10, 25})->Args({5, 50, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_loadnef3)->Args({5, 5, 5})->Args({5, 10, 25})->Args({5, 50, 50})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
