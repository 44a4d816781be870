#!/usr/bin/env bash
# The dispatcher on a high-resolution screen (Xvfb, no window manager): run
# once on a 1024x768 screen at 96 dpi, then on the same screen with twice
# the pels (2048x1536) and Xft.dpi 192 in the X resources, as a desktop
# sets it when the user picks a scale of 2.  At 192 dpi the main window and the event window (made from text
# units) are twice the size, and the Event menu opens twice as tall.
#
#   dpi_x11.sh BUILD_DIR
#
# Pictures in BUILD_DIR/e2e/dpi_x11/: main-96.png, main-192.png,
# menu-192.png (the Event menu), event-96.png, event-192.png.
set -euo pipefail

build=${1:?usage: dpi_x11.sh BUILD_DIR}
out=$build/e2e/dpi_x11
name=dpi_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool xprop xwininfo
need_record_tools "$build"
x_screen=1024x768
start_x_session
name_events_file 3
fresh_profile=$scratch/fresh.ini
cp "$USER_INI" "$fresh_profile"
kept=$scratch/kept
mkdir -p "$kept"

size_of() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

twice() {
  local small=$1 large=$2 what=$3
  [ "${large%x*}" -eq $((2 * ${small%x*})) ] && [ "${large#*x}" -eq $((2 * ${small#*x})) ] ||
    fail "the $what is $large at 192 dpi, not twice its $small at 96 dpi"
}

stop_record() {
  kill -TERM "$record_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$record_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$record_pid" 2>/dev/null || true
  wait "$record_pid" 2>/dev/null || true
}

# ---- At 96 dpi: no Xft.dpi, and Xvfb's own physical size says 96 or so ----
launch_record "$kept/96.log"
sleep 0.5
size96=$(size_of "$main")
"$xshot" "$kept/main-96.png" "$main" || fail "could not take the main window's picture at 96 dpi"
open_event_window
event96=$(size_of "$event")
"$xshot" "$kept/event-96.png" "$event" || fail "could not take the event window's picture at 96 dpi"
stop_record

# ---- At 192 dpi ------------------------------------------------------------
x_screen=2048x1536
start_x_session
cp "$kept"/* "$out/"
export USER_INI=$scratch/user.ini
cp "$fresh_profile" "$USER_INI"  # no place saved by the first run
# A client that stays connected, so the server keeps its resources (Xvfb
# resets when its last client leaves).
xprop -root -spy RESOURCE_MANAGER >/dev/null 2>&1 &
pids+=($!)
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
xprop -root RESOURCE_MANAGER | grep -q 'Xft.dpi' || fail "the X resources did not take Xft.dpi"
launch_record "$out/192.log"
sleep 0.5
size192=$(size_of "$main")
"$xshot" "$out/main-192.png" "$main" || fail "could not take the main window's picture at 192 dpi"
twice "$size96" "$size192" "main window"

# The Event menu, opened by its mnemonic, twice as tall as its items' text.
xdotool key alt+e
# The menu is the one window of the program without a title; a loaded
# machine may take a while to show it.
menu=""
for _ in $(seq 1 100); do
  menu=$(xdotool search --onlyvisible --class record 2>/dev/null | while read -r w; do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && echo "$w"
  done | head -n1 || true)
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "the Event menu did not open"
sleep 0.3
"$xshot" "$out/menu-192.png" "$menu" || fail "could not take the menu's picture"
menu_h=$(size_of "$menu")
menu_h=${menu_h#*x}
# Six items and a separator: at 96 dpi each item is at least 18 pels high.
[ "$menu_h" -ge $((2 * 5 * 18)) ] || fail "the Event menu is only $menu_h pels high at 192 dpi"
xdotool key Escape Escape
sleep 0.3

# A new event window: made from text units of a font twice the size.
open_event_window
twice "$event96" "$(size_of "$event")" "event window"
xdotool type --delay 20 "Sharp at 192 dpi"
sleep 0.3
"$xshot" "$out/event-192.png" "$event" || fail "could not take the event window's picture"
stop_record
echo "dpi_x11: ok (main window $size96 at 96 dpi, $size192 at 192 dpi; pictures in $out)"
