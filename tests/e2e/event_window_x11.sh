#!/usr/bin/env bash
# A new event from the keyboard, on a real X server (Xvfb, no window
# manager): the dispatcher starts with an events file of 3 events, Ctrl+N
# opens an event window, the title, type, frequency and message are typed
# and Ctrl+S schedules it (the past-due question answered OK, since a new
# event is due now); after Exit the events file holds the new event too.
#
#   event_window_x11.sh BUILD_DIR
#
# The event window is saved as BUILD_DIR/e2e/event_window_x11/event.png.
set -euo pipefail

build=${1:?usage: event_window_x11.sh BUILD_DIR}
out=$build/e2e/event_window_x11
name=event_window_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
need_record_tools "$build"
start_x_session
name_events_file 3
log=$out/record.log
launch_record "$log"
sleep 0.5

# The box titled "Tarvo" that comes up, answered with its default button.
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

xdotool key ctrl+n
event=$(timeout 30 xdotool search --sync --name '^Tarvo - Event$' | head -n1) || fail "Ctrl+N opened no event window"
sleep 0.5
# The focus is in the title; Tab goes on through type, count, frequency to
# the message.  The type list goes from Program down to Message, the
# frequency from One Time down to Day(s).
xdotool type --delay 30 "Buy milk"
xdotool key Tab Down Tab Tab Down Down Down Down Tab
xdotool type --delay 30 "From the corner shop"
sleep 0.3
"$xshot" "$out/event.png" "$event" || fail "could not take the event window's picture"
xdotool key ctrl+s
answer_box "past due"
for _ in $(seq 1 100); do
  xdotool search --name '^Tarvo - Event$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --name '^Tarvo - Event$' >/dev/null 2>&1 && fail "the event window stayed open after Schedule"

# Exit, from whichever of the program's windows is active now.
xdotool key ctrl+q
answer_box "exit"
for _ in $(seq 1 300); do
  kill -0 "$record_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$record_pid" 2>/dev/null && fail "the program did not end after Exit"
wait "$record_pid" || fail "the program ended with status $?"
[ "$("$eventsfile" count "$events")" = 4 ] || fail "the events file does not hold the new event ($("$eventsfile" count "$events") pending)"
grep -q "Buy milk" "$events" || fail "the new event's title is not in the events file"
grep -q "From the corner shop" "$events" || fail "the new event's message is not in the events file"
echo "$name: ok (picture in $out/event.png)"
