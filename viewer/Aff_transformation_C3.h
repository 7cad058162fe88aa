#pragma once

// An affine transformation of space in doubles (Cartesian): a 3 x 3 linear part and a
// translation column. The viewer's accumulated rotation is one; nothing exact ever passes here.

namespace VORM {

class Aff_transformation_C3 {
 public:
  // The identity.
  Aff_transformation_C3() = default;
  // Linear part by rows, translation (t0, t1, t2).
  Aff_transformation_C3(double m00, double m01, double m02, double m10, double m11, double m12,
                        double m20, double m21, double m22, double t0 = 0, double t1 = 0,
                        double t2 = 0)
      : m_{{m00, m01, m02, t0}, {m10, m11, m12, t1}, {m20, m21, m22, t2}} {}

  // Row i, column j of the 3 x 4 matrix (column 3 is the translation).
  double m(int i, int j) const { return m_[i][j]; }

  // (a * b)(p) = a(b(p)): b first, then a.
  friend Aff_transformation_C3 operator*(const Aff_transformation_C3& a,
                                         const Aff_transformation_C3& b) {
    Aff_transformation_C3 r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        double s = j == 3 ? a.m_[i][3] : 0.0;
        for (int k = 0; k < 3; ++k) s += a.m_[i][k] * b.m_[k][j];
        r.m_[i][j] = s;
      }
    }
    return r;
  }

  // The 4 x 4 matrix with last row (0, 0, 0, 1), column by column (OpenGL's order).
  void column_major(double out[16]) const {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 3; ++i) out[4 * j + i] = m_[i][j];
      out[4 * j + 3] = j == 3 ? 1.0 : 0.0;
    }
  }

 private:
  double m_[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

}  // namespace VORM
