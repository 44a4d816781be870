#!/usr/bin/env bash
# Builds everything and runs every test: first a plain build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The end-to-end runs drive real X servers and window managers against the
  # clock: they run after the others, a few at a time, so no burst of other
  # tests starves them.
  local e2e_jobs=$(( jobs < 4 ? jobs : 4 ))
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 -LE e2e &&
    ctest --output-on-failure -j "$e2e_jobs" --timeout 300 -L e2e)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The readers of outside files under the fuzzer, about 20 seconds a target.
FUZZ_JOBS=$jobs bash scripts/fuzz.sh build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DRECORD_SANITIZE=ON -DRECORD_BENCH=OFF
