#!/usr/bin/env bash
# The end-to-end scripts' check for their tools: a missing tool fails the
# run under CI (CI=true) and is reported as skipped (77) elsewhere, never as
# a pass; tools that are there let the script go on.
#
#   need_tools.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=need_tools
out=$(mktemp -d)
failures=0

# Runs need_tools with the arguments in a fresh shell under the given CI
# value and prints its status.
status_of() {
  local ci=$1; shift
  CI=$ci bash -c 'name=probe; out=$1; shift; source "$0"; need_tools "$@"; exit 0' \
    "$here/lib/x11_session.sh" "$out" "$@" >/dev/null 2>&1
  echo $?
}

expect() {
  local what=$1 want=$2 got=$3
  if [ "$got" != "$want" ]; then
    echo "$name: FAIL: $what: status $got, expected $want"
    failures=$((failures + 1))
  fi
}

missing=no-such-tool-$$
expect "missing tool under CI" 1 "$(status_of true bash "$missing")"
expect "missing tool outside CI" 77 "$(status_of false bash "$missing")"
expect "missing tool, CI unset" 77 "$(status_of '' "$missing")"
expect "every tool there under CI" 0 "$(status_of true bash sh)"
rm -rf "$out"
[ "$failures" = 0 ] && echo "$name: ok"
exit $((failures > 0))
