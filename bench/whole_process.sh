#!/usr/bin/env bash
# The whole-process figures of the dispatcher, measured from outside on a
# private X server (Xvfb), each printed with the goal it is judged by:
#   start-up   start -> main window mapped and painted (median), beside xterm
#   memory     resident and private memory with 1,000 events, idle (private
#              also beside a neighbour mapping the system libraries, as a
#              desktop's other programs do)
#   idle       processor time of all threads over a stretch with none due
#   dispatch   how late a Program event starts after hh:mm:00 (p50/p99),
#              with 1,000 and with 10,000 events, 3 due a minute
# usage: bench/whole_process.sh BUILD [--short] [start-up|memory|idle|dispatch ...]
#   --short: 20 s of idle instead of 120 s, one dispatch minute instead of 3.
# The helpers (first_paint, stamp, tick, neighbour, dispatch_events) come from
# BUILD/bin, or from $BENCH_TOOLS when BUILD is an older build without them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench/whole_process.sh BUILD [--short] [figure ...]}" && pwd)
shift
short=0
figures=()
for arg in "$@"; do
  case $arg in
    --short) short=1 ;;
    start-up|memory|idle|dispatch) figures+=("$arg") ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done
[ ${#figures[@]} -gt 0 ] || figures=(start-up memory idle dispatch)
idle_seconds=$([ $short = 1 ] && echo 20 || echo 120)
dispatch_minutes=$([ $short = 1 ] && echo 1 || echo 3)

name=whole_process
out=$build/bench/whole_process
# shellcheck source=../tests/e2e/lib/x11_session.sh
source "$here/../tests/e2e/lib/x11_session.sh"
tools=${BENCH_TOOLS:-$build/bin}
record=$build/bin/record
for tool in "$record" "$tools/first_paint" "$tools/stamp" "$tools/tick" "$tools/neighbour" "$tools/dispatch_events"; do
  [ -x "$tool" ] || { echo "$name: $tool is missing: build it first"; exit 1; }
done
need_tools Xvfb xdotool
start_x_session
# The 50 ms pause after each record read stays in the program; here it
# would only make loading thousands of events slow.
export RECORD_READER_PACING=0

# 1,000 Message events a year ahead, none due and none past due.
quiet_events() {
  "$tools/dispatch_events" "$1" 1000 0 0 "$tools/stamp" /dev/null >/dev/null || fail "events file"
}

use_events_file() {  # FILE: named in a fresh profile
  export USER_INI=$scratch/user.ini
  printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$1" >"$USER_INI"
}

# Starts record and waits for its main window; sets record_pid.
start_record() {
  "$record" 2>>"$out/record.log" &
  record_pid=$!
  pids+=($record_pid)
  timeout 60 xdotool search --sync --name '^Tarvo - Event Dispatcher$' >/dev/null || fail "no main window"
}

# The first time at or after $1 (epoch s) that is second $2 of a minute.
next_second_of_minute() {
  echo $(( $1 + ( ($2 - $1 % 60) % 60 + 60 ) % 60 ))
}

# Waits, once for the idle process, until the work that follows loading
# once is over: the loaded list's first save (second 15), the first purge
# (second 45) and a minute change after both, at which the main window is
# drawn again and the allocator gives back what the first save freed.
# They are no idle cost, and in a stretch of two minutes they would count
# as if they came every two minutes.  Counted from a settled process,
# whose loading is over.
wait_for_steady_idle() {
  [ "${steady_pid:-}" = "$idle_pid" ] && return 0
  local save purge until settled
  settled=$(date +%s)
  save=$(next_second_of_minute "$settled" 16)
  purge=$(next_second_of_minute "$settled" 46)
  until=$((save > purge ? save : purge))
  until=$(next_second_of_minute "$until" 3)
  while [ "$(date +%s)" -lt "$until" ]; do sleep 1; done
  settle "$idle_pid"
  steady_pid=$idle_pid
}

stop_record() {
  kill -TERM "$record_pid" 2>/dev/null || true
  wait "$record_pid" 2>/dev/null || true
}

# Waits until the process has used no processor time for a second: loading
# and the first paints are over.
settle() {
  local before after
  for _ in $(seq 1 120); do
    before=$(cpu_ns "$1")
    sleep 1
    after=$(cpu_ns "$1")
    [ $((after - before)) -lt 2000000 ] && return 0
  done
}

cpu_ns() {  # sum of the time on a processor of every thread, ns
  cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'
}
runs_of() {  # sum of the times every thread was put on a processor
  cat /proc/"$1"/task/*/schedstat | awk '{ s += $3 } END { printf "%d\n", s }'
}
threads_of() {  # one line per thread: id, name, ns on a processor, runs
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "$(basename "$task")" "$(tr ' ' _ <"$task/comm")" "$(awk '{ print $1, $3 }' "$task/schedstat")"
  done
}

verdict() {  # VALUE GOAL: "met" or "missed" for a bound from above
  awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "missed" }'
}

figure_start_up() {
  quiet_events "$scratch/start.dat"
  use_events_file "$scratch/start.dat"
  local ours theirs
  ours=$("$tools/first_paint" -n 11 -t 'Tarvo - Event Dispatcher' -- "$record" 2>>"$out/record.log" | tail -n1)
  theirs=$("$tools/first_paint" -n 11 -- xterm -e sleep 30 | tail -n1)
  local median yard
  median=$(echo "$ours" | awk '{ print $7 }')
  yard=$(echo "$theirs" | awk '{ print $7 }')
  echo "start-up: record $ours"
  echo "start-up: xterm  $theirs"
  echo "start-up: median $median ms, goal <= 60 ms: $(verdict "$median" 60); ratio to xterm $(awk -v a="$median" -v b="$yard" 'BEGIN { printf "%.2f", a / b }')"
}

# Memory and idle share one process with 1,000 events loaded.
idle_process() {
  [ -n "${idle_pid:-}" ] && return 0
  quiet_events "$scratch/idle.dat"
  use_events_file "$scratch/idle.dat"
  start_record
  idle_pid=$record_pid
  settle "$idle_pid"
}

private_mb() {  # PID: private (clean and dirty) memory in MB
  awk '/^Private_(Clean|Dirty):/ { s += $2 } END { printf "%.1f", s / 1024 }' /proc/"$1"/smaps_rollup
}

# Starts the neighbour (bench/support/neighbour.c) on every file the
# process maps from outside the build: the system libraries, fonts and
# font caches, which on a desktop the other programs map too.
start_neighbour() {
  local files
  mapfile -t files < <(awk -v build="$build" '$6 ~ /^\// && index($6, build) != 1 { print $6 }' /proc/"$1"/maps | sort -u)
  coproc NEIGHBOUR { exec "$tools/neighbour" "${files[@]}"; }
  pids+=($NEIGHBOUR_PID)
  neighbour_pid=$NEIGHBOUR_PID
  local line
  read -r -t 30 line <&"${NEIGHBOUR[0]}" || fail "the neighbour did not start"
}

# Measured as the process idles all day.
figure_memory() {
  idle_process
  wait_for_steady_idle
  local rss rss_mb alone beside
  rss=$(awk '/^Rss:/ { print $2 }' /proc/"$idle_pid"/smaps_rollup)
  rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')
  alone=$(private_mb "$idle_pid")
  start_neighbour "$idle_pid"
  beside=$(private_mb "$idle_pid")
  echo "memory: resident $rss_mb MB (goal <= 18: $(verdict "$rss_mb" 18)), $(ls /proc/"$idle_pid"/task | wc -l) threads"
  echo "memory: private $beside MB beside a session mapping the same system libraries and fonts (goal <= 4: $(verdict "$beside" 4)); $alone MB as the only process mapping them"
  # Where the private part lies, beside the neighbour: what the system
  # libraries still hold privately is their own data.
  awk -v build="$build" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = $6
      if (name == "") kind = "anon"; else if (name == "[heap]") kind = "heap"
      else if (index(name, build) == 1) kind = "own"; else if (name ~ /^\//) kind = "lib"; else kind = "other"
      if (kind == "own") sub(".*/", "", name)
    }
    /^Private_(Clean|Dirty):/ { kb[kind] += $2; if (kind == "own") mine[name] += $2 }
    /^Private_Dirty:/ && kind == "anon" && $2 > largest { largest = $2 }
    END {
      printf "memory: private KB: heap %d, anonymous %d (largest %d), own code %d (", kb["heap"], kb["anon"], largest, kb["own"]
      sep = ""; for (n in mine) { printf "%s%s %d", sep, n, mine[n]; sep = ", " }
      printf "), other libraries %d, other %d\n", kb["lib"], kb["other"]
    }' /proc/"$idle_pid"/smaps
  kill "$neighbour_pid" 2>/dev/null || true
}

# Beside the dispatcher runs the yardstick, a process that only wakes every
# second: what a one-second clock costs at the least on this machine.  The
# clock's one-second tick is part of the program, so where the yardstick
# alone costs more than the goal, the ratio to it is the figure to judge.
figure_idle() {
  idle_process
  wait_for_steady_idle
  "$tools/tick" &
  local tick_pid=$!
  pids+=($tick_pid)
  sleep 1
  local cpu0 runs0 cpu1 runs1 tick0 tick1 threads0 threads1
  threads0=$(threads_of "$idle_pid")
  cpu0=$(cpu_ns "$idle_pid")
  runs0=$(runs_of "$idle_pid")
  tick0=$(cpu_ns "$tick_pid")
  sleep "$idle_seconds"
  cpu1=$(cpu_ns "$idle_pid")
  runs1=$(runs_of "$idle_pid")
  tick1=$(cpu_ns "$tick_pid")
  threads1=$(threads_of "$idle_pid")
  kill "$tick_pid"
  local per_hour tick_hour ratio
  per_hour=$(awk -v d=$((cpu1 - cpu0)) -v t="$idle_seconds" 'BEGIN { printf "%.3f", d / 1e9 * 3600 / t }')
  tick_hour=$(awk -v d=$((tick1 - tick0)) -v t="$idle_seconds" 'BEGIN { printf "%.3f", d / 1e9 * 3600 / t }')
  ratio=$(awk -v a="$per_hour" -v b="$tick_hour" 'BEGIN { printf "%.2f", a / b }')
  echo "idle: $per_hour s of processor per hour over $idle_seconds s, $(awk -v r=$((runs1 - runs0)) -v t="$idle_seconds" 'BEGIN { printf "%.2f", r / t }') wake-ups a second; goal <= 0.05 s/h: $(verdict "$per_hour" 0.05)"
  echo "idle: a bare one-second wake-up (bench/support/tick.c) costs $tick_hour s per hour here$(awk -v b="$tick_hour" 'BEGIN { if (b > 0.05) printf ", more than the goal by itself" }')"
  echo "idle: ratio to the one-second wake-up $ratio (1.00: the tick costs no more than a bare wake-up)"
  echo "idle: threads over the stretch (a run is one time on a processor, preemptions included):"
  join <(echo "$threads0" | sort) <(echo "$threads1" | sort) | sort -n |
    awk -v t="$idle_seconds" -v main="$idle_pid" '{
      printf "  thread %-7s %-13s %7.2f ms on processor, %4d runs (%.2f a second)%s\n", $1, $2, ($6 - $3) / 1e6,
        $7 - $4, ($7 - $4) / t, $1 == main ? "  <- main: windows and the clock" : "" }'
}

