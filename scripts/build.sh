#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh [release|asan]
# release: optimised build in build/; asan: AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/,
# at -O1 so that the sanitised suite runs in a fraction of the -O0 time (GCC's maybe-uninitialized
# analysis gives false alarms inside the standard headers at that level under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
jobs="$(nproc 2>/dev/null || echo 2)"
case "$kind" in
  release) dir=build;      args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1 -Wno-maybe-uninitialized" -DPOLYSTACK_SANITIZE=ON -DPOLYSTACK_BUILD_BENCH=OFF) ;;
  *) echo "usage: scripts/build.sh [release|asan]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}"
cmake --build "$dir" -j "$jobs"
