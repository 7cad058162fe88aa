// Step 1 of the synthesis: pair the svertices into edges.
//
// Every svertex lies on the line through its vertex in its own direction. Svertices are grouped
// by that line, keyed by its reduced Pluecker coordinates (exact, so the two halves of an edge and
// every other svertex on the same line meet in one run of a vector sorted once), sorted along the
// line, and paired off two by two. Keys that fit are computed and compared in machine integers.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "construction/Synthesis.h"
#include "kernel/Gmpz.h"
#include "kernel/Parallel.h"
#include "kernel/Point_3.h"
#include "kernel/Small_integer.h"
#include "kernel/Vector_3.h"

namespace VORM {
namespace {

// Pluecker coordinates of a line, reduced so that the first non-zero one is positive and the six
// are coprime. Both orientations of a line give the same key.
using Line_key = std::array<Gmpz, 6>;

struct Line_key_less {
  bool operator()(const Line_key& a, const Line_key& b) const {
    for (int i = 0; i < 6; ++i) {
      int c = compare(a[i], b[i]);
      if (c != 0) return c < 0;
    }
    return false;
  }
};

// One svertex on its line. `inverted` is +1 when the reduction flipped the sign of the line's
// coordinates (the svertex points against the line's canonical orientation), -1 otherwise.
struct Edge_end_key {
  const Point_3* point;  // the svertex's vertex point
  int inverted;
  SVertex_handle sv;
};

// The key of the line through p and q, and whether its sign was flipped.
Line_key line_key(const Point_3& p, const Point_3& q, int& inverted) {
  Line_key c = {p.hx() * q.hy() - p.hy() * q.hx(), p.hx() * q.hz() - p.hz() * q.hx(),
                p.hy() * q.hz() - p.hz() * q.hy(), p.hx() * q.hw() - p.hw() * q.hx(),
                p.hy() * q.hw() - p.hw() * q.hy(), p.hz() * q.hw() - p.hw() * q.hz()};
  int first = 0;
  while (first < 6 && c[first].is_zero()) ++first;
  inverted = -1;
  if (first == 6) return c;
  if (c[first].sign() < 0) {
    for (int i = first; i < 6; ++i) c[i] = -c[i];
    inverted = 1;
  }
  Gmpz g = abs(c[first]);
  for (int i = first + 1; i < 6 && g != 1; ++i)
    if (!c[i].is_zero()) g = gcd(g, c[i]);
  if (g != 1)
    for (int i = first; i < 6; ++i)
      if (!c[i].is_zero()) c[i] = c[i] / g;
  return c;
}

// Order along one line, against its canonical orientation; at a common point the svertex that
// points along the canonical orientation (back towards the previous point) comes first.
bool comes_before(const Edge_end_key& k1, const Edge_end_key& k2) {
  if (k1.sv->source == k2.sv->source || *k1.point == *k2.point) return k1.inverted < k2.inverted;
  Vector_3 d = k1.sv->point.to_vector();
  if (k1.inverted < 0) d = -d;
  return same_direction(*k2.point - *k1.point, d);
}

// The line key of one svertex: six 48-bit integers when every coordinate of the reduced key
// fits (the common case), else an index into the exact keys. Which of the two a line gets depends
// only on its reduced key, so equal lines always meet. The svertex is found from its list
// position, and the position shares a word with the sign of the reduction, so that an entry takes
// 44 bytes: the sort moves it and its scratch holds a copy of half of the entries.
struct Line_entry {
  // Coordinate i plus 2^47, as (high[i] << 32) + low[i]: unsigned order is the coordinates' order.
  std::uint32_t low[6];
  std::uint16_t high[6];
  std::uint32_t big;  // index of the exact key, or no_big
  std::uint32_t ranked;  // the list position times two, plus one when the reduction flipped the sign

