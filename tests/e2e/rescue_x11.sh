#!/usr/bin/env bash
# A save that fails at closing loses nothing: the directory of the events
# file goes away while the dispatcher runs, Exit (Ctrl+Q) is answered Yes,
# and a box says why the events could not be saved and where they are kept;
# the program runs on until the box is closed, then ends with status 1, and
# the rescue copy under $XDG_STATE_HOME/tarvo/ holds the events.
#
#   rescue_x11.sh BUILD_DIR
#
# Every box is saved as BUILD_DIR/e2e/rescue_x11/boxN.png.
set -euo pipefail

build=${1:?usage: rescue_x11.sh BUILD_DIR}
out=$build/e2e/rescue_x11
name=rescue_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
need_record_tools "$build"
start_x_session

# The events file in a directory of its own, which is taken away later.
name_events_file 3
mkdir "$scratch/going"
mv "$events" "$scratch/going/Events.dat"
events=$scratch/going/Events.dat
printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$events" >"$USER_INI"
export XDG_STATE_HOME=$scratch/state

# The id of the newest window titled "Tarvo" (a message box), none when
# there is none.
box_window() { xdotool search --name '^Tarvo$' 2>/dev/null | tail -n1 || true; }

# The loaded list is saved by itself at the first tick in a minute's second
# quarter, which comes right after loading when the program starts there.
# Started in the first or the third quarter, the save waits for second 15
# of a minute ahead: time to take the directory away, also on a slow machine.
while sec=$((10#$(date +%S))); ! { [ "$sec" -le 4 ] || { [ "$sec" -ge 30 ] && [ "$sec" -le 50 ]; }; }; do sleep 0.2; done
log=$out/rescue.log
launch_record "$log"
mv "$scratch/going" "$scratch/gone"

# Every box is answered with Enter (Yes to the question, OK to the others)
# and kept as a picture, until the program has ended.  Besides the question
# and the rescue box, the writer's own report of a failed rewrite may come
# up (once, when the failure is new, at a save before Exit or during it);
# Exit (Ctrl+Q) is pressed whenever no box is up and nothing was asked yet.
sleep 0.5
shown=0
asked=0
for _ in $(seq 1 100); do
  kill -0 "$record_pid" 2>/dev/null || break
  box=$(box_window)
  if [ -n "$box" ]; then
    sleep 0.3
    shown=$((shown + 1))
    "$xshot" "$out/box$shown.png" "$box" || fail "could not take box $shown's picture"
    xdotool key Return
    sleep 0.5
    continue
  fi
  if ! grep -q 'message box.*terminate the Tarvo' "$log" && [ "$asked" -lt 5 ]; then
    xdotool key ctrl+q
    asked=$((asked + 1))
  fi
  sleep 0.5
done
for _ in $(seq 1 300); do
  kill -0 "$record_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$record_pid" 2>/dev/null && fail "the program did not end after its boxes were closed"
grep -q 'message box.*terminate the Tarvo' "$log" || fail "Exit asked nothing"
# The rescue box came after the question: the program ran on until it was
# closed.
sed -n '/message box.*terminate the Tarvo/,$p' "$log" | grep 'message box.*could not save the events file' |
  grep -q 'RESCUE' || fail "no box said that the events could not be saved and where they are kept"
status=0
wait "$record_pid" || status=$?
[ "$status" = 1 ] || fail "the program ended with status $status, not 1"
copy=$(ls "$XDG_STATE_HOME"/tarvo/*.RESCUE 2>/dev/null | head -n1 || true)
[ -n "$copy" ] || fail "no rescue copy under $XDG_STATE_HOME/tarvo"
[ "$("$eventsfile" count "$copy")" = 3 ] || fail "the rescue copy does not hold the 3 events"
echo "rescue_x11: ok (rescue copy $(basename "$copy"); $shown boxes pictured in $out)"
