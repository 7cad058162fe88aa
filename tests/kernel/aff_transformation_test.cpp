/*
 * Checks exact homogeneous transformations of points, vectors, directions and planes, together
 * with the handles that share their representations. Small builders turn machine integers into
 * kernel objects, and `coords` and `matrix` print the stored integers, so the tables pin the exact
 * multiple and sign of a result and not just its geometric value. Other tests compare objects with
 * ==, where a common factor must not matter. Plane images are computed both one at a time and
 * through Plane_transformer, and the two have to agree coefficient by coefficient.
 */
#include "kernel/Aff_transformation_3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/Aff_transformation_repH3.h"
#include "kernel/Plane_transformer.h"

namespace VORM {
namespace {

Gmpz Z(long v) { return Gmpz(v); }
// The weight comes last and divides the other three: P(1, 1, 1, 2) is the point (1/2, 1/2, 1/2).
Point_3 P(long x, long y, long z, long w = 1) { return Point_3(Z(x), Z(y), Z(z), Z(w)); }
// The plane is a·x + b·y + c·z + d = 0, so H(0, 0, 1, -1) is z = 1 with its positive side above.
Plane_3 H(long a, long b, long c, long d) { return Plane_3(Z(a), Z(b), Z(c), Z(d)); }

// Translation by the homogeneous vector (x, y, z, w).
Aff_transformation_3 translation(long x, long y, long z, long w = 1) {
  return Aff_transformation_3(Vector_3(Z(x), Z(y), Z(z), Z(w)));
}
// The factor is s/q, with q stored as the weight t33: scaling(1, 2) halves.
Aff_transformation_3 scaling(long s, long q) { return Aff_transformation_3(Z(s), Z(q)); }
// `m` holds the 3x3 part row by row and must have nine entries, since they are indexed without a
// check. `w` is t33, and there is no translation.
Aff_transformation_3 linear(std::vector<long> m, long w) {
  return Aff_transformation_3(Z(m[0]), Z(m[1]), Z(m[2]), Z(m[3]), Z(m[4]), Z(m[5]), Z(m[6]),
                              Z(m[7]), Z(m[8]), Z(w));
}
// 2·I, translation (3, 4, 5), t33 = 5.
Aff_transformation_3 general_example() {
  // The arguments run row by row, each row ending in its translation entry, with t33 last. The
  // point (1, 2, 3) goes to (2+3, 4+4, 6+5, 5) = (5, 8, 11, 5).
  return Aff_transformation_3(Z(2), Z(0), Z(0), Z(3), Z(0), Z(2), Z(0), Z(4), Z(0), Z(0), Z(2),
                              Z(5), Z(5));
}
Aff_transformation_3 mirror_x() { return linear({-1, 0, 0, 0, 1, 0, 0, 0, 1}, 1); }
// The rational rotation by about 30° about z (denominator 652081).
Aff_transformation_3 rotation_z30() {
  // 564719² + 326040² = 652081², so this is an exact rotation and no rounding enters the tests
  // that use it.
  return linear({564719, -326040, 0, 326040, 564719, 0, 0, 0, 652081}, 652081);
}

// Prints the values as stored: proportional coordinates give different strings, which == on points
// would not tell apart.
std::string coords(const Point_3& p) {
  return p.hx().to_string() + " " + p.hy().to_string() + " " + p.hz().to_string() + " " +
         p.hw().to_string();
}
std::string coords(const Plane_3& h) {
  return h.a().to_string() + " " + h.b().to_string() + " " + h.c().to_string() + " " +
         h.d().to_string();
}
std::string coords(const Direction_3& d) {
  return d.dx().to_string() + " " + d.dy().to_string() + " " + d.dz().to_string();
}

// The full 4x4 matrix, rows separated by " / ", as matrix_entry reports it.
std::string matrix(const Aff_transformation_3& t) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) s += " / ";
    for (int j = 0; j < 4; ++j) s += (j > 0 ? " " : "") + t.matrix_entry(i, j).to_string();
  }
  return s;
}

