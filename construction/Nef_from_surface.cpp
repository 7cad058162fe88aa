#include "construction/Nef_from_surface.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "boolean/Simplify.h"
#include "construction/Build_volumes.h"
#include "construction/Synthesis.h"
#include "kernel/Free_memory.h"
#include "kernel/Gmpz.h"
#include "kernel/Parallel.h"
#include "kernel/Point_3.h"
#include "kernel/Small_integer.h"
#include "kernel/Vector_3.h"
#include "point_location/SNC_point_locator.h"
#include "snc/Identity_map.h"
#include "snc/SNC_navigation.h"
#include "snc/SNC_validity.h"
#include "sphere/Great_circle.h"
#include "sphere/Spherical_point.h"
#include "tool/Progress.h"

namespace VORM {

namespace {

using Facet = Polyhedron_3::Facet;
using Halfedge = Polyhedron_3::Halfedge;
using Surface_vertex = Polyhedron_3::Vertex;

// Integers reused by every Newell sum of one construction (weights 1: the common case).
struct Newell_scratch {
  mpz_t nx, ny, nz, d, s;
  Newell_scratch() {
    mpz_init(nx);
    mpz_init(ny);
    mpz_init(nz);
    mpz_init(d);
    mpz_init(s);
  }
  ~Newell_scratch() {
    mpz_clear(nx);
    mpz_clear(ny);
    mpz_clear(nz);
    mpz_clear(d);
    mpz_clear(s);
  }
  Newell_scratch(const Newell_scratch&) = delete;
  Newell_scratch& operator=(const Newell_scratch&) = delete;

  // acc += (a - b) * (c + e)
  void add_term(mpz_t acc, const Gmpz& a, const Gmpz& b, const Gmpz& c, const Gmpz& e) {
    mpz_sub(d, a.mpz(), b.mpz());
    mpz_add(s, c.mpz(), e.mpz());
    mpz_addmul(acc, d, s);
  }

