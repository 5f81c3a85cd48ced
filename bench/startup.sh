#!/usr/bin/env bash
# Times the start-up of the full demo bundle: five launches in fresh homes,
# each to its first organ picture, with the peak memory of each.
#   bash bench/startup.sh [build folder, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
for run in 1 2 3 4 5; do
    (cd "$build" && ./bench/app/startup_measure)
done
