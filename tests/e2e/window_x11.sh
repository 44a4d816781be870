#!/usr/bin/env bash
# A top-level window on a real X server (Xvfb, no window manager): found by
# its title, typed into, clicked, closed the way a window manager closes a
# window, and ended by SIGTERM as at the end of a session.
#
#   window_x11.sh BUILD_DIR
#
# The probe's window is saved as BUILD_DIR/e2e/window_x11/probe.png.
set -euo pipefail

build=${1:?usage: window_x11.sh BUILD_DIR}
probe=$build/bin/winprobe
xdelete=$build/bin/xdelete
out=$build/e2e/window_x11
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_x11: $tool is not installed (scripts/deps.sh installs it); nothing tested"
    exit 0
  fi
done
[ -x "$probe" ] && [ -x "$xdelete" ] || { echo "window_x11: build winprobe and xdelete first"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "window_x11: FAIL: $*"
  for log in "$out"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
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

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$out/xvfb.log" &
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

# ---- Keys, a click and a close request ------------------------------------
title="Tarvo Probe $$"
"$probe" "$title" "$out/probe.png" >"$out/probe.log" 2>&1 &
probe_pid=$!
pids+=($probe_pid)
wait_for "$out/probe.log" '^ready' || fail "the probe did not start"
window=$(timeout 30 xdotool search --sync --name "^$title\$" | head -n1) || fail "no window named \"$title\""
[ -n "$window" ] || fail "no window named \"$title\""
wait_for "$out/probe.log" '^activate 1' || fail "the probe's window was not activated"
wait_for "$out/probe.log" '^focus 1' || fail "the probe's window did not get the focus"

# Without a window manager the active frame has the keyboard: XTest keys
# reach it.
xdotool key a
wait_for "$out/probe.log" '^char fs=0x0005 chr=0x61 vk=0x00' || fail "typing a did not arrive as WM_CHAR 'a'"
xdotool key Return
wait_for "$out/probe.log" 'chr=0x0d vk=0x08' || fail "Return did not arrive as VK_NEWLINE"
xdotool key shift+Tab
wait_for "$out/probe.log" 'vk=0x07' || fail "Shift+Tab did not arrive as VK_BACKTAB"

# The window is 400 x 240 at the top left (100, 100 from the bottom of a
# 768-pel screen): X's (250, 60) in the window is (250, 179) y up.
xdotool mousemove --window "$window" 250 60 click 1
wait_for "$out/probe.log" '^button1down 250 179' || fail "the click did not arrive as WM_BUTTON1DOWN at 250, 179"

"$xdelete" "$window" || fail "could not send WM_DELETE_WINDOW"
wait_for "$out/probe.log" '^close' || fail "WM_DELETE_WINDOW did not arrive as WM_CLOSE"
wait_for "$out/probe.log" '^saved' || fail "the probe did not save its window"
for _ in $(seq 1 100); do
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$probe_pid" 2>/dev/null && fail "the probe did not end after WM_CLOSE"
wait "$probe_pid" || fail "the probe ended with status $?"

# ---- The end of the session ---------------------------------------------
"$probe" "$title session" >"$out/session.log" 2>&1 &
session_pid=$!
pids+=($session_pid)
wait_for "$out/session.log" '^activate 1' || fail "the second probe did not start"
kill -TERM "$session_pid"
wait_for "$out/session.log" '^close' || fail "SIGTERM did not arrive as WM_SAVEAPPLICATION and WM_CLOSE"
grep -A1 '^saveapplication' "$out/session.log" | grep -q '^close' || fail "WM_SAVEAPPLICATION did not come just before WM_CLOSE"
wait "$session_pid" || fail "the second probe ended with status $?"

echo "window_x11: ok (window $window on $DISPLAY; picture in $out/probe.png)"
