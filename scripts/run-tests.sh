#!/usr/bin/env bash
# Installs what the project needs, then builds and runs every test twice through CTest: with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-test/), and optimized as the program
# runs (build-release/). Run as root, it also starts and stops the notes server as a throwaway
# unprivileged user (scripts/check-as-normal-user.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# Objects are shared between checkouts of the project through ccache's relative paths.
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
cmake --build build-test -j "$jobs"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON
cmake --build build-release -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# Every case runs once: a case that passes only sometimes is a fault to mend.
echo "== sanitized build (build-test)"
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600 || status=1
echo "== optimized build (build-release)"
ctest --test-dir build-release --output-on-failure -j "$jobs" --timeout 600 || status=1
if [ "$(id -u)" -eq 0 ]; then
  echo "== the notes server as a normal user"
  bash scripts/check-as-normal-user.sh build-release || status=1
fi
exit $status
