#!/usr/bin/env bash
# The dispatcher itself on a real X server (Xvfb, no window manager): it
# starts with an events file named in the profile, shows its main window
# with date, time and the pending count, and closes - once by Exit (Ctrl+Q),
# once by Alt+F4 - with the question answered Yes; the events file is saved
# each time, and the second run finds the window where the first left it.
#
#   record_x11.sh BUILD_DIR
#
# The main window is saved as BUILD_DIR/e2e/record_x11/main.png.
set -euo pipefail

build=${1:?usage: record_x11.sh BUILD_DIR}
out=$build/e2e/record_x11
name=record_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
need_record_tools "$build"
start_x_session

title="Tarvo - Event Dispatcher"
name_events_file 3

# Starts the program, waits for its window and for loading to finish.
start_record() {
  launch_record "$1"
  window=$main
}

# Answers the question before closing with Yes: the message box is a window
# of its own titled "Tarvo", active, Yes its default button.
answer_yes() {
  local log=$1 box
  for _ in $(seq 1 100); do
    box=$(xdotool search --name '^Tarvo$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && break
    grep -q 'message box' "$log" && ! kill -0 "$record_pid" 2>/dev/null && return 0
    sleep 0.1
  done
  if [ -n "$box" ]; then
    sleep 0.3
    xdotool key Return
  fi
  wait_for "$log" 'message box' || fail "no question was asked before closing"
}


# ---- First run: the window, then Exit by its accelerator -------------------
before=$(stat -c %i "$events")
start_record "$out/first.log"
# The status line shows the count once start-up has finished: the client
# asks for it when it paints.
for _ in $(seq 1 100); do
  grep -q 'WM_USER+4 = 0x3$' "$out/first.log" && break
  sleep 0.1
done
grep -q 'WM_USER+4 = 0x3$' "$out/first.log" || fail "the pending count of the 3 events was never asked for"
grep -q 'WM_USER+6 sent' "$out/first.log" || fail "the date was never asked for"
grep -q 'WM_USER+5 sent' "$out/first.log" || fail "the time was never asked for"
grep -q 'message box' "$out/first.log" && fail "a message box came up during start-up"
sleep 0.5
"$xshot" "$out/main.png" "$window" || fail "could not take the main window's picture"
# Drag it by its title bar, so the next run can show it kept the place.
first=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
xdotool mousemove --window "$window" 100 8
sleep 0.2
xdotool mousedown 1
sleep 0.2
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative -- 30 -40
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3
moved=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ -n "$moved" ] && [ "$moved" != "$first" ] || fail "dragging the title bar did not move the window ($first)"
xdotool key ctrl+q
answer_yes "$out/first.log"
wait_end "after Yes"
[ "$(stat -c %i "$events")" != "$before" ] || fail "the events file was not saved on the way out"
[ "$("$eventsfile" count "$events")" = 3 ] || fail "the saved events file does not hold the 3 events"

# ---- Second run: the same place, then Alt+F4 -------------------------------
before=$(stat -c %i "$events")
start_record "$out/second.log"
sleep 0.5
again=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$again" = "$moved" ] || fail "the window came back at $again, not where it was left ($moved)"
xdotool key alt+F4
answer_yes "$out/second.log"
wait_end "after Yes"
[ "$(stat -c %i "$events")" != "$before" ] || fail "the events file was not saved after Alt+F4"
[ "$("$eventsfile" count "$events")" = 3 ] || fail "the events file lost events"
grep -q '"SWP"' "$USER_INI" || fail "the window's place was not kept in the profile"
echo "record_x11: ok (window $window on $DISPLAY; picture in $out/main.png)"
