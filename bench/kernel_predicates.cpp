// Cost of the hot kernel predicates on random homogeneous coordinates of 30 and 200 bits.
// Arguments: bits of every coordinate, and whether the weights are random (1) or all 1 (0).
// Inputs are generated once per run and cycled through, so the loop measures the predicate only.
// The *_exact variants evaluate without the machine-integer and double filters, for comparison.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <vector>

#include "kernel/Exact_sign.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"

namespace {

using namespace VORM;

constexpr int input_count = 1024;

// points[i] and planes[i] are drawn independently. Both lists hold input_count + 3 entries, so a
// loop index below input_count may look up to three places ahead.
struct Inputs {
  std::vector<Point_3> points;
  std::vector<Plane_3> planes;
};

// The magnitude is uniform in 0 to 2^bits - 1. With positive set it is shifted by one to 1 to
// 2^bits, so it is never zero; otherwise a random bit picks the sign.
Gmpz random_integer(gmp_randstate_t state, unsigned bits, bool positive) {
  mpz_t z;
  mpz_init(z);
  mpz_urandomb(z, state, bits);
  if (positive)
    mpz_add_ui(z, z, 1);
  else if (gmp_urandomb_ui(state, 1))
    mpz_neg(z, z);
  Gmpz g(z);
  mpz_clear(z);
  return g;
}

// The reference points into a vector that may move its entries when a new key is added, so fetch
// it afresh in each benchmark.
const Inputs& inputs(unsigned bits, bool weighted) {
  static std::vector<std::pair<std::pair<unsigned, bool>, Inputs>> cache;
  for (auto& entry : cache)
    if (entry.first == std::make_pair(bits, weighted)) return entry.second;
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  // The seed is fixed per key: the pairs registered below give 60, 61, 400 and 401.
  gmp_randseed_ui(state, bits * 2 + weighted);
  Inputs in;
  // At i = 1023 the orientation loops read points[1023] to points[1026], the last entry.
  for (int i = 0; i < input_count + 3; ++i) {
    Gmpz x = random_integer(state, bits, false), y = random_integer(state, bits, false),
         z = random_integer(state, bits, false);
    // A weight of at least 1 keeps the point finite and leaves determinant and dot product signs
    // unaffected by scaling.
    Gmpz w = weighted ? random_integer(state, bits, true) : Gmpz(1);
    in.points.emplace_back(x, y, z, w);
    in.planes.emplace_back(random_integer(state, bits, false), random_integer(state, bits, false),
                           random_integer(state, bits, false), random_integer(state, bits, false));
  }
  gmp_randclear(state);
  cache.emplace_back(std::make_pair(bits, weighted), std::move(in));
  return cache.back().second;
}

void args(benchmark::internal::Benchmark* b) {
  for (int bits : {30, 200})
    for (int weighted : {0, 1}) b->Args({bits, weighted});
}

void BM_orientation(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0), state.range(1) != 0);
  int i = 0;
  for (auto _ : state) {
    const Point_3* p = &in.points[i];
    benchmark::DoNotOptimize(orientation(p[0], p[1], p[2], p[3]));
    if (++i == input_count) i = 0;
  }
}
BENCHMARK(BM_orientation)->Apply(args);

void BM_orientation_exact(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0), state.range(1) != 0);
  int i = 0;
  for (auto _ : state) {
    const Point_3* p = &in.points[i];
    // Rows 1 and 2 are swapped to turn the sign: for the origin and the unit points on x, y and z,
    // with weights last, the order 0, 1, 2, 3 gives -1 and this order +1.
    const Point_3* rows[4] = {&p[0], &p[2], &p[1], &p[3]};
    // Filled row by row inside the timed loop, so the reported time includes gathering the 16
    // references.
    Mpz_ref m[16];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m[4 * r + c] = rows[r]->homogeneous(c);
    benchmark::DoNotOptimize(sign_of_det4_exact(m));
    if (++i == input_count) i = 0;
  }
}
BENCHMARK(BM_orientation_exact)->Apply(args);

void BM_compare_lexicographically(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0), state.range(1) != 0);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare_lexicographically(in.points[i], in.points[i + 1]));
    if (++i == input_count) i = 0;
  }
}
BENCHMARK(BM_compare_lexicographically)->Apply(args);

void BM_oriented_side(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0), state.range(1) != 0);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(oriented_side(in.planes[i], in.points[i + 1]));
    if (++i == input_count) i = 0;
  }
}
BENCHMARK(BM_oriented_side)->Apply(args);

void BM_oriented_side_exact(benchmark::State& state) {
  const Inputs& in = inputs(state.range(0), state.range(1) != 0);
  int i = 0;
  for (auto _ : state) {
    const Plane_3& h = in.planes[i];
    // The same plane and point pairing as BM_oriented_side, so the two times compare like with
    // like.
    const Point_3& q = in.points[i + 1];
    const Mpz_ref a[4] = {h.a(), h.b(), h.c(), h.d()};
    const Mpz_ref x[4] = {q.hx(), q.hy(), q.hz(), q.hw()};
    benchmark::DoNotOptimize(sign_of_dot4_exact(a, x));
    if (++i == input_count) i = 0;
  }
}
BENCHMARK(BM_oriented_side_exact)->Apply(args);

}  // namespace

BENCHMARK_MAIN();
