// Cost of loadoff and saveoff on closed triangulated spheres of about 1,000, 10,000 and 100,000
// triangles.
//
// The spheres are octahedra whose faces are cut into m² triangles (8 m² in all, m = 11, 35, 112),
// with every lattice point projected onto the sphere of radius 400,000 and rounded to integers:
// every facet is a triangle (planar), no two vertices coincide, every coordinate is written
// exactly by saveoff.
//
//   BM_loadoff         the command, file to pushed polyhedron;
//   BM_saveoff         the command, top to file;
//   BM_loadoff_stages  (and BM_loadoff_stages_file on the file named by POLYSTACK_BENCH_OFF, a
//                      plain triangulated OFF file such as a generated icosphere)
//                      the same work stage by stage, each stage's time as a counter (ms per
//                      iteration): read (OFF text to surface, including the builder), build (the
//                      builder alone, from the parsed lists), planes, checks, sphere_maps, the
//                      four synthesis steps (volumes includes the first locator initialisation),
//                      complex_checks (crossings, sides), simplify, locator (one more initialisation on the final complex),
//                      validity (the last check of loadoff), and the memory: surface_MB (heap
//                      taken by the surface), sphere_maps_MB (by the local pictures), heap_MB
//                      (by the surface and the finished complex with its locator) and
//                      peak_rss_MB (the process's peak so far).
//
//   BM_loadoff_stages_fractional  the same stages for the same spheres written with fractional
//                      coordinates: the unit sphere, every coordinate the shortest decimal of its
//                      double (0.7071067811865476 and the like), read exactly.
//
// Per-triangle times that stay level from one size to the next mean linear growth; n log n
// growth adds about a fifth per tenfold step.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boolean/Simplify.h"
#include "construction/Nef_from_surface.h"
#include "construction/Build_volumes.h"
#include "construction/Synthesis.h"
#include "point_location/SNC_point_locator.h"
#include "snc/Nef_polyhedron_3.h"
#include "snc/SNC_validity.h"
#include "surface/Polyhedron_3.h"
#include "surface/Polyhedron_incremental_builder_3.h"
#include "surface/Polyhedron_scan_OFF.h"
#include "tool/Command_interpreter.h"

namespace {

using namespace VORM;

constexpr double radius = 400000.0;

struct Sphere {
  std::vector<std::array<long, 3>> points;
  std::vector<std::array<double, 3>> unit_points;  // the same points on the unit sphere
  std::vector<std::array<int, 3>> triangles;
  std::string off;   // the OFF text
  std::string path;  // the same text in a file
};

Sphere make_sphere(int m, bool fractional) {
  Sphere s;
  std::map<std::array<long, 3>, int> index;  // lattice point |x| + |y| + |z| = m -> vertex
  auto vertex = [&](const std::array<long, 3>& p) {
    auto [it, fresh] = index.emplace(p, static_cast<int>(s.points.size()));
    if (fresh) {
      const double len = std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]);
      s.points.push_back({std::lround(radius * p[0] / len), std::lround(radius * p[1] / len),
                          std::lround(radius * p[2] / len)});
      s.unit_points.push_back({double(p[0]) / len, double(p[1]) / len, double(p[2]) / len});
    }
    return it->second;
  };
  for (int sx : {1, -1})
    for (int sy : {1, -1})
      for (int sz : {1, -1}) {
        // Corners sx·e_x, sy·e_y, sz·e_z; counter-clockwise seen from outside when sx·sy·sz > 0.
        const bool flip = sx * sy * sz < 0;
        auto lattice = [&](int i, int j) {
          return std::array<long, 3>{long(sx) * (m - i - j), long(sy) * i, long(sz) * j};
        };
        auto add = [&](int a, int b, int c) {
          if (flip) std::swap(b, c);
          s.triangles.push_back({a, b, c});
        };
        for (int i = 0; i < m; ++i)
          for (int j = 0; i + j < m; ++j) {
            add(vertex(lattice(i, j)), vertex(lattice(i + 1, j)), vertex(lattice(i, j + 1)));
            if (i + j + 2 <= m)
              add(vertex(lattice(i + 1, j)), vertex(lattice(i + 1, j + 1)), vertex(lattice(i, j + 1)));
          }
      }
  std::ostringstream out;
  out << "OFF\n" << s.points.size() << ' ' << s.triangles.size() << " 0\n";
  if (fractional) {
    for (const auto& p : s.unit_points) {
      for (int i = 0; i < 3; ++i) {
        char text[32];
        *std::to_chars(text, text + sizeof text - 1, p[i]).ptr = '\0';
        out << text << (i < 2 ? ' ' : '\n');
      }
    }
  } else {
    for (const auto& p : s.points) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
  }
  for (const auto& t : s.triangles) out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
  s.off = out.str();
  s.path = "/tmp/polystack_bench_sphere_" + std::to_string(m) + (fractional ? "_fractional_" : "_") +
           std::to_string(getpid()) + ".off";
  std::ofstream(s.path) << s.off;
  return s;
}

