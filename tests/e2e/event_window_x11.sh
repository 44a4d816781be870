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

open_event_window
# The focus is in the title; Tab goes on through type, count, frequency to
# the message.  The type list goes from Program down to Message, the
# frequency from One Time down to Day(s).
xdotool type --delay 30 "Buy milk"
xdotool key Tab Down Tab Tab Down Down Down Down Tab
xdotool type --delay 30 "From the corner shop"
sleep 0.3
"$xshot" "$out/event.png" "$event" || fail "could not take the event window's picture"
schedule_event

exit_record
[ "$("$eventsfile" count "$events")" = 4 ] || fail "the events file does not hold the new event ($("$eventsfile" count "$events") pending)"
grep -q "Buy milk" "$events" || fail "the new event's title is not in the events file"
grep -q "From the corner shop" "$events" || fail "the new event's message is not in the events file"
echo "$name: ok (picture in $out/event.png)"
