#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there: the unit tests and the whole-program
# tests, which then drive the sanitized door.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOLIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
# The whole-program tests preload libfaketime into the door, ahead of the
# sanitizer's runtime: that order is fine here. A test checks that a crash
# signal takes its default course after the door restored the terminal, so
# the sanitizer leaves SIGSEGV to the program. Any report fails the run.
export ASAN_OPTIONS="verify_asan_link_order=0:handle_segv=0:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$(nproc)"
