#!/usr/bin/env bash
# A modal dialog on a real X server (Xvfb, no window manager): text typed
# into the first of two entry fields, Tab and Shift+Tab back (which selects
# the whole text), Ctrl+Ins copies it, Tab to the second field, Shift+Ins
# pastes it, Enter presses OK.  The fields hold the text, the X CLIPBOARD
# holds it for other programs, the owner was disabled while the dialog ran
# and enabled after.
#
#   dialog_x11.sh BUILD_DIR
#
# The dialog as OK was pressed is saved as BUILD_DIR/e2e/dialog_x11/dialog.png.
set -euo pipefail

build=${1:?usage: dialog_x11.sh BUILD_DIR}
probe=$build/bin/dlgprobe
out=$build/e2e/dialog_x11
name=dialog_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool xclip
[ -x "$probe" ] || { echo "dialog_x11: build dlgprobe first"; exit 1; }
start_x_session

"$probe" "$out/dialog.png" >"$out/probe.log" 2>&1 &
probe_pid=$!
pids+=($probe_pid)
wait_for "$out/probe.log" '^ready' || fail "the dialog did not show"
window=$(timeout 30 xdotool search --sync --name '^Probe - Two Fields$' | head -n1) || fail "no dialog window"
[ -n "$window" ] || fail "no dialog window"
sleep 0.3

text="Dentist at 4"
xdotool type --delay 30 "$text"
xdotool key Tab
xdotool key shift+Tab
xdotool key ctrl+Insert
xdotool key Tab
xdotool key shift+Insert
sleep 0.3
xdotool key Return
wait_for "$out/probe.log" '^result ' || fail "Enter did not end the dialog"

grep -qx "field1=$text" "$out/probe.log" || fail "the first field does not hold \"$text\""
grep -qx "field2=$text" "$out/probe.log" || fail "the second field does not hold the pasted \"$text\""
grep -qx 'owner-enabled=0' "$out/probe.log" || fail "the owner was not disabled while the dialog ran"
grep -qx 'result 0' "$out/probe.log" || fail "WinDlgBox did not answer 0 for OK"
grep -qx 'owner-enabled-after=1' "$out/probe.log" || fail "the owner was not enabled again"
clip=$(timeout 10 xclip -o -selection clipboard 2>"$out/xclip.log") || fail "xclip could not read the CLIPBOARD"
[ "$clip" = "$text" ] || fail "the X CLIPBOARD holds \"$clip\", not \"$text\""
[ -s "$out/dialog.png" ] || fail "no picture of the dialog"

kill -TERM "$probe_pid"
for _ in $(seq 1 100); do
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$probe_pid" 2>/dev/null && fail "the probe did not end after SIGTERM"
echo "dialog_x11: ok (window $window on $DISPLAY; picture in $out/dialog.png)"
