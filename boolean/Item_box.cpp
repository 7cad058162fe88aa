#include "boolean/Item_box.h"

#include <mpfr.h>

#include <cmath>
#include <limits>

#include "snc/SNC_navigation.h"

namespace VORM {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double rounded(const Gmpz& z, mpfr_rnd_t mode) {
  mpfr_t f;
  mpfr_init2(f, 53);
  mpfr_set_z(f, z.mpz(), mode);
  const double d = mpfr_get_d(f, mode);  // f holds 53 bits: exact unless out of range
  mpfr_clear(f);
  return d;
}

// A bound computed to nearest is within half a unit in the last place of the exact value; one
// step outwards encloses it.
double below(double x) { return std::isnan(x) ? -infinity : std::nextafter(x, -infinity); }
double above(double x) { return std::isnan(x) ? infinity : std::nextafter(x, infinity); }

}  // namespace

Double_interval enclosing_interval(const Gmpz& z) {
  if (z.bit_size() <= 53) {  // a double holds it exactly
    const double d = z.to_double();
    return Double_interval{d, d};
  }
  return Double_interval{rounded(z, MPFR_RNDD), rounded(z, MPFR_RNDU)};
}

Double_interval enclosing_quotient(const Gmpz& n, const Gmpz& d) {
  Double_interval a = enclosing_interval(n);
  if (d == 1) return a;  // the common weight: no division
  Double_interval b = enclosing_interval(d);
  if (d.sign() < 0) {  // n / d = (-n) / (-d)
    a = Double_interval{-a.upper, -a.lower};
    b = Double_interval{-b.upper, -b.lower};
  }
  // Now 0 < b.lower <= b.upper (|d| >= 1). An exact quotient lies between the extreme ratios.
  const double lower = a.lower >= 0 ? a.lower / b.upper : a.lower / b.lower;
  const double upper = a.upper >= 0 ? a.upper / b.lower : a.upper / b.upper;
  return Double_interval{below(lower), above(upper)};
}

Item_box::Item_box(int identifier) : id(identifier) {
  for (int k = 0; k < 3; ++k) {
    lo[k] = infinity;
    hi[k] = -infinity;
  }
}

void Item_box::extend(const Point_3& p) {
  const Gmpz* c[3] = {&p.hx(), &p.hy(), &p.hz()};
  for (int k = 0; k < 3; ++k) {
    const Double_interval i = enclosing_quotient(*c[k], p.hw());
    if (i.lower < lo[k]) lo[k] = i.lower;
    if (i.upper > hi[k]) hi[k] = i.upper;
  }
}

Item_box Item_box_maker::edge_box(SVertex_handle e) {
  Item_box b(next_id_++);
  b.kind = Item_box::edge_box;
  b.edge = e;
  b.extend(e->source->point);
  b.extend(e->twin->source->point);
  return b;
}

Item_box Item_box_maker::facet_box(Halffacet_handle f) {
  Item_box b(next_id_++);
  b.kind = Item_box::facet_box;
  b.facet = f;
  if (!f->cycle_entries.empty()) {
    if (SHalfedge_handle e = SNC_navigation::as_shalfedge(f->cycle_entries.front()))
      for (SHalfedge_handle x : SNC_navigation::facet_cycle(e)) b.extend(x->source->source->point);
  }
  return b;
}

}  // namespace VORM