  // (nx, ny, nz): the Newell sum of a facet whose corners all have weight 1.
  void sum_weights_one(const Polyhedron_3::Facet& f);
};

bool all_weights_one(const Facet& f) {
  const Halfedge* h = f.halfedge;
  do {
    if (!(h->vertex->point.hw() == 1)) return false;
    h = h->next;
  } while (h != f.halfedge);
  return true;
}

// The Newell term of the corner pair (p, q) in homogeneous form: the Cartesian term scaled by
// (pw·qw)², over that weight.
Vector_3 newell_term(const Point_3& p, const Point_3& q) {
  const Gmpz& pw = p.hw();
  const Gmpz& qw = q.hw();
  const Gmpz px = p.hx() * qw, py = p.hy() * qw, pz = p.hz() * qw;
  const Gmpz qx = q.hx() * pw, qy = q.hy() * pw, qz = q.hz() * pw;
  const Gmpz w = pw * qw;
  return Vector_3((py - qy) * (pz + qz), (pz - qz) * (px + qx), (px - qx) * (py + qy), w * w);
}

void Newell_scratch::sum_weights_one(const Facet& f) {
  mpz_set_ui(nx, 0);
  mpz_set_ui(ny, 0);
  mpz_set_ui(nz, 0);
  const Halfedge* h = f.halfedge;
  do {
    const Point_3& p = h->vertex->point;
    const Point_3& q = h->next->vertex->point;
    add_term(nx, p.hy(), q.hy(), p.hz(), q.hz());
    add_term(ny, p.hz(), q.hz(), p.hx(), q.hx());
    add_term(nz, p.hx(), q.hx(), p.hy(), q.hy());
    h = h->next;
  } while (h != f.halfedge);
}

// The corners' coordinates as machine integers, when all three fit (weight 1 assumed).
bool small_coordinates(const Point_3& p, std::int64_t (&v)[3]) {
  return small_value(p.hx(), v[0]) && small_value(p.hy(), v[1]) && small_value(p.hz(), v[2]);
}

// The plane of Plane_3(stored corner, Newell sum) for a facet whose corners all have weight 1,
// in machine integers: the same sums as the exact path, false when a coordinate, a partial sum or
// a coefficient does not fit (the exact sums are used then).
bool small_newell_plane(const Facet& f, std::int64_t (&plane)[4]) {
  static constexpr int axes[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  Int128 n[3] = {0, 0, 0};
  std::int64_t p[3], q[3], first[3];
  const Halfedge* h = f.halfedge;
  if (!small_coordinates(h->vertex->point, first)) return false;
  std::copy(first, first + 3, p);
  do {
    if (h->next == f.halfedge)
      std::copy(first, first + 3, q);
    else if (!small_coordinates(h->next->vertex->point, q))
      return false;
    for (int k = 0; k < 3; ++k) {
      const Int128 difference = Int128(p[axes[k][0]]) - q[axes[k][0]];
      const Int128 sum = Int128(p[axes[k][1]]) + q[axes[k][1]];
      Int128 term;
      if (__builtin_mul_overflow(difference, sum, &term) || __builtin_add_overflow(n[k], term, &n[k]))
        return false;
    }
    std::copy(q, q + 3, p);
    h = h->next;
  } while (h != f.halfedge);
  Int128 d = 0;
  for (int k = 0; k < 3; ++k) {
    Int128 product;
    if (__builtin_mul_overflow(n[k], Int128(first[k]), &product) || __builtin_sub_overflow(d, product, &d))
      return false;
  }
  for (int k = 0; k < 3; ++k) {
    if (!fits_int64(n[k])) return false;
    plane[k] = static_cast<std::int64_t>(n[k]);
  }
  if (!fits_int64(d)) return false;
  plane[3] = static_cast<std::int64_t>(d);
  return true;
}

Vector_3 newell_normal(const Facet& f, Newell_scratch& scratch) {
  const Halfedge* start = f.halfedge;
  if (all_weights_one(f)) {
    scratch.sum_weights_one(f);
    return Vector_3(Gmpz(scratch.nx), Gmpz(scratch.ny), Gmpz(scratch.nz));
  }
  Vector_3 n(Gmpz(0), Gmpz(0), Gmpz(0));
  const Halfedge* h = start;
  do {
    n = n + newell_term(h->vertex->point, h->next->vertex->point);
    h = h->next;
  } while (h != start);
  return n;
}

// The sphere point of the edge from p towards q: the vector q - p with its weight dropped.
Point_3 edge_direction(const Point_3& p, const Point_3& q) {
  if (p.hw() == 1 && q.hw() == 1) return Point_3(q.hx() - p.hx(), q.hy() - p.hy(), q.hz() - p.hz());
  const Vector_3 v = q - p;
  return Spherical_point(Point_3(v.hx(), v.hy(), v.hz(), v.hw())).point();
}

// The two circles parallel to a facet: `inner` with the inside of the solid on its positive side
// (the circle of the fan's shalfedges), `outer` its opposite (their twins'). Computed once per
// facet and shared by every shalfedge parallel to it. They keep the facet's plane reduced by the
// gcd of its coefficients (the outer circle; the facet's own value when it is reduced already)
// and its opposite (the inner one) as their stored values, d included: the halffacets are built
// on exactly those planes later and share them.
struct Facet_circles {
  Great_circle inner;
  Great_circle outer;
};
// The circles of every facet, in facet order, and where each facet's pair is.
struct Circle_table {
  std::vector<std::optional<Facet_circles>> circles;
  Identity_map<const Facet_circles*> of_facet;

  const Facet_circles& operator[](const Facet* f) const { return **of_facet.find(f); }
};

// Facets per chunk of the circle table.
constexpr std::size_t circle_facets_per_chunk = 4096;

Circle_table facet_circles(const Polyhedron_3& P, std::size_t threads) {
  Circle_table table;
  const std::vector<const Facet*> facets =
      parallel::listed<const Facet*>(P.facets(), P.size_of_facets());
  table.circles.resize(facets.size());
  auto make = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const Plane_3 h = reduce_by_gcd(facets[i]->plane);
      table.circles[i].emplace(Facet_circles{Great_circle(h.opposite()), Great_circle(h)});
    }
  };
  const std::size_t chunks = parallel::chunk_count(facets.size(), circle_facets_per_chunk);
  if (chunks <= 1 || threads <= 1) {
    make(0, facets.size());
  } else {
    parallel::for_each_chunk(
        chunks,
        [&](std::size_t c) {
          make(c * circle_facets_per_chunk, std::min(facets.size(), (c + 1) * circle_facets_per_chunk));
        },
        threads);
  }
  table.of_facet.reserve(facets.size());
  for (std::size_t i = 0; i < facets.size(); ++i) table.of_facet.set(facets[i], &*table.circles[i]);
  return table;
}

void report_wrong_cycle(const Halfedge* stored, std::ostream& err) {
  err << "wrong cycle " << std::endl;
  const Halfedge* h = stored;
  do {
    err << "  " << h->vertex->point << std::endl;
    h = h->next;
  } while (h != stored);
}

// The shalfedge pair from a to b on the facet's inner circle in the inner sface (twin on the
// outer one, in the outer sface), both marked; an svertex without an outgoing shalfedge gets the
// half leaving it.
SHalfedge_handle new_fan_edge(SNC_structure& snc, Vertex_handle v, SVertex_handle a,
                              SVertex_handle b, const Facet_circles& c, SFace_handle inner,
                              SFace_handle outer) {
  SHalfedge_handle e = snc.new_shalfedge_pair(v);
  SHalfedge_handle t = e->twin;
  e->source = a;
  t->source = b;
  e->circle = c.inner;
  t->circle = c.outer;
  e->sface = inner;
  t->sface = outer;
  e->mark = t->mark = true;
  if (a->out_sedge == nullptr) a->out_sedge = e;
  if (b->out_sedge == nullptr) b->out_sedge = t;
  return e;
}

// after follows before in the sphere-map cycle; their twins run the other way.
void link_fan(SHalfedge_handle before, SHalfedge_handle after) {
  before->snext = after;
  after->sprev = before;
  after->twin->snext = before->twin;
  before->twin->sprev = after->twin;
}

// Where every svertex of the fans points to on the surface: the surface vertex at the other end
// of its edge, and once the fans are built the complex vertex made for it (at_complex_vertices),
// so that the surface can go before the edges are paired. After the pairing, the twin of every
// svertex must start at that vertex; anything else means that edges of the surface overlap along
// a line (the surface touches itself there).
struct Fan_ends {
  std::vector<std::pair<SVertex_handle, const void*>> ends;

