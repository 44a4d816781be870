# Shared by the end-to-end scripts: a scratch area, a private X server
# (Xvfb, no window manager) and the small helpers every script uses.
# Source it after setting `name` (the script's name) and `out` (where its
# logs and pictures go); then call need_tools and start_x_session.

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "$name: FAIL: $*"
  for log in "$out"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
}

# Ends the script when a tool is missing (scripts/deps.sh installs them
# all): under CI (CI=true) as a failure, since CI installed them and a run
# that tested nothing must not pass; elsewhere as skipped (status 77, which
# ctest reports as "Not Run").
need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      [ "${CI:-}" = true ] && fail "$tool is not installed (scripts/deps.sh installs it)"
      echo "$name: $tool is not installed (scripts/deps.sh installs it); nothing tested"
      exit 77
    fi
  done
}

# Waits (generously: a loaded machine is slow) until the file holds a line
# matching the pattern.
wait_for() {
  local file=$1 pattern=$2
  for _ in $(seq 1 300); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xvfb on a display it picks itself (a screen of x_screen, default
# 1024x768), and points the layer at it with profiles and a runtime
# directory of the script's own.
start_x_session() {
  rm -rf "$out"
  mkdir -p "$out"
  Xvfb -displayfd 3 -screen 0 "${x_screen:-1024x768}x24" -nolisten tcp 3>"$scratch/display" 2>"$out/xvfb.log" &
  pids+=($!)
  for _ in $(seq 1 300); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
  done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$scratch/display")"
  export PLAT_DISPLAY=x11
  unset PLAT_TEST
  export XDG_CONFIG_HOME=$scratch/config PLAT_RUNTIME_DIR=$scratch/run
  mkdir -p "$XDG_CONFIG_HOME" "$PLAT_RUNTIME_DIR"
  chmod 700 "$PLAT_RUNTIME_DIR"
}

# ---- The dispatcher itself -------------------------------------------------
# For the scripts that run `record`: the program and its helper tools from
# the build directory given (record, eventsfile, xshot), checked.
need_record_tools() {
  local build=$1
  record=$build/bin/record
  eventsfile=$build/bin/eventsfile
  xshot=$build/bin/xshot
  for tool in "$record" "$eventsfile" "$xshot"; do
    [ -x "$tool" ] || { echo "$name: build $(basename "$tool") first"; exit 1; }
  done
}

# An events file of COUNT daily Message events a year ahead, named in the
# profile (USER_INI, application "Tarvo", key "EventsDemo"); sets `events`.
name_events_file() {
  local count=$1
  events=$scratch/Events.dat
  "$eventsfile" make "$events" "$count" || fail "could not make the events file"
  export USER_INI=$scratch/user.ini
  printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$events" >"$USER_INI"
}

# For the scripts that run record on a clock of their own, so that a minute
# change comes within seconds instead of up to a minute: sets
# `clock_preload`, what LD_PRELOAD needs for faketime's library (a sanitizer
# build wants its runtime first).  The library itself, not the faketime
# command, so that the process started is record's own.
need_fake_clock() {
  need_tools faketime
  local lib sanitizer
  lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so' | head -n1 || true)
  if [ -z "$lib" ]; then
    [ "${CI:-}" = true ] && fail "libfaketime is not installed (scripts/deps.sh installs it)"
    echo "$name: libfaketime is not installed (scripts/deps.sh installs it); nothing tested"
    exit 77
  fi
  sanitizer=$(ldd "${record:?need_record_tools first}" | awk '/libasan/ { print $3 }')
  clock_preload="${sanitizer:+$sanitizer }$lib"
  # The sanitizer's allocator reads the clock when it maps memory for the
  # first time; faketime, not started yet when a library's constructor
  # allocates first, then allocates from inside it and the process hangs
  # before main.  Without returning memory on a timer it reads no clock.
  clock_sanitizer_options=${sanitizer:+${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_release_to_os_interval_ms=-1}
}

# Becomes a command with the wall clock starting at START ("2030-01-01
# 10:00:45", in TZ) and running on from there; the monotonic clock, which
# the message loop's waits use, stays the machine's.  For the background
# (`on_fake_clock START COMMAND... &`), where $! is then the command's.
on_fake_clock() {
  local start=$1
  shift
  if [ -n "${clock_sanitizer_options:-}" ]; then export ASAN_OPTIONS=$clock_sanitizer_options; fi
  FAKETIME="@$start" FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD="$clock_preload" exec "$@"
}

# Starts record with its trace in LOG, waits for its main window (sets
# `main`) and for the events file to be read (start-up step 2); sets
# `record_pid`.
launch_record() {
  local log=$1
  PLAT_TRACE=1 "$record" 2>"$log" &
  record_pid=$!
  pids+=($record_pid)
  main=$(timeout 30 xdotool search --sync --name '^Tarvo - Event Dispatcher$' | head -n1) || fail "no main window"
  [ -n "$main" ] || fail "no main window"
  wait_for "$log" 'WM_USER+41 posted mp1=0x2 ' || fail "loading did not finish"
}

# Ctrl+N, and the event window it opens (sets `event`), given a moment to
# take the focus.
open_event_window() {
  xdotool key ctrl+n
  event=$(timeout 30 xdotool search --sync --name '^Tarvo - Event$' | head -n1) || fail "Ctrl+N opened no event window"
  sleep 0.5
}

# Answers the box titled "Tarvo" that comes up with its default button;
# WHAT names the question in the failure.
answer_box() {
  local box=""
  for _ in $(seq 1 100); do
    box=$(xdotool search --name '^Tarvo$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no question came up ($1)"
  # A loaded machine may show the box before it takes the keyboard: a
  # Return that went nowhere is pressed again.
  for _ in $(seq 1 5); do
    sleep 0.3
    xdotool key --clearmodifiers Return
    for _ in $(seq 1 20); do
      xdotool search --name '^Tarvo$' >/dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  fail "the question stayed up ($1)"
}

# Ctrl+S in the event window, the past-due question answered OK (a new
# event is due now), and the window gone.
schedule_event() {
  xdotool key ctrl+s
  answer_box "past due"
  for _ in $(seq 1 100); do
    xdotool search --name '^Tarvo - Event$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --name '^Tarvo - Event$' >/dev/null 2>&1 && fail "the event window stayed open after Schedule"
  return 0
}

# Exit (Ctrl+Q, from whichever of the program's windows is active), its
# question answered, and the program ended with status 0.
exit_record() {
  xdotool key ctrl+q
  answer_box "exit"
  wait_end "after Exit"
}

# Waits up to 30 s for a process of the script's to end by itself and
# checks that it ended with status 0; WHAT names it, WHEN says what should
# have ended it.
wait_process_end() {
  local pid=$1 what=$2 when=${3:-}
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$what did not end${when:+ $when}"
  wait "$pid" || fail "$what ended with status $?"
}

# The same for record.
wait_end() { wait_process_end "$record_pid" "the program" "${1:-}"; }
