# Shared by the end-to-end scripts: a scratch area, a private X server
# (Xvfb, no window manager) and the small helpers every script uses.
# Source it after setting `name` (the script's name) and `out` (where its
# logs and pictures go); then call need_tools and start_x_session.

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "$name: FAIL: $*"
  for log in "$out"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
}

# Ends the script (as passed) when a tool is missing; scripts/deps.sh
# installs them all.
need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$name: $tool is not installed (scripts/deps.sh installs it); nothing tested"
      exit 0
    fi
  done
}

# Waits (generously: a loaded machine is slow) until the file holds a line
# matching the pattern.
wait_for() {
  local file=$1 pattern=$2
  for _ in $(seq 1 300); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xvfb on a display it picks itself, and points the layer at it with
# profiles and a runtime directory of the script's own.
start_x_session() {
  rm -rf "$out"
  mkdir -p "$out"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$out/xvfb.log" &
  pids+=($!)
  for _ in $(seq 1 300); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
  done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$scratch/display")"
  export PLAT_DISPLAY=x11
  unset PLAT_TEST
  export XDG_CONFIG_HOME=$scratch/config PLAT_RUNTIME_DIR=$scratch/run
  mkdir -p "$XDG_CONFIG_HOME" "$PLAT_RUNTIME_DIR"
  chmod 700 "$PLAT_RUNTIME_DIR"
}
