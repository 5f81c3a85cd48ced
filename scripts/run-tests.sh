#!/usr/bin/env bash
# Installs what the project needs, then builds and runs every test twice through CTest: with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-test/), and optimized as the program
# runs (build-release/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/start-services.sh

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
# Some screen tests wait on the frame renderer's real threads; on a loaded machine a case can run
# out of its virtual-time allowance, so a failed case is tried once more before it counts.
echo "== sanitized build (build-test)"
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2 || status=1
echo "== optimized build (build-release)"
ctest --test-dir build-release --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2 || status=1
exit $status
