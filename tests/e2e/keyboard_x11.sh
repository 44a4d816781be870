#!/usr/bin/env bash
# Typing through the X input method, on a real X server (Xvfb, no window
# manager): the keyboard gets a dead acute, a compose key and a euro sign
# (xmodmap), Ctrl+N opens an event window, the title is typed as "Caf",
# dead acute, "e", " ", compose "a" "e", euro, "!" and the event made a
# daily Message.  The dead key and the compose sequence reach the field as
# "é" and "æ"; the euro sign, which code page 437 cannot hold, is refused.
# After Schedule and Exit the events file holds the title "Café æ!" in
# code page 437.
#
#   keyboard_x11.sh BUILD_DIR
#
# The event window is saved as BUILD_DIR/e2e/keyboard_x11/typed.png.
set -euo pipefail

build=${1:?usage: keyboard_x11.sh BUILD_DIR}
out=$build/e2e/keyboard_x11
name=keyboard_x11
source "$(dirname "$0")/lib/x11_session.sh"
need_tools Xvfb xdotool xmodmap
need_record_tools "$build"
start_x_session

# Key codes the server's keyboard leaves unused carry the keys to test.
spare=($(xmodmap -pke | awk 'NF == 3 { print $2 }' | tail -n 3))
[ ${#spare[@]} -eq 3 ] || fail "the keyboard has no three spare key codes"
xmodmap -e "keycode ${spare[0]} = dead_acute" -e "keycode ${spare[1]} = Multi_key" \
  -e "keycode ${spare[2]} = EuroSign" || fail "xmodmap could not change the keyboard"

name_events_file 3
log=$out/record.log
launch_record "$log"
sleep 0.5

open_event_window
# The focus is in the title.
xdotool type --delay 30 "Caf"
xdotool key --delay 30 dead_acute e space Multi_key a e EuroSign exclam
# A Message event (the type list goes from Program down to Message), daily.
xdotool key Tab Down Tab Tab Down Down Down Down Tab
xdotool type --delay 30 "Coffee"
sleep 0.3
"$xshot" "$out/typed.png" "$event" || fail "could not take the event window's picture"
schedule_event

exit_record
[ "$("$eventsfile" count "$events")" = 4 ] || fail "the events file does not hold the new event"
# é is 0x82 and æ 0x91 in code page 437; the euro sign left nothing.
LC_ALL=C grep -aq "$(printf 'Caf\x82 \x91!')" "$events" ||
  fail "the title is not \"Café æ!\" in the events file: $(LC_ALL=C grep -ao 'Caf[^!]*!' "$events" | od -c | head -n 3)"
echo "$name: ok (picture in $out/typed.png)"