  void record(SVertex_handle sv, const Halfedge* pe) { ends.emplace_back(sv, pe->opposite->vertex); }
  // The fans of P were built into S alone: S has one vertex for every surface vertex on a facet,
  // in the list order of the surface.
  void at_complex_vertices(const Polyhedron_3& P, const SNC_structure& S) {
    Identity_map<Vertex_const_handle> made;
    made.reserve(S.number_of_vertices());
    auto v = S.vertices().begin();
    for (const Surface_vertex* pv : P.vertices())
      if (pv->halfedge != nullptr) made.set(pv, *v++);
    for (auto& end : ends) {
      const Vertex_const_handle* w = made.find(end.second);
      end.second = w != nullptr ? static_cast<const void*>(*w) : nullptr;
    }
  }
  bool edges_follow_surface() const {
    for (const auto& [sv, other] : ends)
      if (sv->twin == nullptr || sv->twin->twin != sv || sv->twin->source != other) return false;
    return true;
  }
};

// wrong_cycles: where a fan step runs across a degenerate facet, the vertex's stored halfedge is
// listed (its report is written later, in vertex order); null for a checked surface, which has
// none.
void build_fan(SNC_structure& snc, const Surface_vertex& pv, const Circle_table& circles,
               std::vector<const Halfedge*>* wrong_cycles, Fan_ends* fan_ends) {
  const Halfedge* stored = pv.halfedge;
  if (stored == nullptr) return;  // on no facet: nothing of the solid's boundary
  const Point_3& p = pv.point;
  Vertex_handle nv = snc.new_vertex(p, true);
  SFace_handle fint = snc.new_sface(nv);
  SFace_handle fext = snc.new_sface(nv);

  const Halfedge* pe = stored;
  SVertex_handle sv0 = snc.new_svertex(nv, edge_direction(p, pe->opposite->vertex->point), true);
  if (fan_ends != nullptr) fan_ends->record(sv0, pe);
  SVertex_handle sv_prev = sv0;
  const Halfedge* pe_prev = pe;
  pe = pe->next->opposite;
  SHalfedge_handle first = nullptr;
  SHalfedge_handle last = nullptr;
  auto add_edge = [&](SVertex_handle to) {
    SHalfedge_handle e = new_fan_edge(snc, nv, sv_prev, to, circles[pe_prev->face], fint, fext);
    if (last != nullptr) link_fan(last, e);
    if (first == nullptr) first = e;
    last = e;
  };
  while (pe != stored) {
    SVertex_handle sv = snc.new_svertex(nv, edge_direction(p, pe->opposite->vertex->point), true);
    if (fan_ends != nullptr) fan_ends->record(sv, pe);
    if (wrong_cycles != nullptr && pe_prev->face->plane.is_degenerate()) wrong_cycles->push_back(stored);
    add_edge(sv);
    sv_prev = sv;
    pe_prev = pe;
    pe = pe->next->opposite;
  }
  add_edge(sv0);  // closes the fan
  link_fan(last, first);

  snc.store_sm_boundary_entry(last, fint);
  snc.store_sm_boundary_entry(last->twin, fext);
  fint->mark = true;
  fext->mark = false;
}

}  // namespace

