#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/ and runs each for a while.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 20 seconds, every target
#
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what it
# finds in build-fuzz/corpus/<target>/; a failing input is saved under
# build-fuzz/artifacts/ and the script fails. FUZZ_JOBS (default 2) targets
# run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$(pwd)"
seconds="${1:-20}"
shift || true
jobs="${FUZZ_JOBS:-2}"

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq >/dev/null
  $sudo_cmd apt-get install -y -qq clang libclang-rt-dev >/dev/null
fi
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVOLIN_FUZZ=ON -DTARVOLIN_SANITIZE=ON >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    [ "$name" = fuzz_world ] || targets+=("$name")
  done
fi
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

mkdir -p build-fuzz/artifacts build-fuzz/logs
run_target() {
  local name="$1" work="$top/build-fuzz/corpus/$1"
  mkdir -p "$work"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("$top/fuzz/corpus/$name")
  if build-fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$top/build-fuzz/artifacts/$name-" "$work" "${seeds[@]}" >"build-fuzz/logs/$name.log" 2>&1; then
    echo "$name: clean, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$name.log" | tail -n 1 | grep -o '[0-9]*$') executions in ${seconds}s"
  else
    echo "$name: FAILED (build-fuzz/logs/$name.log)"
    tail -n 40 "build-fuzz/logs/$name.log"
    return 1
  fi
}

failed=0
passed=0
pids=()
# Waits for the oldest running target; counts its result.
wait_oldest() {
  if wait "${pids[0]}"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  pids=("${pids[@]:1}")
}
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  if ((${#pids[@]} >= jobs)); then wait_oldest; fi
done
while ((${#pids[@]} > 0)); do wait_oldest; done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
