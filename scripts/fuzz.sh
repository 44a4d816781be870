#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/) and runs each for a
# short while: FUZZ_SECONDS (20) a target, FUZZ_JOBS (nproc) at a time.  A
# crash, a leak or a failed check ends the run with the failing input kept
# under build-fuzz/fuzz-artifacts/.  The seeds are the program's own
# compiled data files and an events file, when the plain build made them.
#
#   bash scripts/fuzz.sh [PLAIN_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
plain=${1:-build}
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
dir=build-fuzz
targets=(events301_fuzz events30_fuzz events23_fuzz events301_sums_fuzz events30_sums_fuzz
  profile_fuzz msgfile_fuzz helpfile_fuzz request_fuzz)

cxx=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$cxx" ] || { echo "fuzz: clang++ is not installed (scripts/deps.sh installs it)"; exit 1; }
cc=$(command -v clang-14 || command -v clang)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DRECORD_FUZZ=ON -DRECORD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

work=$dir/fuzz-run
artifacts=$dir/fuzz-artifacts
rm -rf "$work"
mkdir -p "$artifacts" "$work"
seed() {  # target, files...
  local corpus=$work/$1; shift
  mkdir -p "$corpus"
  for file in "$@"; do [ -f "$file" ] && cp "$file" "$corpus/" || true; done
}
# An events file's entries (the input is what follows the 22-byte header).
if [ -x "$plain/bin/eventsfile" ]; then
  "$plain/bin/eventsfile" make "$work/events.dat" 3 >/dev/null
  mkdir -p "$work/seeds"
  tail -c +23 "$work/events.dat" >"$work/seeds/entries"
fi
for t in events301_fuzz events301_sums_fuzz; do seed "$t" "$work/seeds/entries"; done
for t in events30_fuzz events23_fuzz events30_sums_fuzz; do seed "$t"; done
seed msgfile_fuzz "$plain"/share/record/*.MSG
seed helpfile_fuzz "$plain/share/record/tarvo.hlp"
seed profile_fuzz
seed request_fuzz
printf '["Tarvo"]\n"EventsDemo" = "C:\\\\EVENTS.DAT"\n"High Key" = hex 2a 00 00 00\n' \
  >"$work/profile_fuzz/profile"

run() {
  local target=$1
  if "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz: $target: $(grep -o 'DONE .*' "$work/$target.log" | head -n1)"
  else
    echo "fuzz: $target FAILED"; tail -n 40 "$work/$target.log"; return 1
  fi
}
status=0
pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
