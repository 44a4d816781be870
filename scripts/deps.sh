#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# when any is missing.  Runs as root (or through sudo).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libx11-dev libxext-dev libxtst-dev
  fonts-dejavu-core fonts-liberation xvfb xdotool x11-utils x11-xserver-utils xclip desktop-file-utils clang
  libclang-rt-14-dev faketime tzdata libsystemd-dev dbus-daemon dunst openbox xfwm4 icewm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
