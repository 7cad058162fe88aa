#pragma once

// Exact constructions and predicates over points, planes and the linear objects. Every one is
// computed with integer arithmetic only; nothing divides and nothing is rounded.

#include "kernel/Direction_3.h"
#include "kernel/Gmpz.h"
#include "kernel/Line_3.h"
#include "kernel/Plane_3.h"
#include "kernel/Point_3.h"
#include "kernel/Ray_3.h"
#include "kernel/Segment_3.h"
#include "kernel/Vector_3.h"

namespace VORM {

// p, q and r lie on one line (coincident points included).
bool collinear(const Point_3& p, const Point_3& q, const Point_3& r);
// p, q, r and s lie in one plane: orientation(p, q, r, s) = 0.
inline bool coplanar(const Point_3& p, const Point_3& q, const Point_3& r, const Point_3& s) {
  return orientation(p, q, r, s) == 0;
}

// Betweenness: p is collinear with source and target, and its lexicographic comparison with the
// source is the negation of its comparison with the target. For a proper segment this is the
// relative interior (the endpoints are not between); for source = target it holds only for that
// point.
bool has_on_segment(const Point_3& source, const Point_3& target, const Point_3& p);
// q lies strictly between p and r on their common line (p < q < r or p > q > r).
bool are_strictly_ordered_along_line(const Point_3& p, const Point_3& q, const Point_3& r);

// Sign of |pq|² - |rs|², without square roots.
int compare_squared_distance(const Point_3& p, const Point_3& q, const Point_3& r,
                             const Point_3& s);
// |pq|² as a fraction over (p.hw·q.hw)².
Quotient squared_distance(const Point_3& p, const Point_3& q);

// The common line of two planes that are not parallel: a point on it and its direction
// (n1 x n2, one of the two directions of the line). False, with the outputs unchanged, when the
// planes are parallel (or one is degenerate).
bool intersect_planes(const Plane_3& h1, const Plane_3& h2, Point_3& point, Direction_3& dir);

// The single common point of a line, ray or segment with a plane. False, with `point` unchanged,
// when they do not meet or when the plane contains the object (or the object is degenerate and
// not on the plane).
bool intersection(const Line_3& l, const Plane_3& h, Point_3& point);
bool intersection(const Ray_3& r, const Plane_3& h, Point_3& point);
bool intersection(const Segment_3& s, const Plane_3& h, Point_3& point);

// The 3x3 determinant expanded along the first row:
// a00·(a11·a22 - a12·a21) - a01·(a10·a22 - a12·a20) + a02·(a10·a21 - a11·a20).
Gmpz determinant3(const Gmpz& a00, const Gmpz& a01, const Gmpz& a02, const Gmpz& a10,
                  const Gmpz& a11, const Gmpz& a12, const Gmpz& a20, const Gmpz& a21,
                  const Gmpz& a22);
// Its sign, computed without building the determinant when cheaper paths are certain.
int sign_of_determinant3(const Gmpz& a00, const Gmpz& a01, const Gmpz& a02, const Gmpz& a10,
                         const Gmpz& a11, const Gmpz& a12, const Gmpz& a20, const Gmpz& a21,
                         const Gmpz& a22);

}  // namespace VORM