std::string Surface_check::describe() const {
  switch (defect) {
    case none:
      return "the surface bounds a solid.";
    case not_closed:
      return "the surface is not closed: " + std::to_string(count) + " halfedges lie on its border.";
    case degenerate_facet:
      return "facet " + std::to_string(first) + " is degenerate: its corners are collinear (" +
             std::to_string(count) + (count == 1 ? " such facet)." : " such facets).");
    case non_planar_facet:
      return "the corners of facet " + std::to_string(first) + " do not lie in one plane (" +
             std::to_string(count) + (count == 1 ? " such facet)." : " such facets).");
    case coincident_vertices:
      return "vertices " + std::to_string(first) + " and " + std::to_string(second) +
             " lie at the same point.";
    case inconsistent_sides:
      return "its components are nested or oriented so that they bound no solid.";
    case self_intersecting:
      return "the surface intersects itself.";
    case not_valid:
      return "its components touch or overlap: the solid would not be valid.";
  }
  return std::string();
}

Vector_3 newell_normal(const Polyhedron_3::Facet& f) {
  Newell_scratch scratch;
  return newell_normal(f, scratch);
}

namespace {

// Surface facets per chunk of the per-facet passes.
constexpr std::size_t facets_per_chunk = 1024;

// The number of facets f of `facets` for which flagged(f, scratch) holds, in chunks on threads,
// each with a Scratch of its own; `first` becomes the index of the first such facet, if any.
template <class Scratch, class F, class Flagged>
std::size_t count_flagged_facets(const std::vector<F*>& facets, Flagged flagged, std::size_t& first) {
  const std::size_t chunks = parallel::chunk_count(facets.size(), facets_per_chunk);
  std::vector<std::size_t> counts(chunks, 0), firsts(chunks, 0);
  parallel::for_each_chunk(chunks, [&](std::size_t c) {
    Scratch scratch;
    const std::size_t end = std::min(facets.size(), (c + 1) * facets_per_chunk);
    for (std::size_t i = c * facets_per_chunk; i < end; ++i)
      if (flagged(*facets[i], scratch) && counts[c]++ == 0) firsts[c] = i;
  });
  std::size_t count = 0;
  for (std::size_t c = 0; c < chunks; ++c) {
    if (count == 0 && counts[c] > 0) first = firsts[c];
    count += counts[c];
  }
  return count;
}

struct No_scratch {};

}  // namespace

