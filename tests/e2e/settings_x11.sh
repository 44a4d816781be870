#!/usr/bin/env bash
# A settings dialog of the real program under Xvfb, by the keyboard only:
# Alt+O, T opens Tarvo Defaults; Escape leaves it open; Space checks
# Sunday (the first field); Enter presses OK; the profile then holds the
# new weekday mask.
#
#   settings_x11.sh BUILD_DIR
#
# The dialog is saved as BUILD_DIR/e2e/settings_x11/dialog.png.
set -euo pipefail

build=${1:?usage: settings_x11.sh BUILD_DIR}
out=$build/e2e/settings_x11
name=settings_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool
need_record_tools "$build"
start_x_session
name_events_file 2
launch_record "$out/record.log"
sleep 0.5

# The weekday mask: byte 92 of the "Configuration" block in the profile
# (hex bytes after the key, on as many lines as it takes).
weekdays() {
  awk '/^"Configuration" = hex/ { on = 1; sub(/^.*= hex/, "") }
       on && /^[^ \t]/ && !/^"Configuration"/ { on = 0 }
       on { for (i = 1; i <= NF; ++i) bytes[n++] = $i }
       END { print (n > 92 ? bytes[92] : "none") }' "$USER_INI"
}

xdotool key alt+o
sleep 0.3
xdotool key t
dialog=$(timeout 20 xdotool search --sync --name '^Tarvo - Application Configuration$' | head -n1) ||
  fail "Alt+O, T opened no configuration dialog"
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool search --name '^Tarvo - Application Configuration$' >/dev/null 2>&1 || fail "Escape closed the dialog"
xdotool key space
sleep 0.3
"$xshot" "$out/dialog.png" "$dialog" || fail "could not take the dialog's picture"
xdotool key Return
for _ in $(seq 1 100); do
  xdotool search --name '^Tarvo - Application Configuration$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --name '^Tarvo - Application Configuration$' >/dev/null 2>&1 && fail "Enter did not end the dialog"

# Monday to Friday (the default) and now Sunday.
mask=$(weekdays)
[ "$mask" = "3F" ] || [ "$mask" = "3f" ] || fail "the profile holds weekday mask $mask, not 3F"

kill -TERM "$record_pid"
for _ in $(seq 1 100); do kill -0 "$record_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$record_pid" 2>/dev/null && fail "the program did not end at the end of the session"
wait "$record_pid" || fail "the program ended with status $?"
echo "$name: ok (picture in $out/dialog.png)"
