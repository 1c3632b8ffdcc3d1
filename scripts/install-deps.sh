#!/usr/bin/env bash
# Installs the Debian packages of one or more groups; safe to run again
# (packages already present are left alone, and nothing is fetched then).
#
#   scripts/install-deps.sh [runtime|build|test|bench]...   default: test and bench
#
#   runtime  what the door needs to run: ncursesw, libtelnet, and
#            inetutils-telnetd and procps (pgrep) for the telnet front end
#            (scripts/install.sh)
#   build    runtime, plus the compiler, CMake and the libraries' headers
#   test     build, plus GoogleTest, faketime, socat, tmux, Python, a telnet
#            client, systemd-analyze and Node.js (scripts/test.sh)
#   bench    test, plus Google Benchmark (scripts/bench.sh)
set -euo pipefail

runtime=(libncursesw6 libtelnet2 inetutils-telnetd procps)
# zlib1g-dev: the zlib that libtelnet needs, linked into the door with it.
build=(g++ cmake make pkg-config libncurses-dev libtelnet-dev zlib1g-dev)
test=(libgtest-dev libgmock-dev faketime socat tmux python3 inetutils-telnet systemd)
bench=(libbenchmark-dev)

groups=("$@")
((${#groups[@]})) || groups=(test bench)
packages=()
node=false
for group in "${groups[@]}"; do
  case "$group" in
    runtime) packages+=("${runtime[@]}") ;;
    build) packages+=("${runtime[@]}" "${build[@]}") ;;
    test) packages+=("${runtime[@]}" "${build[@]}" "${test[@]}"); node=true ;;
    bench) packages+=("${runtime[@]}" "${build[@]}" "${test[@]}" "${bench[@]}"); node=true ;;
    *) echo "install-deps.sh: unknown group '$group' (runtime, build, test or bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm run the terminal emulator (tests/xterm) that the tests
# render the caller's screens in; an image that brings its own is left alone.
if $node && ! { command -v node >/dev/null && command -v npm >/dev/null; }; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq >/dev/null
  $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
