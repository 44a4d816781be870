#!/usr/bin/env bash
# The dispatcher on a desktop: Xvfb with one window manager (openbox, xfwm4,
# icewm) or none.  One body for all of them, registered once per manager.
#
#   desktop_wm.sh BUILD_DIR none|openbox|xfwm4|icewm
#
# First run: the main window comes up at the size and place the program
# gives it (xwininfo), with the properties a desktop reads (xprop); its own
# title bar moves it; its own minimise button minimises it (by the window
# manager, or to the program's own icon where it covers no other window)
# and it comes back where it was; Exit asks in a dialog typed as one.
# Second run (with a Message event due at the coming minute):
# the main window is where the first run left it; an event window has the
# keyboard when the event fires: the posted document does not take it, the
# typing goes on in the event window, and the posted desktop is marked
# urgent.  Pictures in BUILD_DIR/e2e/desktop_<manager>/.
set -euo pipefail

build=${1:?usage: desktop_wm.sh BUILD_DIR none|openbox|xfwm4|icewm}
wm=${2:?usage: desktop_wm.sh BUILD_DIR none|openbox|xfwm4|icewm}
name=desktop_$wm
out=$build/e2e/$name
source "$(dirname "$0")/../lib/x11_session.sh"

# Under CI a missing tool fails the run (need_tools).
tools=(Xvfb xdotool xwininfo xprop xclip)
[ "$wm" != none ] && tools+=("$wm")
[ "$wm" = xfwm4 ] && tools+=(dbus-run-session)
need_tools "${tools[@]}"
need_record_tools "$build"
need_fake_clock
start_x_session
screen_height=768

# ---- The window manager ----------------------------------------------------
start_window_manager() {
  export HOME=$scratch/home
  mkdir -p "$HOME"
  case $wm in
    none) return 0 ;;
    openbox) openbox --sm-disable >"$out/wm.log" 2>&1 & ;;
    # xfwm4 reads its settings over a session bus: a private one.
    xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$out/wm.log" 2>&1 & ;;
    icewm) icewm >"$out/wm.log" 2>&1 & ;;
    *) fail "unknown window manager $wm" ;;
  esac
  pids+=($!)
  # It runs once it names its check window on the root.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "$wm did not start"
}
start_window_manager

# ---- Helpers ---------------------------------------------------------------
# x y width height of a window as xwininfo tells them (X's top-left origin).
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
map_state_of() { xwininfo -id "$1" | awk '/Map State/ {print $NF}'; }
# Waits (30 s at most) until the window is on the screen.
taken_over() {
  for _ in $(seq 1 300); do
    [ "$(map_state_of "$1")" = IsViewable ] && return 0
    sleep 0.1
  done
}
# Reads the window's geometry until it is the one given (a loaded window
# manager may take a while to settle), for up to five seconds; prints the
# last reading either way.
settled_geometry() {
  local win=$1 want=$2 got=""
  for _ in $(seq 1 50); do
    got=$(geometry_of "$win")
    [ "$got" = "$want" ] && break
    sleep 0.1
  done
  echo "$got"
}
# Waits until the command's output matches the pattern.
until_matches() {
  local pattern=$1
  shift
  for _ in $(seq 1 100); do
    "$@" 2>/dev/null | grep -q -- "$pattern" && return 0
    sleep 0.1
  done
  return 1
}
shot() { "$xshot" "$out/$1.png" ${2:+"$2"} || fail "could not take the picture $1"; }

