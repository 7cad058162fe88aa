#!/usr/bin/env bash
# polystack against manifold-3d (npm, WASM, one core) on the same generated OFF files, in one run,
# and the table of ratios.
#
#   bench/peers.sh [--rounds N] [--rows 'spheres L6,tori 256x128']
#
# Needs node and npm. manifold-3d is a benchmark-only dependency: it is installed into the cache
# folder ($POLYSTACK_BENCH_CACHE, default ~/.cache/polystack-bench) when missing, never into the
# repository. The inputs come from the mesh generator of the shared peer folder ($POLYSTACK_PEERS,
# default the first shared/peers found above the repository), copied into the cache once (the
# shared folder may be read-only) and run there; generated files are kept for the next run.
# The polystack binary is $POLYSTACK (default build/polystack; build it with scripts/build.sh).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cache="${POLYSTACK_BENCH_CACHE:-$HOME/.cache/polystack-bench}"
polystack="${POLYSTACK:-$repo/build/polystack}"
manifold_version="3.5.4"

if [ ! -x "$polystack" ]; then
  echo "peers.sh: no polystack binary at $polystack (run scripts/build.sh release)" >&2
  exit 1
fi
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "peers.sh: $tool is needed" >&2; exit 1; }
done

peers="${POLYSTACK_PEERS:-}"
if [ -z "$peers" ]; then
  dir="$repo"
  while [ "$dir" != "/" ]; do
    dir="$(dirname "$dir")"
    if [ -f "$dir/shared/peers/gen.mjs" ]; then peers="$dir/shared/peers"; break; fi
  done
fi
if [ -z "$peers" ] || [ ! -f "$peers/gen.mjs" ]; then
  echo "peers.sh: no mesh generator found (set POLYSTACK_PEERS to the peer folder)" >&2
  exit 1
fi

mkdir -p "$cache/data"
if [ ! -d "$cache/npm/node_modules/manifold-3d" ]; then
  echo "peers.sh: installing manifold-3d@$manifold_version into $cache/npm" >&2
  mkdir -p "$cache/npm"
  npm install --prefix "$cache/npm" --no-save --no-audit --no-fund "manifold-3d@$manifold_version" >&2
fi
if [ ! -f "$cache/generator/gen.mjs" ]; then
  mkdir -p "$cache/generator"
  cp "$peers"/*.mjs "$cache/generator/"
  chmod -R u+w "$cache/generator"
fi

generate() {  # generate FILE ARGS...: runs the generator unless FILE is already there
  local file="$1"
  shift
  [ -f "$cache/data/$file" ] || node "$cache/generator/gen.mjs" "$@" --dir "$cache/data" >/dev/null
}
generate sphere_L3.off sphere 3
generate sphere_L5.off sphere 5
generate sphere_L6.off sphere 6
generate torus_256x128.off torus 256 128
generate spheres_L5_A.off pair spheres 5
generate spheres_L6_A.off pair spheres 6
generate tori_256x128_A.off pair tori 256 128
generate boxsphere_L6_A.off pair boxsphere 6

exec node "$repo/bench/peers.mjs" --polystack "$polystack" --data "$cache/data" \
  --modules "$cache/npm/node_modules" "$@"