// The spheres of this run; their files go when the program ends.
struct Sphere_cache : std::map<std::pair<int, bool>, Sphere> {
  ~Sphere_cache() {
    for (auto& [m, s] : *this) std::remove(s.path.c_str());
  }
};

const Sphere& sphere(int m, bool fractional = false) {
  static Sphere_cache cache;
  auto it = cache.find({m, fractional});
  if (it == cache.end()) it = cache.emplace(std::make_pair(m, fractional), make_sphere(m, fractional)).first;
  return it->second;
}

int run_words(Command_interpreter& interpreter, std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return interpreter.run(static_cast<int>(argv.size()), argv.data());
}

void BM_loadoff(benchmark::State& state) {
  const Sphere& s = sphere(static_cast<int>(state.range(0)));
  std::ostringstream out, err;
  for (auto _ : state) {
    Command_interpreter interpreter(out, err);
    if (run_words(interpreter, {"loadoff", s.path}) != 0) state.SkipWithError("loadoff failed");
    benchmark::DoNotOptimize(interpreter.stack().top().number_of_vertices());
  }
  state.counters["triangles"] = static_cast<double>(s.triangles.size());
  state.counters["us_per_triangle"] = benchmark::Counter(
      static_cast<double>(s.triangles.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

void BM_saveoff(benchmark::State& state) {
  const Sphere& s = sphere(static_cast<int>(state.range(0)));
  std::ostringstream out, err;
  Command_interpreter interpreter(out, err);
  if (run_words(interpreter, {"loadoff", s.path}) != 0) state.SkipWithError("loadoff failed");
  const std::string target = s.path + ".saved.off";
  for (auto _ : state) {
    if (run_words(interpreter, {"saveoff", target}) != 0) state.SkipWithError("saveoff failed");
  }
  std::remove(target.c_str());
  state.counters["triangles"] = static_cast<double>(s.triangles.size());
  state.counters["us_per_triangle"] = benchmark::Counter(
      static_cast<double>(s.triangles.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point& t) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}

void loadoff_stages(benchmark::State& state, const Sphere& s) {
  const char* stages[] = {"read",        "build",        "planes",      "checks",
                          "sphere_maps", "pair_edges",   "facet_cycles", "facets",
                          "volumes",     "complex_checks", "simplify",   "locator",
                          "validity"};
  std::map<std::string, double> total;
  double heap_mb = 0, surface_mb = 0, local_mb = 0;
  std::ostringstream err;
  for (auto _ : state) {
    const double heap_before = static_cast<double>(mallinfo2().uordblks);
    Clock::time_point t = Clock::now();
    Polyhedron_3 P;
    {
      std::ifstream in(s.path);
      in >> P;
      if (in.fail()) state.SkipWithError("read failed");
    }
    total["read"] += ms_since(t);
    surface_mb = (static_cast<double>(mallinfo2().uordblks) - heap_before) / (1024.0 * 1024.0);
    {
      // The builder alone, timed without making the points.
      std::vector<Point_3> points;
      points.reserve(s.points.size());
      for (const auto& p : s.points) points.emplace_back(Gmpz(p[0]), Gmpz(p[1]), Gmpz(p[2]));
      Polyhedron_3 Q;
      t = Clock::now();
      Polyhedron_incremental_builder_3 B(Q.hds());
      B.start_surface(s.points.size(), s.triangles.size());
      for (const Point_3& p : points) B.add_vertex(p);
      for (const auto& tri : s.triangles) {
        B.begin_facet();
        for (int i : tri) B.add_vertex_to_facet(static_cast<std::size_t>(i));
        B.close_facet();
      }
      total["build"] += ms_since(t);
    }
    t = Clock::now();
    Nef_polyhedron_3 N;
    N.reset_to_empty();
    compute_facet_planes(P, err);
    total["planes"] += ms_since(t);
    const Surface_check check = check_surface(P);
    if (!check.ok()) state.SkipWithError("surface refused");
    total["checks"] += ms_since(t);
    SNC_structure& S = N.snc();
    build_surface_sphere_maps(S, P, err);
    total["sphere_maps"] += ms_since(t);
    local_mb = (static_cast<double>(mallinfo2().uordblks) - heap_before) / (1024.0 * 1024.0) -
               surface_mb;
    pair_svertices(S);
    total["pair_edges"] += ms_since(t);
    link_facet_cycles(S);
    total["facet_cycles"] += ms_since(t);
    build_facets(S, Entry_order::list_order);
    total["facets"] += ms_since(t);
    build_volumes(S, N.point_locator(), Entry_order::list_order);
    total["volumes"] += ms_since(t);
    if (!check_synthesised_surface(S, *N.point_locator()).ok()) state.SkipWithError("refused");
    total["complex_checks"] += ms_since(t);
    if (simplify(S, Entry_order::list_order)) {
      SNC_point_locator* pl = N.point_locator()->clone();
      pl->initialize(&S);
      N.set_point_locator(pl);
    }
    total["simplify"] += ms_since(t);
    N.point_locator()->initialize(&S);
    total["locator"] += ms_since(t);
    {
      std::ostream quiet(nullptr);
      if (!is_valid_structure(S, false, 0, quiet)) state.SkipWithError("not valid");
    }
    total["validity"] += ms_since(t);
    heap_mb = (static_cast<double>(mallinfo2().uordblks) - heap_before) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(N.number_of_vertices());
  }
  for (const char* stage : stages)
    state.counters[stage] = benchmark::Counter(total[stage], benchmark::Counter::kAvgIterations);
  state.counters["triangles"] = static_cast<double>(s.triangles.size());
  state.counters["heap_MB"] = heap_mb;
  state.counters["surface_MB"] = surface_mb;
  state.counters["sphere_maps_MB"] = local_mb;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_loadoff_stages(benchmark::State& state) { loadoff_stages(state, sphere(static_cast<int>(state.range(0)))); }

void BM_loadoff_stages_fractional(benchmark::State& state) {
  loadoff_stages(state, sphere(static_cast<int>(state.range(0)), true));
}


// A plain triangulated OFF file (counts, x y z lines, "3 i j k" lines), for the stage table of
// other inputs: POLYSTACK_BENCH_OFF=path adds BM_loadoff_stages_file.
Sphere read_triangle_file(const std::string& path) {
  Sphere s;
  s.path = path;
  std::ifstream in(path);
  std::string magic;
  std::size_t nv = 0, nf = 0, ne = 0;
  in >> magic >> nv >> nf >> ne;
  s.points.resize(nv);
  for (auto& p : s.points) in >> p[0] >> p[1] >> p[2];
  s.triangles.resize(nf);
  for (auto& t : s.triangles) {
    int n = 0;
    in >> n >> t[0] >> t[1] >> t[2];
  }
  return s;
}

void BM_loadoff_stages_file(benchmark::State& state, const std::string& path) {
  static const Sphere s = read_triangle_file(path);
  loadoff_stages(state, s);
}

const bool file_registered = [] {
  if (const char* path = std::getenv("POLYSTACK_BENCH_OFF"))
    benchmark::RegisterBenchmark("BM_loadoff_stages_file", BM_loadoff_stages_file, std::string(path))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

BENCHMARK(BM_loadoff)->Arg(11)->Arg(35)->Arg(112)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saveoff)->Arg(11)->Arg(35)->Arg(112)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_loadoff_stages)->Arg(11)->Arg(35)->Arg(112)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_loadoff_stages_fractional)->Arg(11)->Arg(35)->Arg(112)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