TEST(Aff_transformation_3, MatrixEntriesOfTheThreeConstructionsAndBeyondTheRange) {
  struct Case {
    const char* name;
    Aff_transformation_3 t;
    const char* expected;
  };
  // A translation shows its weight along the whole diagonal, so (1, 2, 3, 4) gives 4 there and the
  // vector in the last column. Negative weights stay as given; the matrix is not normalised.
  const Case cases[] = {
      {"translation", translation(1, 2, 3, 4), "4 0 0 1 / 0 4 0 2 / 0 0 4 3 / 0 0 0 4"},
      {"scaling", scaling(2, 1), "2 0 0 0 / 0 2 0 0 / 0 0 2 0 / 0 0 0 1"},
      {"scaling, negative denominator kept", scaling(3, -2),
       "3 0 0 0 / 0 3 0 0 / 0 0 3 0 / 0 0 0 -2"},
      {"linear", linear({1, 2, 3, 4, 5, 6, 7, 8, 9}, -10),
       "1 2 3 0 / 4 5 6 0 / 7 8 9 0 / 0 0 0 -10"},
      {"general", general_example(), "2 0 0 3 / 0 2 0 4 / 0 0 2 5 / 0 0 0 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matrix(c.t), c.expected) << c.name;
    for (int k = -1; k <= 4; k += 5) {  // outside 0..3 on either side
      for (int j = 0; j < 4; ++j) {
        // An index outside the matrix yields 0, as a row and as a column, instead of failing.
        EXPECT_EQ(c.t.matrix_entry(k, j), 0) << c.name;
        EXPECT_EQ(c.t.matrix_entry(j, k), 0) << c.name;
      }
    }
  }
  // Cartesian entries are over t33 (or the translation's weight), not reduced.
  const Quotient q = translation(1, 2, 3, 4).cartesian_entry(1, 3);
  // The entry stays 2/4; reducing it to 1/2 would fail here although the value is the same.
  EXPECT_EQ(q.numerator(), 2);
  EXPECT_EQ(q.denominator(), 4);
  const Quotient g = general_example().cartesian_entry(0, 0);
  EXPECT_EQ(g.numerator(), 2);
  EXPECT_EQ(g.denominator(), 5);
  EXPECT_EQ(general_example().cartesian_entry(3, 0).numerator(), 0);
}

TEST(Aff_transformation_3, PointImagesAreExactAndUnreduced) {
  struct Case {
    const char* name;
    Aff_transformation_3 t;
    Point_3 p;
    const char* expected;
  };
  // To translate (1, 1, 1, 2) by (1, 2, 3, 1), each vector entry is multiplied by the point's
  // weight: 1+1·2, 1+2·2, 1+3·2 gives 3 5 7 over 2. The inverse of the general map takes (5, 8,
  // 11, 5) to 20·5-12·5 = 40, 20·8-16·5 = 80, 20·11-20·5 = 120 over 8·5 = 40, which is (1, 2, 3)
  // with the factor 40 left in.
  const Case cases[] = {
      {"scale 2/1", scaling(2, 1), P(1, 2, 3), "2 4 6 1"},
      {"scale 1/2", scaling(1, 2), P(1, 2, 3), "1 2 3 2"},
      {"translate by (1,2,3,1)", translation(1, 2, 3), P(1, 1, 1, 2), "3 5 7 2"},
      {"inverse translation", translation(1, 2, 3).inverse(), P(1, 2, 3), "0 0 0 1"},
      {"general", general_example(), P(1, 2, 3), "5 8 11 5"},
      {"inverse of general", general_example().inverse(), P(5, 8, 11, 5), "40 80 120 40"},
      // w' = t33·w < 0: all four values are negated.
      {"t33 = -1", linear({1, 0, 0, 0, 1, 0, 0, 0, 1}, -1), P(1, 2, 3), "-1 -2 -3 1"},
      {"weight > 1 through a rotation", rotation_z30(), P(2, 0, 0, 3),
       "1129438 652080 0 1956243"},
  };
  for (const Case& c : cases) EXPECT_EQ(coords(c.t.transform(c.p)), c.expected) << c.name;
}

TEST(Aff_transformation_3, InverseEntriesAreTheAdjugate) {
  // Nothing is divided: the diagonal is 2·2·5 = 20, the last column is -(2·2) times 3, 4 and 5,
  // and t33 becomes 2·2·2 = 8.
  EXPECT_EQ(matrix(general_example().inverse()),
            "20 0 0 -12 / 0 20 0 -16 / 0 0 20 -20 / 0 0 0 8");
  // A translation's inverse is the translation by the opposite vector.
  EXPECT_EQ(matrix(translation(1, -2, 3, 2).inverse()), "2 0 0 -1 / 0 2 0 2 / 0 0 2 -3 / 0 0 0 2");
  // A singular map is not detected: the zero scaling's adjugate is the zero matrix.
  EXPECT_EQ(matrix(scaling(0, 1).inverse()), "0 0 0 0 / 0 0 0 0 / 0 0 0 0 / 0 0 0 0");
}

TEST(Aff_transformation_3, InverseUndoesTheTransformation) {
  // Each of these maps has a non-zero determinant. A singular one such as scaling(0, 1) has no
  // place here, because its adjugate cannot bring a point back.
  const Aff_transformation_3 transformations[] = {
      translation(1, 2, 3, 4), scaling(-3, 7), general_example(), mirror_x(), rotation_z30(),
      linear({1, 0, 0, 0, 1, 0, 0, 0, 1}, -1),
      Aff_transformation_3(Z(1), Z(2), Z(0), Z(-1), Z(0), Z(1), Z(3), Z(2), Z(4), Z(0), Z(1),
                           Z(5), Z(-3)),
  };
  // The round trip leaves a common factor in the coordinates, as (40, 80, 120, 40) for (1, 2, 3,
  // 1), so the check below relies on == comparing points as ratios.
  const Point_3 points[] = {P(0, 0, 0), P(1, 2, 3), P(-7, 5, 11, 3), P(4, -4, 9, 2)};
  for (const Aff_transformation_3& t : transformations)
    for (const Point_3& p : points)
      EXPECT_EQ(t.inverse().transform(t.transform(p)), p) << matrix(t);
}

TEST(Aff_transformation_3, TransposeAndGeneralForm) {
  EXPECT_EQ(matrix(linear({1, 2, 3, 4, 5, 6, 7, 8, 9}, 10).transpose()),
            "1 4 7 0 / 2 5 8 0 / 3 6 9 0 / 0 0 0 10");
  // Only the linear part is transposed and the translation column is dropped, while t33 stays. For
  // a pure translation the linear part is the identity, hence the unit matrix with weight 1 below.
  EXPECT_EQ(matrix(general_example().transpose()), "2 0 0 0 / 0 2 0 0 / 0 0 2 0 / 0 0 0 5");
  EXPECT_EQ(matrix(translation(1, 2, 3, 4).transpose()), "1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1");

  // The general form of a translation: weight on the diagonal, the vector in column 3.
  const Aff_transformation_3 g(translation(1, 2, 3, 4).to_general_rep());
  // is_translation tells which representation is held, not what the map does: the same translation
  // in general form answers false.
  EXPECT_FALSE(g.is_translation());
  EXPECT_EQ(matrix(g), "4 0 0 1 / 0 4 0 2 / 0 0 4 3 / 0 0 0 4");
  // The handle has to be the only owner of the new representation; one more counted reference
  // would keep it alive after `g` is gone.
  EXPECT_EQ(g.use_count(), 1);
  EXPECT_EQ(g.transform(P(1, 1, 1, 2)), translation(1, 2, 3, 4).transform(P(1, 1, 1, 2)));
  EXPECT_EQ(matrix(Aff_transformation_3(general_example().to_general_rep())),
            matrix(general_example()));
}

TEST(Aff_transformation_3, OrientationPreservation) {
  struct Case {
    const char* name;
    Aff_transformation_3 t;
    bool preserving;
  };
  // The sign of s/q decides, not that of s or q alone: -1/-1 preserves orientation and 1/-1 does
  // not. The zero scaling counts as not preserving, and a translation preserves even with a
  // negative weight.
  const Case cases[] = {
      {"translation", translation(1, 2, 3, -5), true},
      {"scale 2/1", scaling(2, 1), true},
      {"scale -1/1", scaling(-1, 1), false},
      {"scale 1/-1", scaling(1, -1), false},
      {"scale -1/-1", scaling(-1, -1), true},
      {"scale 0/1", scaling(0, 1), false},
      {"mirror", mirror_x(), false},
      {"rotation", rotation_z30(), true},
      {"general", general_example(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.t.is_orientation_preserving(), c.preserving) << c.name;
}

TEST(Aff_transformation_3, VectorsAndDirections) {
  // Translations leave vectors and directions alone, sharing their representations.
  const Vector_3 v(Z(1), Z(2), Z(3), Z(4));
  const Direction_3 d(Z(1), Z(2), Z(3));
  // `identical` asks for the same shared representation, which is stricter than equal values.
  EXPECT_TRUE(translation(5, 6, 7).transform(v).identical(v));
  EXPECT_TRUE(translation(5, 6, 7).transform(d).identical(d));

  // The general form uses the linear part only; the vector weight becomes t33·w, positive.
  const Aff_transformation_3 g = general_example();
  const Vector_3 gv = g.transform(v);
  EXPECT_EQ(gv.hx(), 2);
  EXPECT_EQ(gv.hw(), 20);
  // The linear image of (1, 2, 3) is (3, 2, 6) and the weight is -1·4 = -4. Negating all four
  // values makes the weight positive: -3, -2, -6 over 4.
  const Vector_3 nv = linear({1, 1, 0, 0, 1, 0, 0, 0, 2}, -1).transform(v);
  EXPECT_EQ(nv.hx(), -3);
  EXPECT_EQ(nv.hz(), -6);
  EXPECT_EQ(nv.hw(), 4);
  // A direction has no weight, so t33 = 5 leaves no trace in the result; only its sign can matter,
  // as the next checks show.
  EXPECT_EQ(coords(g.transform(d)), "2 4 6");

  // With t33 < 0 a direction is the opposite of the linear image.
  EXPECT_EQ(coords(linear({1, 1, 0, 0, 1, 0, 0, 0, 2}, -1).transform(d)), "-3 -2 -6");
  EXPECT_EQ(coords(linear({1, 1, 0, 0, 1, 0, 0, 0, 2}, 7).transform(d)), "3 2 6");
}

TEST(Aff_transformation_3, PlaneImages) {
  struct Case {
    const char* name;
    Aff_transformation_3 t;
    Plane_3 h;
    const char* expected;
  };
  // Images may carry a common factor: 2x + y = 4 moved by 2 along x is 2x + y = 8, returned
  // doubled. For scale -1/1 the plane z = 1 becomes z = -1 with normal +z. Points above the old
  // plane land below the new one, so the sides are swapped, as for the mirror.
  const Case cases[] = {
      {"translate z = 1", translation(1, 2, 3), H(0, 0, 1, -1), "0 0 1 -4"},
      {"translate, not reduced", translation(2, 0, 0), H(2, 1, 0, -4), "4 2 0 -16"},
      {"general: z = 1.4", general_example(), H(0, 0, 1, -1), "0 0 100 -140"},
      // Orientation-reversing maps return the reversed normal of the image: x = -1 and z = 1.
      {"mirror x = 1", mirror_x(), H(1, 0, 0, -1), "1 0 0 1"},
      {"mirror z = 1", mirror_x(), H(0, 0, 1, -1), "0 0 -1 1"},
      {"scale -1/1 z = 1", scaling(-1, 1), H(0, 0, 1, -1), "0 0 1 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coords(c.t.transform(c.h)), c.expected) << c.name;
    EXPECT_EQ(coords(Plane_transformer(c.t)(c.h)), c.expected) << c.name;
  }
}

// The image of a point on the positive side of a plane lies on the positive side of the image
// plane exactly when the transformation preserves orientation; points on the plane stay on it.
// The batch transformer gives the same coefficients as the single-plane transformation.
TEST(Aff_transformation_3, PlaneImagesKeepOrReverseSides) {
  const Aff_transformation_3 transformations[] = {
      translation(1, 2, 3, 4), translation(-5, 0, 2), scaling(3, 2), scaling(-1, 1),
      scaling(2, -3), general_example(), mirror_x(), rotation_z30(),
      linear({1, 0, 0, 0, 0, -1, 0, 1, 0}, 1),
      linear({2, 1, 0, 0, 1, 0, 1, 0, 3}, -2),
      Aff_transformation_3(Z(1), Z(2), Z(0), Z(-1), Z(0), Z(1), Z(3), Z(2), Z(4), Z(0), Z(1),
                           Z(5), Z(-3)),
  };
  const Plane_3 planes[] = {H(0, 0, 1, -1), H(1, 0, 0, 0), H(2, -3, 5, 7), H(0, 4, 0, -8),
                            H(-1, -1, 2, 3)};
  // The origin lies on the plane H(1, 0, 0, 0), so the case of side 0, which `flip` cannot change,
  // is covered too.
  const Point_3 probes[] = {P(0, 0, 0), P(3, -2, 5), P(-7, 5, 11, 3), P(1, 1, 1, 5)};
  for (const Aff_transformation_3& t : transformations) {
    // Built once for each transformation and then used for every plane, so a state carried over
    // from one plane to the next would show up as a mismatch.
    const Plane_transformer batch(t);
    const int flip = t.is_orientation_preserving() ? 1 : -1;
    for (const Plane_3& h : planes) {
      const Plane_3 image = t.transform(h);
      EXPECT_EQ(coords(batch(h)), coords(image)) << matrix(t);
      // The normal can be transformed without the plane's offset and must still agree with the
      // full image, including its sense under reversing maps.
      EXPECT_EQ(batch.normal(h.orthogonal_direction()), image.orthogonal_direction());
      EXPECT_TRUE(image.has_on(t.transform(h.point())));
      for (const Point_3& q : probes)
        EXPECT_EQ(image.oriented_side(t.transform(q)), flip * h.oriented_side(q))
            << matrix(t) << " plane " << coords(h) << " point " << coords(q);
    }
  }
}

TEST(Aff_transformation_3, HandlesShareOneRepresentation) {
  const Aff_transformation_3 a = general_example();
  EXPECT_EQ(a.use_count(), 1);
  {
    Aff_transformation_3 b = a;
    EXPECT_TRUE(b.identical(a));
    EXPECT_EQ(a.use_count(), 2);
    // Assigning another value releases b's share of the old representation, so `a` is the only
    // owner again.
    b = translation(1, 1, 1);
    EXPECT_EQ(a.use_count(), 1);
    b = a;
    const Aff_transformation_3& alias = b;
    b = alias;  // self-assignment keeps the representation
    EXPECT_EQ(a.use_count(), 2);
  }
  // `b` went out of scope with the block and gave its reference back.
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_TRUE(translation(1, 2, 3).is_translation());
  // A scaling by 1/1 is the identity map, yet it is not stored as a translation.
  EXPECT_FALSE(scaling(1, 1).is_translation());
}

}  // namespace
}  // namespace VORM
