/*
 * Estimates the memory of a complex as weighted sums of its item and entry counts. Each of the
 * three figures takes one snapshot of the list sizes, adds up the entry lists with count_entries,
 * and starts from a constant 228. The Nef_polyhedron_3 members forward to the free functions with
 * the structure they hold.
 */
#include "snc/SNC_size.h"

#include <cstddef>

#include "snc/Nef_polyhedron_3.h"

namespace VORM {

namespace {

// A count taken modulo 2^32, as the accounting's arithmetic is.
std::uint32_t u32(std::size_t n) { return static_cast<std::uint32_t>(n); }

// V, H, F, C, E, L, S: vertices, svertices, halffacets, volumes, shalfedges, shalfloops, sfaces.
struct Item_counts {
  std::uint32_t V, H, F, C, E, L, S;
  explicit Item_counts(const SNC_structure& s)
      : V(u32(s.number_of_vertices())),
        H(u32(s.number_of_svertices())),
        F(u32(s.number_of_halffacets())),
        C(u32(s.number_of_volumes())),
        E(u32(s.number_of_shalfedges())),
        L(u32(s.number_of_shalfloops())),
        S(u32(s.number_of_sfaces())) {}
};

}  // namespace

Entry_counts count_entries(const SNC_structure& S) {
  Entry_counts n;
  // Truncating each size before adding gives the same sum modulo 2^32 as truncating the total, so
  // the order of conversion does not matter.
  for (Halffacet_const_handle f : S.halffacets()) n.facet_cycles += u32(f->cycle_entries.size());
  for (Volume_const_handle c : S.volumes()) n.volume_shells += u32(c->shell_entries.size());
  for (SFace_const_handle f : S.sfaces()) n.sface_cycles += u32(f->cycle_entries.size());
  return n;
}

std::uint32_t bytes(const SNC_structure& s) {
  const Item_counts k(s);
  const Entry_counts e = count_entries(s);
  // One vertex, one volume with one shell entry and one sface without entries give 228 + 52 + 24 +
  // 36 + 12 = 352.
  return 228u + 52u * k.V + 32u * k.H + 32u * k.F + 24u * k.C + 48u * k.E + 32u * k.L + 36u * k.S +
         12u * (e.facet_cycles + e.volume_shells + e.sface_cycles);
}

std::uint32_t first_reduced_bytes(const SNC_structure& s) {
  const Item_counts k(s);
  const Entry_counts e = count_entries(s);
  return 228u + 42u * k.V + 20u * k.H + 32u * k.F + 24u * k.C + 23u * k.E + 19u * k.S +
         12u * (e.facet_cycles + e.volume_shells);
}

std::uint32_t second_reduced_bytes(const SNC_structure& s) {
  const Item_counts k(s);
  const Entry_counts e = count_entries(s);
  return 228u + 25u * k.V + 17u * k.H + 32u * k.F + 24u * k.C + 12u * k.E + 32u * k.L + 8u * k.S +
         12u * (e.facet_cycles + e.volume_shells);
}

// The VORM:: qualifier is needed: inside the class the member of the same name hides the free
// function.
std::uint32_t Nef_polyhedron_3::bytes() const { return VORM::bytes(*snc_); }
std::uint32_t Nef_polyhedron_3::first_reduced_bytes() const {
  return VORM::first_reduced_bytes(*snc_);
}
std::uint32_t Nef_polyhedron_3::second_reduced_bytes() const {
  return VORM::second_reduced_bytes(*snc_);
}

}  // namespace VORM
