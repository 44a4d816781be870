#!/usr/bin/env bash
# A standard frame on a real X server (Xvfb, no window manager): a window of
# its own with its name and icon; keys typed reach its client, accelerators
# and the menu (by keyboard and by mouse, its submenu a window of its own)
# give commands, a disabled item's accelerator gives none, and the window
# manager's close arrives as WM_CLOSE.
#
#   frame_x11.sh BUILD_DIR
#
# The probe's frame is saved as BUILD_DIR/e2e/frame_x11/frame.png.
set -euo pipefail

build=${1:?usage: frame_x11.sh BUILD_DIR}
probe=$build/bin/frameprobe
xdelete=$build/bin/xdelete
out=$build/e2e/frame_x11
name=frame_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool xprop
[ -x "$probe" ] && [ -x "$xdelete" ] || { echo "frame_x11: build frameprobe and xdelete first"; exit 1; }
start_x_session

title="Tarvo Frame $$"
"$probe" "$title" "$out/frame.png" >"$out/probe.log" 2>&1 &
probe_pid=$!
pids+=($probe_pid)
wait_for "$out/probe.log" '^ready' || fail "the probe did not start"
window=$(timeout 30 xdotool search --sync --name "^$title\$" | head -n1) || fail "no window named \"$title\""
[ -n "$window" ] || fail "no window named \"$title\""
wait_for "$out/probe.log" '^activate 1' || fail "the frame's client did not hear of its activation"

# The icon of the resources (8 x 8) is the window's icon, offered at the
# sizes a desktop picks from.
xprop -id "$window" _NET_WM_ICON >"$out/icon.log" 2>&1 || true
for side in 16 32 48; do
  grep -q -e "Icon ($side x $side)" "$out/icon.log" || fail "the window has not the frame's icon at $side x $side"
done
# At 16 x 16 each pel is two: the black edge, then the red ring inside it.
rows=$(grep -A2 'Icon (16 x 16)' "$out/icon.log" | tail -n2 | tr -d '\t')
[ "$rows" = "$(printf '████████████████\n█▓▓▓▓▓▓▓▓▓▓▓▓▓▓█')" ] || fail "the window's icon is not the frame's: $rows"

# A plain key reaches the client; Ctrl+N is the accelerator of New (11).
xdotool key a
wait_for "$out/probe.log" '^char chr=0x61 vk=0x00' || fail "typing a did not reach the client"
xdotool key ctrl+n
wait_for "$out/probe.log" '^command 11 3' || fail "Ctrl+N did not give WM_COMMAND 11 from the accelerator"
# Ctrl+G belongs to a disabled item: nothing, neither a command nor a key.
xdotool key ctrl+g
xdotool key b
wait_for "$out/probe.log" '^char chr=0x62' || fail "typing b did not reach the client"
grep -q '^command 12' "$out/probe.log" && fail "the disabled item's accelerator gave a command"
grep -q '^char chr=0x67' "$out/probe.log" && fail "the disabled item's accelerator reached the client as a key"

# By keyboard: Alt+F opens the File submenu, N chooses New.
xdotool key alt+f
wait_for "$out/probe.log" '^initmenu 10' || fail "Alt+F did not open the File submenu"
xdotool key n
wait_for "$out/probe.log" '^command 11 2' || fail "N in the submenu did not give WM_COMMAND 11 from the menu"

# By mouse: the menu bar is 24 pels below the frame's top (size border and
# title bar); the submenu opens under the File item as a window of its own,
# its first item a row lower.
xdotool mousemove --window "$window" 15 34 click 1
wait_for "$out/probe.log" '^initmenu 10$' || fail "a click on File did not open its submenu"
[ "$(grep -c '^initmenu 10' "$out/probe.log")" -ge 2 ] || fail "a click on File did not open its submenu"
sleep 0.3
xdotool mousemove 130 157 click 1
for _ in $(seq 1 100); do
  [ "$(grep -c '^command 11 2' "$out/probe.log")" -ge 2 ] && break
  sleep 0.1
done
[ "$(grep -c '^command 11 2' "$out/probe.log")" -ge 2 ] || fail "a click on New did not give WM_COMMAND 11 from the menu"

"$xdelete" "$window" || fail "could not send WM_DELETE_WINDOW"
wait_for "$out/probe.log" '^close' || fail "WM_DELETE_WINDOW did not arrive as WM_CLOSE"
wait_process_end "$probe_pid" "the probe" "after WM_CLOSE"
echo "frame_x11: ok (window $window on $DISPLAY; picture in $out/frame.png)"
