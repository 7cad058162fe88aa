// The binary operations on two overlapping closed geodesic spheres of 20·4^k triangles each
// (k = 3..6: 1,280 to 81,920), integer coordinates below 10^6 in magnitude, in general position
// to each other. Per operation and size: the time of each stage (vertex passes, crossings, local
// overlays, synthesis) as counters in seconds, the result's size, the cost of the validity check
// the commands run on every result, and the process's peak resident memory so far (kB; the sizes
// run from small to large, so it is the peak of the largest run up to this one).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <map>

#include "boolean/Binary_operation.h"
#include "snc/Nef_polyhedron_3.h"
#include "tests/support/Mesh_solids.h"

namespace {

using namespace VORM;

struct Operands {
  Nef_polyhedron_3 a, b;
};

const Operands& spheres(int k) {
  static std::map<int, Operands> made;
  auto it = made.find(k);
  if (it == made.end()) {
    Operands o{test_support::solid_of_surface(test_support::geodesic_sphere(k, 900000, {0, 0, 0})),
               test_support::solid_of_surface(test_support::geodesic_sphere(k, 800000, {310007, 220003, 130001}))};
    it = made.emplace(k, o).first;
  }
  return it->second;
}

Mark_selection selection(int op) {
  switch (op) {
    case 0: return Mark_selection(AND());
    case 1: return Mark_selection(OR());
    case 2: return Mark_selection(DIFF());
    default: return Mark_selection(XOR());
  }
}

void BM_binary_operation(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const Operands& o = spheres(k);
  Binary_operation_report sum;
  double validity = 0;
  Nef_polyhedron_3 result;
  for (auto _ : state) {
    Binary_operation_report r;
    if (!binary_operation(o.a, o.b, selection(static_cast<int>(state.range(1))), result, nullptr, &r)) {
      state.SkipWithError("operation failed");
      return;
    }
    sum.vertex_passes += r.vertex_passes;
    sum.crossings += r.crossings;
    sum.local_overlays += r.local_overlays;
    sum.synthesis += r.synthesis;
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!result.is_valid()) state.SkipWithError("invalid result");
    validity += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["triangles"] = static_cast<double>(o.a.number_of_facets());
  state.counters["vertex_passes_s"] = sum.vertex_passes / n;
  state.counters["crossings_s"] = sum.crossings / n;
  state.counters["local_overlays_s"] = sum.local_overlays / n;
  state.counters["synthesis_s"] = sum.synthesis / n;
  state.counters["valid_check_s"] = validity / n;
  state.counters["result_vertices"] = static_cast<double>(result.number_of_vertices());
  state.counters["result_facets"] = static_cast<double>(result.number_of_facets());
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kB"] = static_cast<double>(usage.ru_maxrss);
}

void sizes_and_operations(benchmark::internal::Benchmark* b) {
  for (int k = 3; k <= 6; ++k)
    for (int op = 0; op < 4; ++op) b->Args({k, op});
}

BENCHMARK(BM_binary_operation)->Apply(sizes_and_operations)->ArgNames({"k", "op"})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
