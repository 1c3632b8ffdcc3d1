#!/usr/bin/env bash
# Builds the door, prepares the demo door directory demo-door/ and starts a
# local game there (the sysop playing at this terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target TARVOLIN TV_SETUP
scripts/make-demo-dir.sh demo-door
cd demo-door
exec ./TARVOLIN TARVOLIN.CFG LOCAL
