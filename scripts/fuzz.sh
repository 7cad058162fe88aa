#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs each on its corpus.
#   scripts/fuzz.sh [seconds] [target ...]
# seconds: how long each target runs (default 60); targets: default all that the tree builds
# (build-fuzz/fuzz_targets.txt), run side by side. FUZZ_WORKERS=n runs n fuzzing processes per
# target.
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
parallel=()
if [ "$workers" -gt 1 ]; then
  # Fork mode would otherwise pass over timeouts and out-of-memory inputs.
  parallel=(-fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
fi
# The targets run side by side, each for the full time.
pids=()
for target in "${targets[@]}"; do
  work="build-fuzz/corpus/$target"
  artifacts="build-fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts" build-fuzz/logs
  echo "fuzz: $target for ${seconds}s on fuzz/corpus/$target"
  "build-fuzz/fuzz/$target" $(dictionary_of "$target") -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "${parallel[@]}" \
    "$work" "fuzz/corpus/$target" > "build-fuzz/logs/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  log="build-fuzz/logs/$target.log"
  echo "fuzz: $target: $(grep -E '^#[0-9]+' "$log" | tail -1)"
  grep -E '^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target FAILED (status $status); log: $log" >&2
    tail -40 "$log" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz: every target ran ${seconds}s without a finding"
