#!/usr/bin/env bash
# The real program under Xvfb lets go of the images of windows nothing
# draws into, and draws into them again without a flaw:
#  - idle, the process holds no mapping the size of the Posted Events
#    desktop's image (the server's copy shows the window);
#  - the desktop activated and the main window activated again, each drawn
#    into its image brought back, look as before, pixel for pixel.
# Pictures: BUILD/e2e/idle_images_x11/{desktop,main}_{before,after}.png and
# desktop_active.png.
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
sanitizer=$(ldd "$record" | awk '/libasan/ { print $3 }')

# KB of the largest private anonymous mapping of the process.
largest_anonymous_kb() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { anon = ($6 == "") } anon && /^Private_Dirty:/ { if ($2 > max) max = $2 }
       END { print max + 0 }' /proc/"$record_pid"/smaps
}

# Waits until the process holds nothing the size of the desktop's image:
# half a second without drawing lets the images go
# (once: a window drawn again a while later keeps its next
# image for a while).
wait_images_let_go() {
  local held
  # The sanitizers' allocator maps its own large regions: the sizes say
  # nothing there, and the pictures are still compared.
  [ -n "$sanitizer" ] && { sleep 1.5; return 0; }
  for _ in $(seq 1 100); do
    held=$(largest_anonymous_kb)
    [ "$held" -lt "$image_kb" ] && return 0
    sleep 0.1
  done
  fail "$1: a mapping of $held KB stays, the desktop's image is $image_kb KB"
}

# A picture of a window: LABEL WINDOW.
picture() {
  "$xshot" "$out/$1.png" "$2" || fail "no picture ($1)"
}

# Clicks a window at its middle, and gives the program a moment to draw.
click_on() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT - 10)) click 1
  sleep 0.7
}

wait_images_let_go "after start-up"
sleep 1  # the main window too, drawn last when loading ended
picture desktop_before "$desktop"
picture main_before "$main"
# The desktop activated, then the main window again: each is drawn into
# its image brought back from the server, twice, and ends as it began.
click_on "$desktop"
picture desktop_active "$desktop"
cmp -s "$out/desktop_before.png" "$out/desktop_active.png" && fail "activating the desktop changed nothing on it"
click_on "$main"
picture desktop_after "$desktop"
picture main_after "$main"
for window in desktop main; do
  cmp -s "$out/${window}_before.png" "$out/${window}_after.png" ||
    fail "the $window looks different after being drawn into again (${window}_before.png, ${window}_after.png)"
done

kill -TERM "$record_pid"
wait_end "after SIGTERM"
if [ -n "$sanitizer" ]; then
  echo "$name: ok (the pictures; the sizes are not judged under the sanitizers; pictures in $out)"
else
  echo "$name: ok (no mapping as large as the desktop's $image_kb KB image while idle; pictures in $out)"
fi