// Every facet's plane depends on its own corners only: the facets are done in chunks on threads,
// and the degenerate ones reported afterwards, one line each, as a pass in facet order would.
std::size_t compute_facet_planes(Polyhedron_3& P, std::ostream& err) {
  const std::vector<Facet*> facets = parallel::listed<Facet*>(P.facets(), P.size_of_facets());
  auto plane_of = [](Facet& facet, Newell_scratch& scratch) {
    Facet* f = &facet;
    const Point_3& p = f->halfedge->vertex->point;
    if (all_weights_one(*f)) {
      if (std::int64_t h[4]; small_newell_plane(*f, h)) {
        f->plane = Plane_3(Gmpz(long(h[0])), Gmpz(long(h[1])), Gmpz(long(h[2])), Gmpz(long(h[3])));
        return h[0] == 0 && h[1] == 0 && h[2] == 0;
      }
      // Plane_3(p, n) with p's weight 1, summed in the scratch integers: only the four
      // coefficients are made.
      scratch.sum_weights_one(*f);
      const bool degenerate = mpz_sgn(scratch.nx) == 0 && mpz_sgn(scratch.ny) == 0 && mpz_sgn(scratch.nz) == 0;
      mpz_mul(scratch.d, scratch.nx, p.hx().mpz());
      mpz_addmul(scratch.d, scratch.ny, p.hy().mpz());
      mpz_addmul(scratch.d, scratch.nz, p.hz().mpz());
      mpz_neg(scratch.d, scratch.d);
      f->plane = Plane_3(Gmpz(scratch.nx), Gmpz(scratch.ny), Gmpz(scratch.nz), Gmpz(scratch.d));
      return degenerate;
    }
    const Vector_3 n = newell_normal(*f, scratch);
    f->plane = Plane_3(p, Direction_3(n));
    return n.is_zero();
  };
  std::size_t first = 0;
  const std::size_t degenerate = count_flagged_facets<Newell_scratch>(facets, plane_of, first);
  for (std::size_t i = 0; i < degenerate; ++i) err << "Error !!!!!!!!!!!!!!!!!!!!!!!" << std::endl;
  return degenerate;
}

