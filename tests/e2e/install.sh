#!/usr/bin/env bash
# The installation: `cmake --install` into a scratch prefix puts exactly the
# files the README lists, the installed programs run on the installed
# libraries, and they find their message and help files with no variable
# set, also after the whole prefix has been moved elsewhere.
#
#   install.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: install.sh BUILD_DIR}" && pwd)
name=install
scratch=$(mktemp -d)
prefix=$scratch/prefix

# `cmake --install` writes its manifests into the build tree; keep the ones
# of a real installation.
saved=$scratch/manifests
mkdir -p "$saved"
for manifest in "$build"/install_manifest*.txt; do
  [ -f "$manifest" ] && cp -p "$manifest" "$saved/"
done
cleanup() {
  rm -f "$build"/install_manifest*.txt
  for manifest in "$saved"/*; do
    [ -f "$manifest" ] && cp -p "$manifest" "$build/"
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "$name: FAIL: $*"
  exit 1
}

cmake=$(sed -n 's/^CMAKE_COMMAND:INTERNAL=//p' "$build/CMakeCache.txt")
[ -x "$cmake" ] || cmake=cmake
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
libdir=${libdir:-lib}

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }

# ---- The files, exactly those the README lists ---------------------------
expected=$(sort <<EOF
bin/record
$libdir/libos2plat.so
$libdir/libb2base.so
share/record/TARVO.MSG
share/record/B2BASE.MSG
share/record/OSO001.MSG
share/record/HLLAPI.MSG
share/record/tarvo.hlp
share/record/autostart/record.desktop
share/applications/record.desktop
share/icons/hicolor/16x16/apps/record.png
share/icons/hicolor/32x32/apps/record.png
share/icons/hicolor/48x48/apps/record.png
share/icons/hicolor/256x256/apps/record.png
share/icons/hicolor/scalable/apps/record.svg
EOF
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the list:
$(diff <(echo "$expected") <(echo "$actual") || true)"

# The icons are PNG images of their directory's size (width and height are
# the big-endian words at bytes 16 and 20), and the scalable one is SVG.
for size in 16 32 48 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/record.png
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG file"
  read -r w h < <(od -An -j16 -N8 -tu1 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/record.svg" || fail "the scalable icon is not SVG"

# The desktop entries: the keys the menu and the session read.
entry=$prefix/share/applications/record.desktop
autostart=$prefix/share/record/autostart/record.desktop
for key in 'Type=Application' 'Name=Tarvo' 'Comment=Personal event dispatcher' 'Exec=record' 'Icon=record' \
           'Categories=Utility;Office;Calendar;'; do
  grep -qxF "$key" "$entry" || fail "$entry lacks the line $key"
done
for key in 'Type=Application' 'Name=Tarvo' 'Exec=record'; do
  grep -qxF "$key" "$autostart" || fail "$autostart lacks the line $key"
done
# CI installs desktop-file-utils (scripts/deps.sh): there a missing
# validator fails the run instead of leaving the entries unchecked.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" "$autostart" >"$scratch/validate.log" 2>&1 ||
    { cat "$scratch/validate.log"; fail "desktop-file-validate refused an entry"; }
elif [ "${CI:-}" = true ]; then
  fail "desktop-file-validate is not installed (scripts/deps.sh installs it)"
fi

# ---- The installed program runs on the installed libraries ---------------
ldd "$prefix/bin/record" >"$scratch/ldd.log" 2>&1 || { cat "$scratch/ldd.log"; fail "ldd failed on record"; }
for lib in libos2plat.so libb2base.so; do
  resolved=$(sed -n "s|^[[:space:]]*$lib => \(.*\) (0x.*|\1|p" "$scratch/ldd.log")
  [ -n "$resolved" ] || fail "record does not find $lib: $(cat "$scratch/ldd.log")"
  [ "$(realpath "$resolved")" = "$(realpath "$prefix/$libdir/$lib")" ] ||
    fail "record loads $lib from $resolved, not from the installation"
done

# A private home for anything the program writes: no PLAT_* variable, no
# DPATH or HELP, no display.
home=$scratch/home
mkdir -p "$home/config" "$home/run"
chmod 700 "$home/run"
clean_env=(env -i "HOME=$home" "XDG_CONFIG_HOME=$home/config" "XDG_RUNTIME_DIR=$home/run" PATH=/usr/bin:/bin)

# Started briefly, the program either ends by itself (nothing to do yet) or
# is still running when stopped; a missing library (127) or a crash fails.
status=0
"${clean_env[@]}" timeout -k 10 5 "$prefix/bin/record" >"$scratch/record.log" 2>&1 || status=$?
case $status in
  0 | 124) ;;
  *) cat "$scratch/record.log"; fail "the installed record ended with status $status" ;;
esac

# ---- The data directory is found beside the executable -------------------
"$cmake" --install "$build" --prefix "$prefix" --component installcheck >"$scratch/probe-install.log" 2>&1 ||
  { cat "$scratch/probe-install.log"; fail "installing the probe failed"; }
messages=(TARVO.MSG 2 "$(dirname "$0")/../../app/res/tarvo.txt" TRV
          B2BASE.MSG 9 "$(dirname "$0")/../../base/res/b2base.txt" B2B
          OSO001.MSG 2 "$(dirname "$0")/../../platform/res/oso001.txt" OSO
          HLLAPI.MSG 1 "$(dirname "$0")/../../platform/res/hllapi.txt" HLL)

# Drive C: is the Linux root: /a/b is C:\a\b.
drive_name() { echo "C:${1//\//\\}"; }

# Runs the probe of the prefix given and checks what it found.
check_probe() {
  local where=$1
  local args=()
  for ((i = 0; i < ${#messages[@]}; i += 4)); do args+=("${messages[i]}" "${messages[i + 1]}"); done
  "${clean_env[@]}" "$where/bin/installprobe" "${args[@]}" >"$scratch/probe.log" 2>&1 ||
    { cat "$scratch/probe.log"; fail "the probe in $where failed"; }
  local lib
  lib=$(sed -n 's/^lib //p' "$scratch/probe.log")
  [ "$(realpath "$lib")" = "$(realpath "$where/$libdir/libos2plat.so")" ] ||
    fail "the probe in $where runs on $lib, not on the installed library"
  for ((i = 0; i < ${#messages[@]}; i += 4)); do
    local file=${messages[i]} number=${messages[i + 1]} source=${messages[i + 2]} component=${messages[i + 3]}
    local text
    text=$(sed -n "s/^$number E //p" "$source" | head -n1)
    [ -n "$text" ] || fail "message $number is not in $source"
    local want
    want="msg $file $number 0 $component$(printf %04d "$number"): $text"
    grep -qF -- "$want" "$scratch/probe.log" ||
      fail "from $where the probe did not read $file message $number:
$(cat "$scratch/probe.log")"
  done
  local help
  help="help 0 $(drive_name "$where/share/record/tarvo.hlp")"
  grep -qxF -- "$help" "$scratch/probe.log" || fail "the help file was not found in $where/share/record:
$(cat "$scratch/probe.log")"
}

check_probe "$prefix"

# Moved elsewhere the tree still works: the data is found from where the
# program is now, not from where it was installed or built.
moved=$scratch/moved
mv "$prefix" "$moved"
check_probe "$moved"

# PLAT_DATA_DIR still overrides: an empty directory holds no message file.
mkdir -p "$scratch/empty"
"${clean_env[@]}" PLAT_DATA_DIR="$scratch/empty" "$moved/bin/installprobe" TARVO.MSG 2 >"$scratch/override.log" 2>&1 ||
  { cat "$scratch/override.log"; fail "the probe failed with PLAT_DATA_DIR set"; }
if grep -q '^msg TARVO.MSG 2 0 ' "$scratch/override.log"; then
  fail "PLAT_DATA_DIR did not override the data directory: $(cat "$scratch/override.log")"
fi
grep -q '^help 0 ' "$scratch/override.log" && fail "with PLAT_DATA_DIR empty the help file was still found"

echo "$name: ok"