# The box titled "Tarvo" that comes up: returns its window in `box`.
find_box() {
  box=""
  for _ in $(seq 1 100); do
    box=$(xdotool search --name '^Tarvo$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "no question came up ($1)"
}

# One Message event, due on a day the first run does not reach (the second
# run moves it to the coming minute).
events=$scratch/Events.dat
"$eventsfile" message "$events" "2030 06 01 12 00" "Train" "Time to leave for the train" ||
  fail "could not write the events file"
export USER_INI=$scratch/user.ini
printf '["Tarvo"]\n"EventsDemo" = "%s"\n' "$events" >"$USER_INI"

# ---- First run: size, place, properties -----------------------------------
launch_record "$out/first.trace"
# The window manager takes the new window over; on a loaded machine (a
# window manager still starting up, the program's requests waiting for it)
# that may still be going on when loading has ended.
taken_over "$main"
for _ in $(seq 1 50); do
  read -r x0 y0 w0 h0 <<<"$(geometry_of "$main")"
  [ "$w0" -ge 200 ] && [ "$h0" -ge 80 ] && break
  sleep 0.1
done
sleep 0.2
read -r x0 y0 w0 h0 <<<"$(geometry_of "$main")"
# The program's size for its status lines, at its default place: the lower
# left corner of the screen, or of the part of it a window manager leaves
# to windows (icewm keeps its task bar clear).
read -r ax ay aw ah <<<"$(xprop -root _NET_WORKAREA 2>/dev/null |
  sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')"
bottom=$(( ${ay:-0} + ${ah:-$screen_height} ))
[ "$w0" -ge 200 ] && [ "$h0" -ge 80 ] || fail "the main window came up ${w0}x$h0"
[ "$x0" = "${ax:-0}" ] && [ $((y0 + h0)) = "$bottom" ] ||
  fail "the main window came up at $x0,$y0 (${w0}x$h0), not at the bottom left of ${ax:-0},${ay:-0} ${aw:-}x${ah:-}"
desktop=$(xdotool search --name '^Tarvo - Posted Events$' | head -n1)
[ -n "$desktop" ] || fail "no posted-events desktop"
read -r dx dy dw dh <<<"$(geometry_of "$desktop")"
[ "$dx,$dy,$dw,$dh" = "24,24,768,576" ] || fail "the posted-events desktop came up at $dx,$dy ${dw}x$dh"
shot first_start
shot main "$main"

props=$out/main.props
xprop -id "$main" >"$props"
expect_prop() { grep -q -- "$1" "$props" || fail "the main window has no $1 (see $props)"; }
expect_prop 'WM_CLASS(STRING) = "record", "record"'
expect_prop "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\""
expect_prop "_NET_WM_PID(CARDINAL) = $record_pid"
expect_prop '_NET_WM_NAME(UTF8_STRING) = "Tarvo - Event Dispatcher"'
expect_prop '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL'
expect_prop '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0'
expect_prop 'WM_TAKE_FOCUS'
expect_prop '_NET_WM_PING'
expect_prop 'program specified minimum size'
for side in 16 32 48; do expect_prop "Icon ($side x $side)"; done
# The minimum is the frame's own: no less than its title row needs.
min_w=$(awk '/program specified minimum size/ {print $5}' "$props")
[ "${min_w:-0}" -ge 80 ] && [ "$min_w" -le "$w0" ] || fail "the minimum width is ${min_w:-none}"

# ---- Moving by the own title bar ------------------------------------------
xdotool mousemove --window "$main" 100 10
sleep 0.2
xdotool mousedown 1
sleep 0.3
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative -- 30 -40
  sleep 0.1
done
xdotool mouseup 1
read -r x1 y1 w1 h1 <<<"$(settled_geometry "$main" "$((x0 + 150)) $((y0 - 200)) $w0 $h0")"
# A window manager's own drag may give a few pels to its edge resistance
# when it sees the motion late (a loaded machine); that the program follows
# where the window went is checked by the second run, which must come up
# exactly there.
near() { [ $(( $1 - $2 )) -le 10 ] && [ $(( $2 - $1 )) -le 10 ]; }
near "$x1" $((x0 + 150)) && near "$y1" $((y0 - 200)) ||
  fail "dragging the title bar by 150,-200 took the window from $x0,$y0 to $x1,$y1"
[ "$w1,$h1" = "$w0,$h0" ] || fail "dragging the title bar sized the window to ${w1}x$h1"
[ "${w1}x$h1" = "${w0}x$h0" ] || fail "moving changed the size to ${w1}x$h1"
shot moved

# ---- Minimise by the own button, and back ---------------------------------
xdotool mousemove --window "$main" $((w1 - 14)) 14 click 1
sleep 0.5
if [ "$wm" = none ]; then
  # The program's own icon, at the bottom left, over no other window.
  until_matches IsViewable map_state_of "$main" || fail "the minimised window is not shown"
  # The click is taken when the program gets to it: wait for the icon.
  for _ in $(seq 1 50); do
    read -r ix iy iw ih <<<"$(geometry_of "$main")"
    [ "$iw" -lt "$w1" ] && break
    sleep 0.1
  done
  [ "$iw" -lt "$w1" ] && [ "$ih" -lt "$h1" ] || fail "the minimised window is ${iw}x$ih"
  [ $((iy + ih)) = $screen_height ] || fail "the icon is not at the bottom ($ix,$iy)"
  overlap=$(( ix < dx + dw && dx < ix + iw && iy < dy + dh && dy < iy + ih ))
  [ "$overlap" = 0 ] || fail "the icon at $ix,$iy ${iw}x$ih covers the posted-events desktop"
  shot minimised
  xdotool mousemove --window "$main" $((iw / 2)) $((ih / 2)) click --repeat 2 --delay 80 1
else
  # The window manager's: the window is iconic and off the screen.
  until_matches IsUnMapped map_state_of "$main" || fail "the minimise button left the window on the screen"
  until_matches 'Iconic' xprop -id "$main" WM_STATE || fail "the window manager was not asked to minimise"
  shot minimised
  # Brought back as a task bar does it: the window manager restores, the
  # program follows.
  xdotool windowactivate "$main" 2>/dev/null || true
fi
until_matches IsViewable map_state_of "$main" || fail "the window did not come back"
read -r x2 y2 w2 h2 <<<"$(settled_geometry "$main" "$x1 $y1 $w1 $h1")"
[ "$x2,$y2,$w2,$h2" = "$x1,$y1,$w1,$h1" ] || fail "restored at $x2,$y2 ${w2}x$h2, not $x1,$y1 ${w1}x$h1"
shot restored "$main"

# ---- Exit asks in a dialog; the place is saved ------------------------------
xdotool windowactivate "$main" 2>/dev/null || true
sleep 0.3
xdotool key --window "$main" ctrl+q 2>/dev/null || xdotool key ctrl+q
find_box exit
xprop -id "$box" >"$out/box.props"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' "$out/box.props" ||
  fail "the question is not typed as a dialog"
grep -q "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$main")" "$out/box.props" ||
  fail "the question is not transient for the main window"
