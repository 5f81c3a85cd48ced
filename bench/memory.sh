#!/usr/bin/env bash
# Peak memory of the full demo with every subsystem in use: the end-to-end
# walks (start, spin, a part entered, the index, pins and a user pin, the
# media pop-up, a movie, the public notes on a real notes server, both
# quizzes, help and the other products) on the full demo bundle, each walk in
# a process of its own and then all of them one after another in one process,
# with the peak resident memory of each (/usr/bin/time).
#   bash bench/memory.sh [optimized build folder with tests, default build-release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-release}")
walks="$build/tests/e2e/e2e_tests"
service="$build/tools/velmora-local-service"
for need in "$walks" "$service" "$build/bundles/full/main"; do
    [ -e "$need" ] || { echo "missing $need: build e2e_tests and velmora_bundles with the full bundles" >&2; exit 1; }
done

work=$(mktemp -d /tmp/velmora-memory-XXXXXX)
cleanup() {
    bash scripts/notes-server.sh stop "$work/notes-server" > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
bash scripts/notes-server.sh start "$work/notes-server" --service "$service" > /dev/null

export VELMORA_E2E_BUNDLE="$build/bundles/full/main"
export VELMORA_NOTES_SERVER_DIR="$work/notes-server"
export VELMORA_BUILD_DIR="$work"
export SDL_AUDIODRIVER=dummy

# Prints "<peak MB>  <label>  <result>" for one run of the walks matching a filter.
measure() {
    local label=$1 filter=$2 result=ok
    if ! /usr/bin/time -f "%M" -o "$work/peak" "$walks" --gtest_filter="$filter" > "$work/log" 2>&1; then
        result="FAILED (see below)"
    fi
    printf "%7.1f MB  %-48s %s\n" "$(awk '{ print $1 / 1024 }' "$work/peak")" "$label" "$result"
    [ "$result" = "FAILED (see below)" ] && grep -E "Failure|Expected|Which|FAILED" "$work/log" | head -20
    return 0
}

echo "peak resident memory, full demo bundle:"
for walk in $("$walks" --gtest_list_tests --gtest_filter='EndToEnd.*' | sed -n 's/^  //p'); do
    measure "$walk" "EndToEnd.$walk"
done
measure "every walk in one process" "EndToEnd.*"
