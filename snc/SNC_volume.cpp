#include "snc/SNC_volume.h"

#include <gmp.h>

#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

// A GNU MP rational owned for the length of one computation.
struct Rational {
  mpq_t q;
  Rational() { mpq_init(q); }
  ~Rational() { mpq_clear(q); }
  Rational(const Rational&) = delete;
  Rational& operator=(const Rational&) = delete;
};

// Integer scratch values reused across all corners of all facets.
struct Scratch {
  mpz_t cx, cy, cz, t, dot;
  Scratch() { mpz_inits(cx, cy, cz, t, dot, nullptr); }
  ~Scratch() { mpz_clears(cx, cy, cz, t, dot, nullptr); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

// dot = N · (p × q) on the homogeneous coordinates of p and q (the weights are divided out by
// the caller).
void newell_term(const Plane_3& h, const Point_3& p, const Point_3& q, Scratch& s) {
  mpz_mul(s.cx, p.hy().mpz(), q.hz().mpz());
  mpz_submul(s.cx, p.hz().mpz(), q.hy().mpz());
  mpz_mul(s.cy, p.hz().mpz(), q.hx().mpz());
  mpz_submul(s.cy, p.hx().mpz(), q.hz().mpz());
  mpz_mul(s.cz, p.hx().mpz(), q.hy().mpz());
  mpz_submul(s.cz, p.hy().mpz(), q.hx().mpz());
  mpz_mul(s.dot, s.cx, h.a().mpz());
  mpz_addmul(s.dot, s.cy, h.b().mpz());
  mpz_addmul(s.dot, s.cz, h.c().mpz());
}

// Adds the contribution d · |Σ N · (p × q)| / (6 |N|²) of the halffacet f to sum.
void add_facet(Halffacet_const_handle f, mpq_t sum, Scratch& s, mpq_t cycles, mpq_t term) {
  const Plane_3& h = f->plane;
  mpq_set_ui(cycles, 0, 1);
  for (const Object_handle& o : f->cycle_entries) {
    SHalfedge_handle e = SNC_navigation::as_shalfedge(o);
    if (e == nullptr) continue;  // a loop: an isolated point inside the facet, no area
    for (SHalfedge_handle x : SNC_navigation::facet_cycle(e)) {
      const Point_3& p = SNC_navigation::vertex(x)->point;
      const Point_3& q = SNC_navigation::vertex(x->next)->point;
      newell_term(h, p, q, s);
      if (mpz_sgn(s.dot) == 0) continue;
      mpz_set(mpq_numref(term), s.dot);
      mpz_mul(mpq_denref(term), p.hw().mpz(), q.hw().mpz());
      mpq_canonicalize(term);
      mpq_add(cycles, cycles, term);
    }
  }
  mpq_abs(cycles, cycles);
  // term = d / (6 |N|²)
  mpz_mul(s.t, h.a().mpz(), h.a().mpz());
  mpz_addmul(s.t, h.b().mpz(), h.b().mpz());
  mpz_addmul(s.t, h.c().mpz(), h.c().mpz());
  mpz_mul_ui(mpq_denref(term), s.t, 6);
  mpz_set(mpq_numref(term), h.d().mpz());
  mpq_canonicalize(term);
  mpq_mul(term, term, cycles);
  mpq_add(sum, sum, term);
}

}  // namespace

Exact_volume exact_volume(const SNC_structure& snc) {
  Exact_volume result;
  if (snc.number_of_volumes() == 0) return result;
  if (snc.volumes_begin()->mark) {
    result.infinite = true;
    return result;
  }
  Rational sum, cycles, term;
  Scratch scratch;
  for (Halffacet_const_handle f : snc.halffacets()) {
    if (f->volume == nullptr || f->twin == nullptr || f->twin->volume == nullptr) continue;
    if (!f->volume->mark || f->twin->volume->mark) continue;
    add_facet(f, sum.q, scratch, cycles.q, term.q);
  }
  result.numerator = Gmpz(mpq_numref(sum.q));
  result.denominator = Gmpz(mpq_denref(sum.q));
  return result;
}

}  // namespace VORM