  std::uint32_t position() const { return ranked >> 1; }
  int inverted() const { return (ranked & 1u) != 0 ? 1 : -1; }
  void set_inverted(int inverted) { ranked = (ranked & ~1u) | (inverted > 0 ? 1u : 0u); }
  std::uint64_t coordinate(int i) const { return (std::uint64_t(high[i]) << 32) | low[i]; }
  // Stores the key when every coordinate lies in [-2^47, 2^47).
  bool pack(const std::array<std::int64_t, 6>& key) {
    constexpr std::int64_t half = std::int64_t(1) << 47;
    for (std::int64_t v : key)
      if (v < -half || v >= half) return false;
    for (int i = 0; i < 6; ++i) {
      const auto u = static_cast<std::uint64_t>(key[i] + half);
      low[i] = static_cast<std::uint32_t>(u);
      high[i] = static_cast<std::uint16_t>(u >> 32);
    }
    return true;
  }
  void clear_key() {
    for (int i = 0; i < 6; ++i) low[i] = high[i] = 0;
  }
};
static_assert(sizeof(Line_entry) == 44);
constexpr std::uint32_t no_big = ~std::uint32_t(0);

// The reduced key in machine integers when p has weight 1, the direction d of the svertex has
// weight 1, and every coordinate is below 2^62: the Pluecker coordinates of p and p + d are then
// (px·dy - py·dx, px·dz - pz·dx, py·dz - pz·dy, -dx, -dy, -dz), reduced as line_key does.
bool small_line_key(const Point_3& p, const Point_3& d, std::array<std::int64_t, 6>& key, int& inverted) {
  std::int64_t v[8];
  const Gmpz* from[8] = {&p.hx(), &p.hy(), &p.hz(), &p.hw(), &d.hx(), &d.hy(), &d.hz(), &d.hw()};
  for (int i = 0; i < 8; ++i)
    if (!small_value(*from[i], v[i]) || !is_product_safe(v[i])) return false;
  if (v[3] != 1 || v[7] != 1) return false;
  const Int128 px = v[0], py = v[1], pz = v[2], dx = v[4], dy = v[5], dz = v[6];
  Int128 c[6] = {px * dy - py * dx, px * dz - pz * dx, py * dz - pz * dy, -dx, -dy, -dz};
  int first = 0;
  while (first < 6 && c[first] == 0) ++first;
  inverted = -1;
  if (first < 6) {
    if (c[first] < 0) {
      for (int i = first; i < 6; ++i) c[i] = -c[i];
      inverted = 1;
    }
    Int128 g = 0;
    // The direction's coordinates come last and are the smallest: starting there, g mostly
    // reaches 1 early and the rest is skipped.
    for (int i = 5; i >= first && g != 1; --i) g = gcd128(g, c[i]);
    if (g != 1)
      for (int i = first; i < 6; ++i) c[i] /= g;
  }
  for (int i = 0; i < 6; ++i) {
    if (!fits_int64(c[i])) return false;
    key[i] = static_cast<std::int64_t>(c[i]);
  }
  return true;
}

// A reduced exact key as machine integers, when all six fit.
bool small_key_of(const Line_key& key, std::array<std::int64_t, 6>& small) {
  for (int i = 0; i < 6; ++i)
    if (!small_value(key[i], small[i])) return false;
  return true;
}

}  // namespace

namespace {

// Svertices per chunk of the key computation and of the sort; line groups per chunk of the
// pairing.
constexpr std::size_t svertices_per_chunk = 8192;
constexpr std::size_t groups_per_chunk = 256;

}  // namespace

void pair_svertices(SNC_structure& snc, std::size_t threads) {
  if (threads == 0) threads = parallel::thread_count();
  // Every svertex with its line's key, sorted by key (machine keys before exact ones) and, within
  // a line, in list order; the lines are then paired off one run at a time. Keys are computed in
  // chunks of the list, exact keys numbered in list order; the sort's order is total (positions
  // differ), so sorting in chunks gives the vector one sort gives; every line group pairs only
  // its own svertices, so groups are paired in chunks.
  const std::vector<SVertex_handle> svertices =
      parallel::listed<SVertex_handle>(snc.svertices(), snc.number_of_svertices());
  const std::size_t n = svertices.size();
  // Positions are ranked in 31 bits; a complex with that many svertices would not fit in memory.
  if (n > (std::size_t(1) << 31)) throw std::length_error("too many svertices to pair");
  // Left uninitialised: the chunks that compute the keys are the first to touch the pages.
  const std::unique_ptr<Line_entry[]> entries = std::make_unique_for_overwrite<Line_entry[]>(n);
  const std::size_t key_chunks = parallel::chunk_count(n, svertices_per_chunk);
  std::vector<std::vector<Line_key>> chunk_big_keys(key_chunks);
  parallel::for_each_chunk(
      key_chunks,
      [&](std::size_t c) {
        std::vector<Line_key>& big_keys = chunk_big_keys[c];
        for (std::size_t i = c * svertices_per_chunk; i < std::min(n, (c + 1) * svertices_per_chunk); ++i) {
          SVertex_handle e = svertices[i];
          const Point_3& p = e->source->point;
          Line_entry entry{{}, {}, no_big, static_cast<std::uint32_t>(i) << 1};
          std::array<std::int64_t, 6> small;
          int inverted = -1;
          Line_key key;
          bool fits = small_line_key(p, e->point, small, inverted);
          bool exact = false;
          if (!fits) {
            key = line_key(p, p + e->point.to_vector(), inverted);
            exact = true;
            fits = small_key_of(key, small);
          }
          entry.set_inverted(inverted);
          if (!fits || !entry.pack(small)) {
            if (!exact)
              for (int k = 0; k < 6; ++k) key[k] = Gmpz(static_cast<long>(small[k]));
            entry.clear_key();
            entry.big = static_cast<std::uint32_t>(big_keys.size());
            big_keys.push_back(std::move(key));
          }
          entries[i] = entry;
        }
      },
      threads);
  std::vector<Line_key> big_keys;
  for (std::size_t c = 0; c < key_chunks; ++c) {
    if (chunk_big_keys[c].empty()) continue;
    const auto offset = static_cast<std::uint32_t>(big_keys.size());
    for (std::size_t i = c * svertices_per_chunk; i < std::min(n, (c + 1) * svertices_per_chunk); ++i)
      if (entries[i].big != no_big) entries[i].big += offset;
    for (Line_key& key : chunk_big_keys[c]) big_keys.push_back(std::move(key));
  }
  const Line_key_less exact_less;
  // Three-way order of the keys: machine keys before exact ones.
  auto key_compare = [&](const Line_entry& a, const Line_entry& b) {
    if ((a.big == no_big) != (b.big == no_big)) return a.big == no_big ? -1 : 1;
    if (a.big == no_big) {
      for (int i = 0; i < 6; ++i)
        if (a.coordinate(i) != b.coordinate(i)) return a.coordinate(i) < b.coordinate(i) ? -1 : 1;
      return 0;
    }
    if (exact_less(big_keys[a.big], big_keys[b.big])) return -1;
    return exact_less(big_keys[b.big], big_keys[a.big]) ? 1 : 0;
  };
  // Keys tie only within a line; the list position keeps such runs in list order.
  parallel::sort_total(
      entries.get(), n,
      [&](const Line_entry& a, const Line_entry& b) {
        if (const int c = key_compare(a, b); c != 0) return c < 0;
        return a.ranked < b.ranked;  // positions differ
      },
      svertices_per_chunk, threads);
  std::vector<std::uint32_t> bounds;
  for (std::size_t i = 0; i < n; ++i)
    if (i == 0 || key_compare(entries[i - 1], entries[i]) != 0) bounds.push_back(static_cast<std::uint32_t>(i));
  bounds.push_back(static_cast<std::uint32_t>(n));
  const std::size_t groups = bounds.size() - 1;
  parallel::for_each_chunk(
      parallel::chunk_count(groups, groups_per_chunk),
      [&](std::size_t c) {
        std::vector<Edge_end_key> ends;
        for (std::size_t g = c * groups_per_chunk; g < std::min(groups, (c + 1) * groups_per_chunk); ++g) {
          const std::size_t i = bounds[g], j = bounds[g + 1];
          if (j - i == 2) {
            // The two ends of one edge, whichever comes first along the line.
            SVertex_handle a = svertices[entries[i].position()], b = svertices[entries[i + 1].position()];
            a->twin = b;
            b->twin = a;
            continue;
          }
          ends.clear();
          for (std::size_t k = i; k < j; ++k) {
            SVertex_handle e = svertices[entries[k].position()];
            ends.push_back(Edge_end_key{&e->source->point, entries[k].inverted(), e});
          }
          std::stable_sort(ends.begin(), ends.end(), comes_before);
          for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
            ends[k].sv->twin = ends[k + 1].sv;
            ends[k + 1].sv->twin = ends[k].sv;
          }
        }
      },
      threads);
}

}  // namespace VORM
