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
name=window_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
[ -x "$probe" ] && [ -x "$xdelete" ] || { echo "window_x11: build winprobe and xdelete first"; exit 1; }
start_x_session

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
wait_process_end "$probe_pid" "the probe" "after WM_CLOSE"

# ---- The end of the session ---------------------------------------------
"$probe" "$title session" >"$out/session.log" 2>&1 &
session_pid=$!
pids+=($session_pid)
wait_for "$out/session.log" '^activate 1' || fail "the second probe did not start"
kill -TERM "$session_pid"
wait_for "$out/session.log" '^loop ended' || fail "SIGTERM did not end the message loop"
grep -A1 '^saveapplication' "$out/session.log" | grep -q '^loop ended' ||
  fail "WM_SAVEAPPLICATION did not come just before the end of the loop"
grep -q '^close' "$out/session.log" && fail "the end of the session asked the window to close"
wait "$session_pid" || fail "the second probe ended with status $?"

echo "window_x11: ok (window $window on $DISPLAY; picture in $out/probe.png)"
