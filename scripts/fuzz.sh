#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs each on its corpus.
#   scripts/fuzz.sh [seconds] [target ...]
# seconds: how long each target runs (default 60); targets: default all that the tree builds
# (build-fuzz/fuzz_targets.txt). FUZZ_WORKERS=n runs n fuzzing processes per target.
# The run fails on any crash, sanitizer finding, leak, timeout (10 s per input) or out-of-memory
# (2 GB); the input that caused it is kept in build-fuzz/artifacts/<target>/. New inputs found on
# the way collect in build-fuzz/corpus/<target>/; the seeds in fuzz/corpus/<target>/ stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
workers="${FUZZ_WORKERS:-1}"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYSTACK_FUZZ=ON \
    -DPOLYSTACK_BUILD_TESTS=OFF -DPOLYSTACK_BUILD_BENCH=OFF -DPOLYSTACK_BUILD_VIEWER=OFF
else
  cmake -S . -B build-fuzz >/dev/null
fi
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < build-fuzz/fuzz_targets.txt; fi
# Only the targets and the core they link.
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

dictionary_of() {
  case "$1" in
    fuzz_loadoff) echo "-dict=fuzz/off.dict" ;;
    fuzz_loadnef3) echo "-dict=fuzz/nef3.dict" ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in "${targets[@]}"; do
  work="build-fuzz/corpus/$target"
  artifacts="build-fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts" build-fuzz/logs
  parallel=()
  if [ "$workers" -gt 1 ]; then
    # Fork mode would otherwise pass over timeouts and out-of-memory inputs.
    parallel=(-fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
  fi
  echo "fuzz: $target for ${seconds}s on fuzz/corpus/$target"
  status=0
  "build-fuzz/fuzz/$target" $(dictionary_of "$target") -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "${parallel[@]}" \
    "$work" "fuzz/corpus/$target" > "build-fuzz/logs/$target.log" 2>&1 || status=$?
  grep -E '^#[0-9]+.*(DONE|pulse|REDUCE|NEW)' "build-fuzz/logs/$target.log" | tail -1 || true
  grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target FAILED (status $status); log: build-fuzz/logs/$target.log" >&2
    tail -40 "build-fuzz/logs/$target.log" >&2
    exit 1
  fi
done
echo "fuzz: every target ran ${seconds}s without a finding"