namespace {

// The items that build_fan makes for the surface vertices [begin, end): for a vertex on a fan
// of d facets, the vertex, its two sfaces, d svertices and d shalfedge pairs.
SNC_structure::Item_counts fan_items(const std::vector<const Surface_vertex*>& vertices,
                                     std::size_t begin, std::size_t end) {
  SNC_structure::Item_counts n;
  for (std::size_t i = begin; i < end; ++i) {
    const Halfedge* stored = vertices[i]->halfedge;
    if (stored == nullptr) continue;
    ++n.vertices;
    n.sfaces += 2;
    const Halfedge* pe = stored;
    do {
      ++n.svertices;
      pe = pe->next->opposite;
    } while (pe != stored);
  }
  n.shalfedges = 2 * n.svertices;
  return n;
}

// Surface vertices per chunk of the parallel fan build: enough that appending a chunk's structure
// costs little against building it, few enough that an L5 sphere fills several chunks.
constexpr std::size_t fan_vertices_per_chunk = 1024;

// The fans of P's vertices in vertex order, appended to snc; with diagnostics, the wrong-cycle
// reports in vertex order. On several threads every chunk of vertices builds its fans into a
// structure of its own (reading only the surface and the circle table), and the calling thread
// appends the chunks' structures, reports and fan ends in chunk order: the same items in the
// same list order, the same entries and the same reports as building every fan in snc.
void build_fans(SNC_structure& snc, const Polyhedron_3& P, std::ostream* diagnostics,
                Fan_ends* fan_ends, std::size_t threads) {
  if (threads == 0) threads = parallel::thread_count();
  const Circle_table circles = facet_circles(P, threads);
  // Two sface entries per vertex: the map is sized once.
  snc.reserve_sm_boundary_entries(2 * P.size_of_vertices());
  if (fan_ends != nullptr) fan_ends->ends.reserve(P.size_of_halfedges());
  std::vector<const Halfedge*> wrong_cycles;
  auto report = [&](const std::vector<const Halfedge*>& stored) {
    for (const Halfedge* h : stored) report_wrong_cycle(h, *diagnostics);
  };
  std::vector<const Halfedge*>* wrong = diagnostics != nullptr ? &wrong_cycles : nullptr;

  const std::size_t chunks = parallel::chunk_count(P.size_of_vertices(), fan_vertices_per_chunk);
  if (chunks <= 1 || threads <= 1) {
    for (const Surface_vertex* pv : P.vertices()) build_fan(snc, *pv, circles, wrong, fan_ends);
    if (wrong != nullptr) report(wrong_cycles);
    return;
  }
  const std::vector<const Surface_vertex*> vertices =
      parallel::listed<const Surface_vertex*>(P.vertices(), P.size_of_vertices());
  struct Chunk {
    SNC_structure snc;
    std::vector<const Halfedge*> wrong_cycles;
    Fan_ends fan_ends;
  };
  std::vector<std::unique_ptr<Chunk>> built(chunks);
  parallel::for_each_chunk_merged(
      chunks,
      [&](std::size_t c) {
        auto chunk = std::make_unique<Chunk>();
        const std::size_t begin = c * fan_vertices_per_chunk;
        const std::size_t end = std::min(vertices.size(), begin + fan_vertices_per_chunk);
        // The chunk records its entries as snc does: at once, or when snc makes its records.
        if (snc.entry_records_deferred())
          chunk->snc.defer_entry_records();
        else
          chunk->snc.reserve_sm_boundary_entries(2 * (end - begin));
        chunk->snc.reserve(fan_items(vertices, begin, end));
        Fan_ends* ends = nullptr;
        if (fan_ends != nullptr) {
          ends = &chunk->fan_ends;
          ends->ends.reserve(7 * (end - begin));  // about six edges per vertex
        }
        for (std::size_t i = begin; i < end; ++i)
          build_fan(chunk->snc, *vertices[i], circles, wrong != nullptr ? &chunk->wrong_cycles : nullptr, ends);
        built[c] = std::move(chunk);
      },
      [&](std::size_t c) {
        Chunk& chunk = *built[c];
        snc.append(chunk.snc);
        if (wrong != nullptr) report(chunk.wrong_cycles);
        if (fan_ends != nullptr)
          fan_ends->ends.insert(fan_ends->ends.end(), chunk.fan_ends.ends.begin(), chunk.fan_ends.ends.end());
        built[c].reset();
      },
      threads);
}

}  // namespace

void build_surface_sphere_maps(SNC_structure& snc, const Polyhedron_3& P, std::ostream& err,
                               std::size_t threads) {
  build_fans(snc, P, &err, nullptr, threads);
}