shot question
# A task bar or a click giving the main window the keyboard while the
# question disables it: the question keeps the keyboard.
until_matches "^$box\$" xdotool getwindowfocus || fail "the question did not get the keyboard"
xdotool windowactivate "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.5
until_matches "^$box\$" xdotool getwindowfocus || fail "the main window the question disables took the keyboard"
xdotool key --clearmodifiers Return
wait_end
grep -q '"SWP"' "$USER_INI" || fail "the window's place was not kept in the profile"

# ---- Second run: the saved place; a posted document and the focus ---------
# The program starts on a clock 20 seconds before the minute the event is
# due: time to start, to come up where it was and to open the event window.
export TZ=UTC
"$eventsfile" message "$events" "2030 01 01 10 01" "Train" "Time to leave for the train" ||
  fail "could not write the events file"
started=$(date +%s)
PLAT_TRACE=1 on_fake_clock "2030-01-01 10:00:40" "$record" 2>"$out/second.trace" &
record_pid=$!
pids+=($record_pid)
main=$(timeout 30 xdotool search --sync --name '^Tarvo - Event Dispatcher$' | head -n1) || fail "no main window"
wait_for "$out/second.trace" 'WM_USER+41 posted mp1=0x2 ' || fail "loading did not finish"
taken_over "$main"
read -r x3 y3 w3 h3 <<<"$(settled_geometry "$main" "$x1 $y1 $w1 $h1")"
[ "$x3,$y3,$w3,$h3" = "$x1,$y1,$w1,$h1" ] || fail "the second run came up at $x3,$y3 ${w3}x$h3, not $x1,$y1 ${w1}x$h1"
desktop=$(xdotool search --name '^Tarvo - Posted Events$' | head -n1)

# The pointer rests where no window will be: a window that comes up under
# it would be a window entered, which some window managers count as a
# wish for the focus.
xdotool mousemove 1000 8
xdotool key ctrl+n
event=$(timeout 30 xdotool search --sync --name '^Tarvo - Event$' | head -n1) || fail "Ctrl+N opened no event window"
until_matches "^$event\$" xdotool getwindowfocus || fail "the event window did not get the keyboard"
xdotool type --delay 40 "Milk"
sleep 0.2
shot event_typing "$event"
# The document arrives at the minute (the desktop shows it on top).
while [ "$(date +%s)" -le $(( started + 45 )) ]; do
  kill -0 "$record_pid" 2>/dev/null || fail "record ended early"
  xprop -id "$desktop" WM_HINTS 2>/dev/null | grep -q -i urgen && break
  sleep 0.2
done
xprop -id "$desktop" WM_HINTS _NET_WM_STATE >"$out/desktop.props" 2>&1 || true
grep -q -i urgen "$out/desktop.props" || fail "the posted-events desktop has no urgency hint (see $out/desktop.props)"
[ "$(xdotool getwindowfocus)" = "$event" ] || fail "the posted document took the keyboard from the event window"
xdotool type --delay 40 "Eggs"
sleep 0.3
shot posted
# The typing went on in the event window's title: copy it out.
xdotool key End shift+Home ctrl+Insert
sleep 0.3
got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
[ "$got" = "MilkEggs" ] || fail "the event window's title holds \"$got\", not \"MilkEggs\""
# For the picture only: the server shows the event window in front.
xdotool windowraise "$event"
sleep 0.3
shot event_typed "$event"

kill -TERM "$record_pid"
wait_end
echo "$name: ok (pictures in $out)"
