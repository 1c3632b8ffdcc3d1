#!/usr/bin/env bash
# Installs the Debian packages that building and testing the door need.
# Safe to run again: packages already present are left alone.
set -euo pipefail
# zlib1g-dev: the zlib that libtelnet needs, linked into the door with it.
packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libtelnet-dev zlib1g-dev
  faketime socat tmux python3 inetutils-telnetd inetutils-telnet
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm run the terminal emulator (tests/xterm) that the tests
# render the caller's screens in; an image that brings its own is left alone.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq >/dev/null
  $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
