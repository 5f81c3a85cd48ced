#!/usr/bin/env bash
# Installs what the project needs and builds both test folders as scripts/run-tests.sh does, then
# runs the two suites at the same time, each with CTest -j$(nproc): the machine is then as busy as
# a developer's running other work, or CI beside another job. For anyone who changes timing
# (threads, the run loop, the window's frames, the tests' waits): every case must pass whatever
# else runs on the machine, and what a case asserts must never depend on how fast it runs. CI runs
# the suite once (scripts/run-tests.sh).
#
#   bash scripts/run-suites-side-by-side.sh [--load] [runs]
#     runs:    times in a row (default 1)
#     --load:  a busy loop on every core besides, for as long as the suites run
#
# Each run's whole output is kept in build-test/side-by-side.log and build-release/side-by-side.log;
# the summary names each run's result and the cases that failed. Stops at the first failed run.
set -euo pipefail
cd "$(dirname "$0")/.."

load=0
if [ "${1:-}" = "--load" ]; then
  load=1
  shift
fi
runs=${1:-1}

bash scripts/install-deps.sh
source scripts/test-builds.sh
build_sanitized
build_optimized

summary() {
  local log=$1
  grep -E "tests passed|tests failed" "$log" | tail -1
  grep -E "^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)\)" "$log" || true
}

busy=()
stop_load() {
  if [ ${#busy[@]} -gt 0 ]; then kill "${busy[@]}" 2>/dev/null || true; fi
  busy=()
}
trap stop_load EXIT
if [ $load -eq 1 ]; then
  for _ in $(seq "$(nproc)"); do
    ( while :; do :; done ) &
    busy+=($!)
  done
fi

for run in $(seq "$runs"); do
  start=$(date +%s)
  run_suite build-test > build-test/side-by-side.log 2>&1 &
  sanitized=$!
  run_suite build-release > build-release/side-by-side.log 2>&1 &
  optimized=$!
  status=0
  wait $sanitized || status=1
  wait $optimized || status=1
  echo "== run $run of $runs, both suites at once$([ $load -eq 1 ] && echo ", a busy loop on each of $(nproc) cores"), $(( $(date +%s) - start )) s"
  echo "sanitized (build-test):   $(summary build-test/side-by-side.log)"
  echo "optimized (build-release): $(summary build-release/side-by-side.log)"
  if [ $status -ne 0 ]; then
    echo "failed: see build-test/side-by-side.log and build-release/side-by-side.log"
    exit 1
  fi
done
