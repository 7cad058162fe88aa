#include "construction/Synthesis.h"

namespace VORM {

void run_synthesis(SNC_structure& snc, SNC_point_locator* locator) {
  pair_svertices(snc);
  link_facet_cycles(snc);
  build_facets(snc);
  build_volumes(snc, locator);
}

}  // namespace VORM
