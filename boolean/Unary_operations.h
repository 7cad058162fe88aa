#pragma once

// The unary operations of a polyhedron: rewrites of the marks of its complex, followed by
// simplification where the rewrite makes marks equal across items.
//
// The value operations leave their argument unchanged: the result starts as a copy sharing the
// representation and gets a private one before its marks change. The in-place forms act on the
// given value, making its representation private first.

#include "snc/Nef_polyhedron_3.h"

namespace VORM {

// Every mark negated; no item is added or removed and the point locator is kept.
Nef_polyhedron_3 complement(const Nef_polyhedron_3& p);
// Vertices, edges and facets unmarked (sfaces and volumes keep their marks), then simplified.
Nef_polyhedron_3 interior(const Nef_polyhedron_3& p);
// Vertices, edges and facets marked, sfaces and volumes unmarked, then simplified.
Nef_polyhedron_3 boundary(const Nef_polyhedron_3& p);
// The complement of the interior of the complement.
Nef_polyhedron_3 closure(const Nef_polyhedron_3& p);
// The closure of the interior.
Nef_polyhedron_3 regularization(const Nef_polyhedron_3& p);

void complement_in_place(Nef_polyhedron_3& p);
// Both rebuild the point locator (a clone of the current one, initialised on the simplified
// complex) when simplification removed anything.
void interior_in_place(Nef_polyhedron_3& p);
void boundary_in_place(Nef_polyhedron_3& p);
void closure_in_place(Nef_polyhedron_3& p);
void regularization_in_place(Nef_polyhedron_3& p);

}  // namespace VORM
