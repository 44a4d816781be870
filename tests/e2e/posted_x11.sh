#!/usr/bin/env bash
# The real program under Xvfb: an events file holds a Message event due at
# the next minute; at the minute change its document appears on the
# posted-events desktop, which fills with it (restore is on by default), and
# the document's editor holds the message text (selected and copied to the
# clipboard with the editor's own keys).
#
#   posted_x11.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: posted_x11.sh BUILD_DIR}
program=$build/bin/record
out=$build/e2e/posted_x11
name=posted_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool xclip
need_record_tools "$build"
need_fake_clock
start_x_session

# The program starts on a clock 15 seconds before the minute the event is
# due: time to load the file first (else the event would be offered as past
# due), and no waiting for a real minute.
export TZ=UTC
due="2030 01 01 10 01"
title="Posted $$"
text="Time to leave for the $$ train"
events=$scratch/EVENTS.DAT

# The events file (the current version) with that one event.
"$build/bin/eventsfile" message "$events" "$due" "$title" "$text" || fail "could not write the events file"

# The profile names it: application "Tarvo", key "EventsDemo".
mkdir -p "$XDG_CONFIG_HOME/os2"
dos_name="C:${events//\//\\\\}"
printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$dos_name" >"$XDG_CONFIG_HOME/os2/OS2.INI"
chmod 600 "$XDG_CONFIG_HOME/os2/OS2.INI"

started=$(date +%s)
on_fake_clock "2030-01-01 10:00:45" "$program" >"$out/record.log" 2>&1 &
record_pid=$!
pids+=($record_pid)
desktop=$(timeout 30 xdotool search --sync --name '^Tarvo - Posted Events$' | head -n1) ||
  fail "no window named \"Tarvo - Posted Events\""
[ -n "$desktop" ] || fail "no posted-events desktop"

# Until the minute has come and a little after: the
# document, filling the desktop, shows the text; its editor copies it.
deadline=$(( started + 25 ))
found=""
while [ "$(date +%s)" -le "$deadline" ]; do
  kill -0 "$record_pid" 2>/dev/null || fail "record ended early"
  if [ "$(date +%s)" -ge $(( deadline - 10 )) ]; then
    eval "$(xdotool getwindowgeometry --shell "$desktop")"
    xdotool mousemove --window "$desktop" $(( WIDTH / 2 )) $(( HEIGHT / 2 )) click 1
    xdotool key ctrl+Home ctrl+shift+End ctrl+Insert
    sleep 0.5
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
    if [ "$got" = "$text" ]; then
      found=yes
      break
    fi
  fi
  sleep 1
done
[ -n "$found" ] || fail "no document showing \"$text\" 10 seconds after the minute (clipboard: \"${got:-}\")"
"$build/bin/xshot" "$out/desktop.png" "$desktop" || fail "could not take a picture of the desktop"

kill -TERM "$record_pid"
for _ in $(seq 1 100); do kill -0 "$record_pid" 2>/dev/null || break; sleep 0.1; done
echo "posted_x11: ok (the document of \"$title\" appeared at ${due:11:2}:${due:14:2} on $DISPLAY; picture in $out/desktop.png)"