figure_dispatch_of() {
  local count=$1 stamps=$scratch/stamps.$1 first
  rm -f "$stamps"
  first=$("$tools/dispatch_events" "$scratch/dispatch.dat" "$count" "$dispatch_minutes" 3 "$tools/stamp" "$stamps") ||
    fail "dispatch events file"
  use_events_file "$scratch/dispatch.dat"
  start_record
  local end=$((first + 60 * (dispatch_minutes - 1) + 5))
  while [ "$(date +%s)" -lt "$end" ]; do sleep 1; done
  stop_record
  [ -s "$stamps" ] || fail "no Program event started"
  # stamp lines: <started, epoch s.ns> <minute, epoch s> <key>
  awk '{ printf "%.3f\n", ($1 - $2) * 1000 }' "$stamps" | sort -n >"$stamps.ms"
  local n p50 p99
  n=$(wc -l <"$stamps.ms")
  p50=$(awk -v n="$n" 'NR == int((n + 1) * 0.5 + 0.5) || (NR == n && n == 1) { print; exit }' "$stamps.ms")
  p99=$(awk -v n="$n" 'NR == (int(n * 0.99 + 0.999) < 1 ? 1 : int(n * 0.99 + 0.999)) { print; exit }' "$stamps.ms")
  echo "dispatch $count events: $n started of $((3 * dispatch_minutes)), late by p50 $p50 ms, p99 $p99 ms (all: $(tr '\n' ' ' <"$stamps.ms")); goal p99 <= 10 ms: $(verdict "$p99" 10)"
}

figure_dispatch() {
  figure_dispatch_of 1000
  figure_dispatch_of 10000
}

echo "whole-process figures of $record, $(date -u '+%F %T') UTC, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
for figure in "${figures[@]}"; do
  case $figure in
    start-up) figure_start_up ;;
    memory) figure_memory ;;
    idle) figure_idle ;;
    dispatch) [ -n "${idle_pid:-}" ] && { record_pid=$idle_pid; stop_record; idle_pid=; }; figure_dispatch ;;
  esac
done
[ -n "${idle_pid:-}" ] && { record_pid=$idle_pid; stop_record; }
exit 0
