#!/usr/bin/env bash
# The real program under Xvfb lets go of the images of windows nothing
# draws into, and draws into them again without a flaw:
#  - idle, the process holds no mapping the size of the Posted Events
#    desktop's image (the server's copy shows the window);
#  - the desktop and the main window, each active and idle, look the same
#    before and after their menu bar is taken into use and left again
#    (F10, Escape): drawn into the image brought back, they show what they
#    showed, pixel for pixel.
# Pictures: BUILD/e2e/idle_images_x11/{desktop,main}_{before,menu,after}.png.
#
#   idle_images_x11.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: idle_images_x11.sh BUILD_DIR}
out=$build/e2e/idle_images_x11
name=idle_images_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
need_record_tools "$build"
# A screen where the desktop and the main window do not overlap.
x_screen=1280x1024 start_x_session
name_events_file 50
launch_record "$out/record.log"
desktop=$(timeout 30 xdotool search --sync --name '^Tarvo - Posted Events$' | head -n1) || fail "no desktop"
eval "$(xdotool getwindowgeometry --shell "$desktop")"
image_kb=$((WIDTH * HEIGHT * 4 / 1024))

# KB of the largest private anonymous mapping of the process.
largest_anonymous_kb() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { anon = ($6 == "") } anon && /^Private_Dirty:/ { if ($2 > max) max = $2 }
       END { print max + 0 }' /proc/"$record_pid"/smaps
}

# Waits until the process holds nothing the size of the desktop's image:
# half a second without drawing lets the images go, at the clock's next
# tick at the latest.
wait_images_let_go() {
  local held
  for _ in $(seq 1 100); do
    held=$(largest_anonymous_kb)
    [ "$held" -lt "$image_kb" ] && return 0
    sleep 0.1
  done
  fail "$1: a mapping of $held KB stays, the desktop's image is $image_kb KB"
}

# WINDOW, active and idle, pictured before and after F10 and Escape.
menu_round_trip() {
  local label=$1 window=$2
  xdotool mousemove --window "$window" $(( $3 )) $(( $4 )) click 1
  sleep 1.5
  wait_images_let_go "$label idle"
  "$xshot" "$out/${label}_before.png" "$window" || fail "no picture of the $label"
  xdotool key F10
  sleep 0.5
  "$xshot" "$out/${label}_menu.png" "$window" || fail "no picture of the $label"
  cmp -s "$out/${label}_before.png" "$out/${label}_menu.png" && fail "F10 changed nothing on the $label"
  xdotool key Escape
  sleep 0.5
  "$xshot" "$out/${label}_after.png" "$window" || fail "no picture of the $label"
  cmp -s "$out/${label}_before.png" "$out/${label}_after.png" ||
    fail "the $label looks different after being drawn into again (see ${label}_before.png, ${label}_after.png)"
}

wait_images_let_go "after start-up"
eval "$(xdotool getwindowgeometry --shell "$desktop")"
menu_round_trip desktop "$desktop" "WIDTH / 2" "HEIGHT / 2"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_round_trip main "$main" "WIDTH / 2" "HEIGHT - 10"

kill -TERM "$record_pid"
wait_end "after SIGTERM"
echo "$name: ok (no mapping as large as the desktop's $image_kb KB image while idle; pictures in $out)"
