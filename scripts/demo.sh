#!/usr/bin/env bash
# From nothing to a first run: installs what is missing, builds the optimised tree and runs
# polystack on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
exe=build/polystack
# Shows a command line, its output and its status; a failing run does not end the demo.
run() {
  echo "\$ polystack $*"
  local status=0
  "$exe" "$@" || status=$?
  echo "(exit status $status)"
  echo
}
run help
run start size stop time

# The main job on the bundled solids: load each surface, report on it, check it, and save it
# again (the square ring has facets with holes, so it is not simple and saveoff refuses it).
saved="$(mktemp -d)"
trap 'rm -rf "$saved"' EXIT
for solid in tetrahedron cube cube_triangles l_prism square_ring cube_with_cavity; do
  run loadoff "examples/$solid.off" size simple valid 0 0 saveoff "$saved/$solid.off"
done
echo "Saved files in $saved:"
for f in "$saved"/*.off; do
  read -r vertices facets _ < <(sed -n 2p "$f")
  echo "  $(basename "$f"): $vertices vertices, $facets facets"
done
echo

# Two solids on the stack: the tetrahedron moved beside the cube and complemented, then saved
# and loaded back.
run loadoff examples/cube.off loadoff examples/tetrahedron.off trans 2 0 0 1 compl \
  size valid 0 0 simple saveoff "$saved/complement.off" loadoff "$saved/complement.off" size
# A binary command on the main road: two solids loaded, combined, inspected, saved and loaded
# back. diff takes the top minus the element below it: here the cube [0,3]^3 minus an L-shaped
# prism cut from its corner, which leaves a simple solid.
run loadoff examples/l_prism.off trans 1 1 2 1 loadoff examples/cube.off scale 3 1 diff \
  size valid 0 0 simple saveoff "$saved/notched_cube.off" loadoff "$saved/notched_cube.off" size
# The other three: the union of the cube with the tetrahedron moved into it, their intersection,
# and the symmetric difference of two overlapping cubes.
run loadoff examples/cube.off loadoff examples/tetrahedron.off trans 1 1 1 2 union size valid 0 0
run loadoff examples/cube.off loadoff examples/tetrahedron.off trans 1 1 1 2 inters size valid 0 0
run loadoff examples/cube.off loadoff examples/cube.off trans 1 1 1 2 symdiff size valid 0 0 simple

# Exact volumes, STL, and the square ring that OFF cannot hold: its volume, its boundary saved as
# binary STL (facets with holes cut into triangles) and loaded back; a Boolean result too, whose
# volume is checked by the identity vol(A ∪ B) + vol(A ∩ B) = vol A + vol B.
run loadoff examples/square_ring.off volume savestl "$saved/square_ring.stl" \
  loadstl "$saved/square_ring.stl" size volume
run loadoff examples/l_prism.off trans 1 1 2 1 loadoff examples/cube.off scale 3 1 diff volume \
  savestl "$saved/notched_cube.stl" loadstl "$saved/notched_cube.stl" volume
run loadoff examples/cube.off loadoff examples/tetrahedron.off trans 1 1 1 2 dupn 2 dupn 2 \
  union volume pop dupn 2 dupn 2 inters volume pop volume pop volume
