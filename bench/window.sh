#!/usr/bin/env bash
# The program in its window, as a user waits for it: from the exec to the
# window's first frame and to the first organ picture (the first frame after
# the first image preparation, when the organ can be turned) on a very first
# start (fresh home) and on a later one, the idle CPU after the start, and the
# peak resident memory of each start and of a scripted session in the window.
# Each figure is printed beside its floor or target. Runs under Xvfb when no
# display is set; uses the optimized program and the full demo bundle.
#   bash bench/window.sh [optimized build folder, default build-release] [starts of each kind, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-release}")
runs=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build" "$runs"
fi
program="$build/velmora"
session="$build/bench/window/window_session"
for need in "$program" "$build/bundles/full/main/Velmora.xml"; do
    [ -e "$need" ] || { echo "missing $need: build velmora and velmora_bundles (optimized)" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy LANGUAGE=en

work=$(mktemp -d /tmp/velmora-window-XXXXXX)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The start-up's own timed waits (seconds): the launch's delayed start, the
# very first start's longer splash, the splash's wait before it hands over,
# the cross-dissolve, and the wait before the image preparation starts.
launch_wait=0.1 first_start_wait=2.5 splash_wait=0.7 dissolve=0.4 preparation_wait=0.7

# The moment of an event in a timeline file, in seconds after the exec.
at() { awk -v e="$2" '$1 == "exec" { t0 = $2 } $1 == e { printf "%.3f", $2 - t0; found = 1 } END { if (!found) print "-" }' "$1"; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One start in the home $1: prints one line of figures, keeps the timeline.
start_once() {
    local home=$1 kind=$2 timeline="$work/timeline" ticks0 ticks1 hwm
    rm -f "$timeline"
    ( echo "exec $EPOCHREALTIME" > "$timeline"; VELMORA_HOME="$home" VELMORA_TIMELINE="$timeline" exec "$program" 2> "$work/stderr" ) &
    pid=$!
    for _ in $(seq 600); do
        grep -q "^first-organ-picture " "$timeline" 2> /dev/null && break
        kill -0 "$pid" 2> /dev/null || { echo "the program ended early:" >&2; cat "$work/stderr" >&2; exit 1; }
        sleep 0.1
    done
    grep -q "^first-organ-picture " "$timeline" || { echo "no organ picture within a minute" >&2; exit 1; }
    hwm=$(awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
    # Idle: what the program takes of a core over 5 s, once the start has settled.
    sleep 2
    ticks0=$(cpu_ticks "$pid"); sleep 5; ticks1=$(cpu_ticks "$pid")
    kill -TERM "$pid"; wait "$pid" || true; pid=
    local frame organ prep_start prep_end floor waits
    frame=$(at "$timeline" first-frame)
    organ=$(at "$timeline" first-organ-picture)
    prep_start=$(at "$timeline" preparation-start)
    prep_end=$(at "$timeline" preparation-end)
    waits=$(awk -v f="$kind" -v a=$launch_wait -v b=$first_start_wait -v c=$splash_wait -v d=$dissolve -v e=$preparation_wait \
        'BEGIN { print a + (f == "first" ? b : 0) + c + d + e }')
    floor=$(awk -v w="$waits" -v s="$prep_start" -v e="$prep_end" 'BEGIN { printf "%.3f", w + e - s }')
    printf "%-6s  frame %6s s  content %6s  shown %6s  prep %6s-%6s  organ %6s s  floor %6s (waits %.1f + prep %.3f)  over %+.3f  idle %4.1f%%  peak %5.1f MB\n" \
        "$kind" "$frame" "$(at "$timeline" content-read)" "$(at "$timeline" main-screen-shown)" "$prep_start" "$prep_end" "$organ" "$floor" "$waits" \
        "$(awk -v s="$prep_start" -v e="$prep_end" 'BEGIN { print e - s }')" "$(awk -v o="$organ" -v f="$floor" 'BEGIN { print o - f }')" \
        "$(awk -v a="$ticks0" -v b="$ticks1" -v hz="$(getconf CLK_TCK)" 'BEGIN { print (b - a) / hz / 5 * 100 }')" "$hwm"
}

echo "velmora in its window ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)); times from the exec"
echo "targets: first frame within 0.3 s; organ picture within 0.3 s over its floor (the timed waits plus the image preparation); idle near 0 %; peak below 200 MB"
for run in $(seq "$runs"); do
    home="$work/home-$run"; mkdir -p "$home"
    start_once "$home" first
    start_once "$home" later
done
if [ -x "$session" ]; then
    echo "scripted session in the window (target: peak below 200 MB):"
    home="$work/home-session"; mkdir -p "$home"
    VELMORA_HOME="$home" /usr/bin/time -f "%M" -o "$work/peak" "$session" --bundle "$build/bundles/full/main" > "$work/session.log" 2>&1 \
        || { echo "the session failed:"; tail -20 "$work/session.log"; }
    grep -E "^step" "$work/session.log" || true
    printf "session peak %.1f MB\n" "$(awk '{ print $1 / 1024 }' "$work/peak")"
fi
