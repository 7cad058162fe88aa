#pragma once

namespace VORM {

class SNC_structure;

// The interface through which algorithms ask global geometric questions of a complex. A
// representation of a Nef_polyhedron_3 owns one locator; clone() gives an uninitialised copy of
// the same kind for a new representation.
class SNC_point_locator {
 public:
  virtual ~SNC_point_locator() {}
  virtual SNC_point_locator* clone() const = 0;
  // Build the search structure over the items of snc.
  virtual void initialize(SNC_structure* snc) = 0;
};

}  // namespace VORM
