#pragma once

// The four binary operations differ only in how they combine the mark of the first operand (a)
// with the mark of the second (b). With inverse_order set the two marks arrive swapped -- (mark
// from the second operand, mark from the first) -- and the functor restores operand order; only
// DIFF is not symmetric and so only DIFF reads the flag.

namespace VORM {

struct AND {
  bool operator()(bool a, bool b, bool /*inverse_order*/ = false) const { return a && b; }
};

struct OR {
  bool operator()(bool a, bool b, bool /*inverse_order*/ = false) const { return a || b; }
};

struct DIFF {
  bool operator()(bool a, bool b, bool inverse_order = false) const {
    return inverse_order ? (b && !a) : (a && !b);
  }
};

struct XOR {
  bool operator()(bool a, bool b, bool /*inverse_order*/ = false) const { return a != b; }
};

// One of the four functors as a run-time value, so that the operation's stages are ordinary
// functions rather than templates.
class Mark_selection {
 public:
  template <class BOP>
  explicit Mark_selection(const BOP&) : combine_(&call<BOP>) {}

  bool operator()(bool a, bool b, bool inverse_order = false) const {
    return combine_(a, b, inverse_order);
  }

 private:
  template <class BOP>
  static bool call(bool a, bool b, bool inverse_order) {
    return BOP()(a, b, inverse_order);
  }

  bool (*combine_)(bool, bool, bool);
};

}  // namespace VORM
