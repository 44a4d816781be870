#!/usr/bin/env bash
# The reminders around the real program under Xvfb, with a real session
# bus and notification daemon (dunst), the clock moved by faketime so that
# a minute change comes within seconds:
#  - a Message event fires and its desktop notification is there with its
#    title and text (dunstctl history), and its default action comes back;
#  - a second `record` brings the first forward and ends with 0, without
#    an error box or a second main window;
#  - `record --add` and `record --list` work over the channel with the
#    running copy, and on the events file without one; an event added
#    without a running copy fires once the program runs.
#
#   reminders_x11.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: reminders_x11.sh BUILD_DIR}
out=$build/e2e/reminders_x11
name=reminders_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool dbus-daemon dunst dunstctl
need_record_tools "$build"
need_fake_clock
start_x_session
export TZ=UTC

# The session bus and the notification daemon of this run.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
pids+=("$(sed -n 2p <<<"$bus")")
dunst >"$out/dunst.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do dunstctl count >/dev/null 2>&1 && break; sleep 0.1; done
dunstctl count >/dev/null 2>&1 || fail "dunst does not answer"

events=$scratch/EVENTS.DAT
"$eventsfile" message "$events" "2030 01 01 10 01" "Tea $$" "Put the kettle on & wait" ||
  fail "could not write the events file"
mkdir -p "$XDG_CONFIG_HOME/os2"
printf '["Tarvo"]\n"EventsDemo" = "C:%s"\n' "${events//\//\\\\}" >"$XDG_CONFIG_HOME/os2/OS2.INI"
chmod 600 "$XDG_CONFIG_HOME/os2/OS2.INI"

# Starts record on a clock ten seconds before the minute given.
start_record_before() {
  local minute=$1 log=$2
  # Only the wall clock moves: the waits of the message loop keep the
  # monotonic clock.
  PLAT_TRACE=1 on_fake_clock "2030-01-01 $minute:50" "$record" 2>"$log" &
  record_pid=$!
  pids+=($record_pid)
  main=$(timeout 30 xdotool search --sync --name '^Tarvo - Event Dispatcher$' | head -n1) || fail "no main window"
  wait_for "$log" 'WM_USER+41 posted mp1=0x2 ' || fail "loading did not finish"
}

stop_record() {
  kill -TERM "$record_pid"
  for _ in $(seq 1 100); do kill -0 "$record_pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "record did not end"
}

# Waits until dunst shows a notification; then takes the screen's picture.
wait_for_notification() {
  for _ in $(seq 1 300); do
    [ "$(dunstctl count displayed)" -ge 1 ] && return 0
    sleep 0.1
  done
  return 1
}

history_has() { dunstctl history | grep -q -- "$1"; }

# ---- The command line before anything starts ----
"$record" --help >"$out/help.out" 2>&1 || fail "record --help ended with $?"
grep -q '^Usage: record' "$out/help.out" || fail "--help printed no usage"
"$record" --version | grep -q 'version 3.1' || fail "--version printed no version"
status=0
"$record" --frobnicate >"$out/unknown.out" 2>"$out/unknown.err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, not 2"
grep -q '^Usage: record' "$out/unknown.err" || fail "an unknown option printed no usage on standard error"
[ ! -s "$out/unknown.out" ] || fail "an unknown option printed on standard output"
if xdotool search --name '^Tarvo' >/dev/null 2>&1; then fail "a window appeared for an unknown option"; fi
# Without any display the line printed says what to do.
env -u DISPLAY -u PLAT_DISPLAY "$record" >"$out/nodisplay.out" 2>"$out/nodisplay.err" &
nodisplay=$!
pids+=($nodisplay)
wait_for "$out/nodisplay.err" "run it in your desktop session" || fail "no advice without a display: $(cat "$out/nodisplay.err")"
kill -TERM "$nodisplay"
wait "$nodisplay" 2>/dev/null || true

# ---- A fired event reaches the desktop ----
start_record_before 10:00 "$out/first.log"
# The bus library comes with the first notification, not with the program.
maps_have_bus_library() { grep -q 'libsystemd' /proc/"$record_pid"/maps; }
! maps_have_bus_library || fail "the bus library was loaded before anything was notified"
wait_for_notification || fail "no notification by the minute change"
maps_have_bus_library || fail "record showed a notification without the bus library in its maps"
"$xshot" "$out/notification.png" || fail "could not take a picture of the screen"
# A middle click on the notification is dunst's way to its default action,
# Show; UM_REMINDERACTION (WM_USER+56) comes back from the daemon.
popup=$(xdotool search --class Dunst | head -n1)
[ -n "$popup" ] || fail "no dunst window"
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 2
wait_for "$out/first.log" 'WM_USER+56 posted mp1=0x[0-9a-f]* mp2=(nil)' || fail "the notification's Show did not come back"
"$xshot" "$out/shown.png" || fail "could not take a picture of the screen"
dunstctl close-all
history_has "Tea $$" || fail "no notification titled \"Tea $$\" in dunst's history"
history_has "Put the kettle on &amp; wait" || fail "the notification lacks the event's text: $(dunstctl history)"
history_has '"Tarvo"' || fail "the notification is not from Tarvo"

# ---- A second start shows the first ----
"$record" >"$out/second.out" 2>"$out/second.err" || fail "the second record ended with $?"
grep -q "already running" "$out/second.err" || fail "the second record did not say so: $(cat "$out/second.err")"
[ "$(xdotool search --name '^Tarvo - Event Dispatcher$' | wc -l)" -eq 1 ] || fail "a second main window appeared"
if xdotool search --name '^Tarvo$' >/dev/null 2>&1; then fail "an error box appeared"; fi
kill -0 "$record_pid" || fail "the first record ended"

# ---- The command line with a running copy ----
"$record" --add --title "Later $$" --at "2030-06-01 09:00" --every 1 week --message "From the shell" \
  >"$out/add_running.out" 2>&1 || fail "record --add with a running copy: $(cat "$out/add_running.out")"
"$record" --list >"$out/list_running.out" 2>&1 || fail "record --list: $(cat "$out/list_running.out")"
grep -q "2030-06-01T09:00  every 1 Week(s)  Message  Later $$" "$out/list_running.out" ||
  fail "the added event is not listed: $(cat "$out/list_running.out")"
sleep 0.5
"$xshot" "$out/after_add.png" "$main" || fail "could not take a picture of the main window"
if "$record" --add --title "" --at "2030-06-01 09:00" --message x 2>"$out/bad.err"; then fail "an empty title was taken"; fi
grep -q "TRV0002" "$out/bad.err" || fail "the empty title was not told: $(cat "$out/bad.err")"
stop_record

# ---- Without a running copy: the events file, then the event fires ----
"$record" --add --title "Offline $$" --at "2030-01-01 10:05" --message "Added while Tarvo was off" \
  >"$out/add_offline.out" 2>&1 || fail "record --add without a running copy: $(cat "$out/add_offline.out")"
"$record" --list --json >"$out/list_offline.json" 2>&1 || fail "record --list --json: $(cat "$out/list_offline.json")"
grep -q "\"title\": \"Offline $$\"" "$out/list_offline.json" || fail "the offline event is not listed"
grep -q "\"title\": \"Later $$\"" "$out/list_offline.json" || fail "the event added before is gone"
start_record_before 10:04 "$out/third.log"
wait_for_notification || fail "the event added offline did not fire"
dunstctl close-all
history_has "Offline $$" || fail "no notification of the event added offline"
stop_record
echo "reminders_x11: ok (notifications, a second start, --add and --list with and without a running copy; pictures in $out)"
