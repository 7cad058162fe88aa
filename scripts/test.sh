#!/usr/bin/env bash
# From nothing to a passing test suite: installs what is missing, builds the optimised and the
# sanitizer trees, and runs every test in both; the optimised tree is also packaged, and the package
# installed and run; then the fuzz targets are built and each runs for 60 seconds on its corpus.
# Any sanitizer finding or fuzzing finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc 2>/dev/null || echo 2)"
bash scripts/install-deps.sh
bash scripts/build.sh release
(cd build && ctest --output-on-failure -j "$jobs")
bash scripts/package.sh
bash scripts/build.sh asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
# The fuzz tree (clang, its own build-fuzz/) after the tests, with the sanitizer options it sets.
unset ASAN_OPTIONS UBSAN_OPTIONS
bash scripts/fuzz.sh 60