namespace {

// The first two vertices (by index) at one point in lexicographic order of the points, ties in
// index order. Points with weight 1 and machine-integer coordinates are sorted by those integers,
// which order them as compare_lexicographically does; any other point sends all to the exact sort.
std::optional<std::pair<std::size_t, std::size_t>> first_coincident_pair(const Polyhedron_3& P) {
  struct Small_point {
    std::array<std::int64_t, 3> x;
    std::size_t index;
  };
  std::vector<Small_point> small;
  small.reserve(P.size_of_vertices());
  bool all_small = true;
  for (const Surface_vertex* v : P.vertices()) {
    Small_point s{{}, small.size()};
    std::int64_t w = 0;
    if (!small_value(v->point.hw(), w) || w != 1 || !small_value(v->point.hx(), s.x[0]) ||
        !small_value(v->point.hy(), s.x[1]) || !small_value(v->point.hz(), s.x[2])) {
      all_small = false;
      break;
    }
    small.push_back(s);
  }
  if (all_small) {
    std::sort(small.begin(), small.end(), [](const Small_point& a, const Small_point& b) {
      return a.x != b.x ? a.x < b.x : a.index < b.index;
    });
    for (std::size_t i = 1; i < small.size(); ++i)
      if (small[i - 1].x == small[i].x) return std::make_pair(small[i - 1].index, small[i].index);
    return std::nullopt;
  }
  std::vector<std::pair<const Surface_vertex*, std::size_t>> order;
  order.reserve(P.size_of_vertices());
  std::size_t index = 0;
  for (const Surface_vertex* v : P.vertices()) order.emplace_back(v, index++);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const int s = compare_lexicographically(a.first->point, b.first->point);
    return s != 0 ? s < 0 : a.second < b.second;
  });
  for (std::size_t i = 1; i < order.size(); ++i)
    if (compare_lexicographically(order[i - 1].first->point, order[i].first->point) == 0)
      return std::make_pair(order[i - 1].second, order[i].second);
  return std::nullopt;
}

}  // namespace

Surface_check check_surface(const Polyhedron_3& P) {
  Surface_check c;
  if (const std::size_t border = P.size_of_border_halfedges(); border > 0) {
    c.defect = Surface_check::not_closed;
    c.count = border;
    return c;
  }
  // The per-facet checks in chunks on threads.
  const std::vector<const Facet*> facets =
      parallel::listed<const Facet*>(P.facets(), P.size_of_facets());
  c.count = count_flagged_facets<No_scratch>(
      facets, [](const Facet& f, No_scratch&) { return f.plane.is_degenerate(); }, c.first);
  if (c.count > 0) {
    c.defect = Surface_check::degenerate_facet;
    return c;
  }
  c.count = count_flagged_facets<No_scratch>(
      facets,
      [](const Facet& f, No_scratch&) {
        // A triangle's Newell normal is its exact cross product: its corners lie on its plane.
        const Halfedge* h = f.halfedge;
        if (h->next->next->next == h) return false;
        do {
          if (!f.plane.has_on(h->vertex->point)) return true;
          h = h->next;
        } while (h != f.halfedge);
        return false;
      },
      c.first);
  if (c.count > 0) {
    c.defect = Surface_check::non_planar_facet;
    return c;
  }
  if (const auto pair = first_coincident_pair(P)) {
    c.defect = Surface_check::coincident_vertices;
    c.first = pair->first;
    c.second = pair->second;
    return c;
  }
  // Two facets folded onto each other along their common edge: with every edge traversed once each
  // way, facets that continue flat across an edge have the same oriented plane, and opposite
  // planes mean that they lie on the same side of it, covering the surface twice there. The fans
  // of such a surface overlap on the sphere, which no later stage would notice.
  // The surface is closed: every halfedge lies on the cycle of one facet.
  std::size_t folded = 0;
  const auto folds = [](const Facet& f, No_scratch&) {
    const Halfedge* h = f.halfedge;
    do {
      if (opposite_oriented(f.plane, h->opposite->face->plane)) return true;
      h = h->next;
    } while (h != f.halfedge);
    return false;
  };
  if (count_flagged_facets<No_scratch>(facets, folds, folded) > 0) c.defect = Surface_check::self_intersecting;
  return c;
}

