#pragma once

// Size accounting of a complex: a memory estimate from the item and entry counts, with fixed
// weights per item kind. Three figures: the full representation, and two reduced ones (without
// the loops' storage and the sface entries, and with smaller items). All arithmetic is unsigned
// 32-bit and wraps like it.

#include <cstdint>

#include "snc/SNC_structure.h"

namespace VORM {

// The entry counts the accounting needs: P over all halffacets' cycle entries, Q over all
// volumes' shell entries, R over all sfaces' cycle entries.
struct Entry_counts {
  std::uint32_t facet_cycles = 0;
  std::uint32_t volume_shells = 0;
  std::uint32_t sface_cycles = 0;
};
Entry_counts count_entries(const SNC_structure& S);

std::uint32_t bytes(const SNC_structure& S);
std::uint32_t first_reduced_bytes(const SNC_structure& S);
std::uint32_t second_reduced_bytes(const SNC_structure& S);

}  // namespace VORM
