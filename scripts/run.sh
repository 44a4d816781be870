#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the user's
# display.  Without a display (DISPLAY unset, or its X server cannot be
# reached) it starts a virtual X server (Xvfb) itself, runs the program
# there and says how to look at it; the X server ends with the program.
#
#   bash scripts/run.sh [ARGUMENTS FOR record]
#
# JOBS sets the number of parallel build jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The program's target brings its message, help and icon files with it.
cmake --build build -j "${JOBS:-$(nproc)}" --target record
program=$PWD/build/bin/record

display_reachable() {
  [ -n "${DISPLAY:-}" ] && timeout 10 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1
}

if display_reachable; then
  echo "run.sh: starting record on the display $DISPLAY"
  exec "$program" "$@"
fi

if [ -n "${DISPLAY:-}" ]; then
  why="the display $DISPLAY cannot be reached"
else
  why="DISPLAY is not set"
fi

# Xvfb picks a free display number and writes it to fd 3.  It runs in a
# session of its own so Ctrl+C reaches the program (which saves and ends)
# and not the X server under it; it is stopped when the program has ended.
scratch=$(mktemp -d)
xvfb_pid=""
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap stop_xvfb EXIT
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "run.sh: $why, and the virtual X server (Xvfb) did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
display=":$(head -n1 "$scratch/display")"
export DISPLAY=$display

# The screenshot tool of the end-to-end tests, to take a picture of it.
xshot=$PWD/build/bin/xshot
cmake --build build -j "${JOBS:-$(nproc)}" --target xshot >/dev/null 2>&1 || true
picture=""
[ -x "$xshot" ] && picture="
    take a picture:      DISPLAY=$display $xshot screen.png"

cat <<EOF
run.sh: $why: record runs HEADLESS on a virtual X server (Xvfb) on $display.
  Nothing appears on your screen.  To look at it:
    list its windows:    DISPLAY=$display xwininfo -root -tree$picture
    watch it over VNC:   x11vnc -display $display -localhost   (apt-get install x11vnc),
                         then point a VNC viewer at localhost:5900
  Ctrl+C asks record to end (it saves first); the X server ends with it.
EOF

# The program runs in a session of its own too, so it gets exactly one
# request to end: Ctrl+C, a hang-up or SIGTERM to this script send it
# SIGTERM, which it takes as the end of a session (it saves, then closes
# as its Exit does).  Should it still be running, asking to confirm on the
# screen nobody sees, a second one ends it at once.
setsid "$program" "$@" &
record_pid=$!
asked=0
stop_record() {
  if [ "$asked" = 0 ]; then
    asked=1
    kill -TERM "$record_pid" 2>/dev/null || true
    echo "run.sh: asked record to end (it saves first).  If it asks to confirm, answer on $display," \
      "or press Ctrl+C again to end it at once."
  else
    kill -KILL "$record_pid" 2>/dev/null || true
  fi
}
trap stop_record INT TERM HUP
status=0
while :; do
  if wait "$record_pid"; then status=0; else status=$?; fi
  kill -0 "$record_pid" 2>/dev/null || break
done
trap - INT TERM HUP
echo "run.sh: record ended (status $status); stopping the X server on $display"
exit "$status"