Surface_check check_synthesised_surface(SNC_structure& S, const SNC_point_locator& locator) {
  Surface_check c;
  if (locator.has_crossing(S)) {
    c.defect = Surface_check::self_intersecting;
    return c;
  }
  for (SFace_const_handle f : S.sfaces()) {
    if (f->volume == nullptr || f->mark != f->volume->mark) {
      c.defect = Surface_check::inconsistent_sides;
      return c;
    }
  }
  for (Halffacet_const_handle f : S.halffacets()) {
    if (f->volume == nullptr || f->twin->volume == nullptr ||
        f->volume->mark == f->twin->volume->mark) {
      c.defect = Surface_check::inconsistent_sides;
      return c;
    }
  }
  return c;
}

bool make_nef_from_surface(Polyhedron_3& P, Nef_polyhedron_3& N, Surface_check& check,
                           std::ostream& err) {
  N.reset_to_empty();
  progress::stage("construction: facet planes");
  compute_facet_planes(P, err);
  progress::stage("construction: surface checks");
  check = check_surface(P);
  if (check.defect == Surface_check::degenerate_facet) {
    // The fans are built for their diagnostics only.
    build_surface_sphere_maps(N.snc(), P, err);
  }
  if (!check.ok()) {
    N = Nef_polyhedron_3(0);
    return false;
  }
  SNC_structure& S = N.snc();
  // Every entry is built once: the entry maps are made at the end, not while the complex grows.
  S.defer_entry_records();
  {
    // The synthesis step by step: the later steps rely on edges that join the vertices the
    // surface joins, which edges overlapping along a line would break.
    Fan_ends fan_ends;
    progress::stage("construction: sphere maps");
    build_fans(S, P, nullptr, &fan_ends, 0);  // checked: no degenerate facet to report
    // Nothing later reads the surface: its items go before the edges, facets, volumes and
    // locator are built (the complex shares the kernel values it took from it).
    fan_ends.at_complex_vertices(P, S);
    P.clear();
    release_free_memory();
    progress::stage("construction: edges");
    pair_svertices(S);
    if (!fan_ends.edges_follow_surface()) {
      check.defect = Surface_check::not_valid;
      N = Nef_polyhedron_3(0);
      return false;
    }
  }
  progress::stage("construction: facet cycles");
  link_facet_cycles(S);
  release_free_memory();
  progress::stage("construction: facets");
  build_facets(S, Entry_order::list_order);
  release_free_memory();
  progress::stage("construction: volumes");
  build_volumes(S, N.point_locator(), Entry_order::list_order);
  progress::stage("construction: self-intersection check");
  check = check_synthesised_surface(S, *N.point_locator());
  if (!check.ok()) {
    N = Nef_polyhedron_3(0);
    return false;
  }
  // The entry maps stay deferred: they are made on the first look at them, which a loaded solid
  // that is only saved, measured or shown never takes.
  progress::stage("construction: simplification");
  if (simplify(S, Entry_order::list_order)) {
    SNC_point_locator* pl = N.point_locator()->clone();
    pl->initialize(&S);
    N.set_point_locator(pl);
  }
  // The checks above refuse every surface that would give an invalid complex; the full validity
  // check of the result runs only with the internal checks on.
  if (internal_checks_enabled()) {
    progress::stage("construction: validity check");
    std::ostream quiet(nullptr);
    if (!is_valid_structure(S, false, 0, quiet)) {
      check.defect = Surface_check::not_valid;
      N = Nef_polyhedron_3(0);
      return false;
    }
  }
  return true;
}

Nef_polyhedron_3::Nef_polyhedron_3(Polyhedron_3& P) : Nef_polyhedron_3() {
  Surface_check check;
  make_nef_from_surface(P, *this, check, std::cerr);
}

}  // namespace VORM
