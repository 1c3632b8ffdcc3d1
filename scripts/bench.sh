#!/usr/bin/env bash
# Builds the door for speed (Release, in build-bench/) and runs every
# benchmark: idle cost, records at scale, start-up and bytes on the line.
# Prints one table (figure, value, reference, ratio, target, result) and
# exits with status 1 when a target is missed. Takes about two minutes.
# --update-baseline records this run's bytes on the line as the new guard.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" \
  --target TARVOLIN records_bench line_bytes trivial_program busy_loop write_counter >/dev/null
PYTHONDONTWRITEBYTECODE=1 python3 bench/run_bench.py --build-dir build-bench "$@"
