#!/usr/bin/env bash
# The dispatcher across the beginning of summer time, for real: `record`
# runs under faketime (ten times as fast) in the time zone of Berlin from
# 01:58:30 on 28 March 2027, when the clock goes from 02:00 on to 03:00
# (early enough that even a slow sanitizer build has loaded the file by then).
# Program events start a script that notes their key.  An every-15-minutes
# event due 02:14 must not catch up the hour that never passed (it fires
# at 03:14 of summer time, after this run); one-time events at 02:30 (a
# time that did not exist) and 03:01 fire once each; an every-minute event
# due 02:00 fires at 03:00, 03:01 and each later minute once, and is then
# due the minute after its last firing.
#
#   clock_change_x11.sh BUILD_DIR
#
# The main window at the end is saved as BUILD_DIR/e2e/clock_change_x11/main.png.
set -euo pipefail

build=${1:?usage: clock_change_x11.sh BUILD_DIR}
out=$build/e2e/clock_change_x11
name=clock_change_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool faketime
need_record_tools "$build"
start_x_session

notes=$scratch/notes
note=$scratch/note.sh
printf '#!/bin/sh\necho "$1" >> "%s"\n' "$notes" >"$note"
chmod 755 "$note"
: >"$notes"

events=$scratch/Events.dat
"$eventsfile" programs "$events" "$note" \
  "1 minutes 15 2027 3 28 2 14" \
  "2 onetime 1 2027 3 28 2 30" \
  "3 onetime 1 2027 3 28 3 1" \
  "4 minutes 1 2027 3 28 2 0" || fail "could not make the events file"
export USER_INI=$scratch/user.ini
printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$events" >"$USER_INI"

# Runs only record under faketime; the X server and this script keep the
# real time.
record_real=$record
record=$scratch/record-faketime
# faketime preloads its library, which a sanitizer build must be told to
# accept ahead of its own runtime.
printf '#!/bin/sh\nexport ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"\nexec faketime --exclude-monotonic -f "@2027-03-28 01:58:30 x10" "%s" "$@"\n' "$record_real" >"$record"
chmod 755 "$record"
export TZ=Europe/Berlin
launch_record "$out/record.log"

# Event 3 fires at the first tick of 03:01; a second more of real time is
# ten seconds of the program's.
for _ in $(seq 1 300); do
  grep -qx 3 "$notes" && break
  sleep 0.1
done
grep -qx 3 "$notes" || fail "the event due 03:01 never fired; notes: $(tr '\n' ' ' <"$notes")"
sleep 1
"$xshot" "$out/main.png" "$main" || fail "could not take the main window's picture"
kill -TERM "$record_pid"
for _ in $(seq 1 100); do
  kill -0 "$record_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$record_pid" 2>/dev/null && fail "record did not end after SIGTERM"
sleep 0.5  # the last started scripts note their keys

fires() { grep -cx "$1" "$notes" || true; }
cp "$notes" "$out/notes.txt"
[ "$(fires 1)" = 0 ] || fail "the every-15-minutes event fired $(fires 1) times in the hour that never passed"
[ "$(fires 2)" = 1 ] || fail "the event at 02:30 fired $(fires 2) times, not once"
[ "$(fires 3)" = 1 ] || fail "the event at 03:01 fired $(fires 3) times, not once"
# A loaded machine may let the program's fast clock reach 03:02 or later
# before the kill; each minute after 03:00 then adds exactly one firing.
n4=$(fires 4)
[ "$n4" -ge 2 ] || fail "the every-minute event fired $n4 times by 03:01, not twice"
"$eventsfile" list "$events" >"$out/pending.txt" || fail "the saved events file does not read"
grep -qx '1 2027-03-28 03:14' "$out/pending.txt" || fail "the every-15-minutes event is not due 03:14: $(cat "$out/pending.txt")"
grep -qx "4 2027-03-28 03:0$n4" "$out/pending.txt" || fail "the every-minute event fired $n4 times but is not due 03:0$n4: $(cat "$out/pending.txt")"
grep -q '^2 \|^3 ' "$out/pending.txt" && fail "a one-time event is still pending: $(cat "$out/pending.txt")"
echo "$name: ok"
