/*
 * Runs the synthesis steps in order on one complex, reporting each stage before it starts.
 */
#include "construction/Synthesis.h"

#include "tool/Progress.h"

namespace VORM {

void run_synthesis(SNC_structure& snc, SNC_point_locator* locator) {
  progress::stage("synthesis: edges");
  pair_svertices(snc);
  progress::stage("synthesis: facet cycles");
  link_facet_cycles(snc);
  progress::stage("synthesis: facets");
  build_facets(snc);
  progress::stage("synthesis: volumes");
  // Only this step takes the locator; the earlier ones need just snc.
  build_volumes(snc, locator);
}

}  // namespace VORM
