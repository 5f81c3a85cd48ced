#!/usr/bin/env bash
# The program in its window, as a user waits for it, from the exec: the
# window's first frame, the organ picture shown in full (the end of the
# splash's cross-dissolve) and the organ ready to turn (the first frame after
# the first image preparation), on a very first start (fresh home) and on a
# later one; the idle CPU once started; the peak resident memory of each start
# and of a scripted session in the window (window_session), with the idle CPU
# of each screen it leaves alone (the start screen, a part with its neighbour
# buttons pulsing, a pin's bubble, the public notes against the notes server,
# a selected user pin, a running quiz); and one whole composition of the
# window at scale 2 against a copy of the frame; and a movie playing in the
# window from the movie list, 640x360 at 30 frames a second and 1920x1080 at
# 60 (written by bench_movie with the project's movie writer), the program's
# CPU against FFmpeg alone decoding the same movie at its pace into BGRA at
# the size the program shows it (paced_decode), the two side by side, twice. Each figure is printed beside its floor or target. Runs
# under Xvfb when no display is set.
# The program reports its moments through $VELMORA_TIMELINE (nothing is
# recorded without it).
#   bash bench/window.sh [optimized build folder with the benchmarks, default build-bench] [starts of each kind, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
runs=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build" "$runs"
fi
program="$build/velmora"
session="$build/bench/window/window_session"
for need in "$program" "$build/bundles/full/main/Velmora.xml"; do
    [ -e "$need" ] || { echo "missing $need: build the optimized program and its bundles (see docs/ARCHITECTURE.md, Benchmarks)" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy LANGUAGE=en

work=$(mktemp -d /tmp/velmora-window-XXXXXX)
pid=
notes_dir=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
    [ -n "$notes_dir" ] && bash scripts/notes-server.sh stop "$notes_dir" > /dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# The start-up's own timed waits, in seconds: the launch's delayed start, the
# very first start's longer splash, the splash's wait before it hands over
# and the cross-dissolve put the organ picture on screen in full (its floor);
# then the wait before the image preparation and its 36 frames' pauses make
# the organ ready to turn.
shown_floor_later=$(awk 'BEGIN { print 0.1 + 0.7 + 0.4 }')
shown_floor_first=$(awk 'BEGIN { print 0.1 + 2.5 + 0.7 + 0.4 }')
ready_after_shown=$(awk 'BEGIN { print 0.7 + 36 * 0.007 }')

# The moment of an event in a timeline file, in seconds after the exec.
at() { awk -v e="$2" '$1 == "exec" { t0 = $2 } $1 == e { printf "%.3f", $2 - t0; found = 1 } END { if (!found) print "nan" }' "$1"; }
# The CPU seconds the main thread ($3 = 3) or the process ($3 = 4) had spent by then.
cpu_at() { awk -v e="$2" -v c="$3" '$1 == e { printf "%.3f", $c; found = 1 } END { if (!found) print "nan" }' "$1"; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# "<value> s (floor <floor>, <+over>)"
beside() { awk -v v="$1" -v f="$2" 'BEGIN { printf "%6.3f s (floor %.3f, over %+.3f)", v, f, v - f }'; }

# One start in the home $1 ($2: first or later): prints its figures.
start_once() {
    local home=$1 kind=$2 timeline="$work/timeline" ticks0 ticks1 hwm
    rm -f "$timeline"
    ( echo "exec $EPOCHREALTIME" > "$timeline"; VELMORA_HOME="$home" VELMORA_TIMELINE="$timeline" exec "$program" 2> "$work/stderr" ) &
    pid=$!
    for _ in $(seq 600); do
        grep -q "^organ-ready " "$timeline" 2> /dev/null && break
        kill -0 "$pid" 2> /dev/null || { echo "the program ended early:" >&2; cat "$work/stderr" >&2; exit 1; }
        sleep 0.1
    done
    grep -q "^organ-ready " "$timeline" || { echo "the organ was not ready within a minute" >&2; exit 1; }
    hwm=$(awk '/^VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
    # Idle: what the program takes of a core over 5 s, once the start has settled.
    sleep 2
    ticks0=$(cpu_ticks "$pid"); sleep 5; ticks1=$(cpu_ticks "$pid")
    kill -TERM "$pid"; wait "$pid" || true; pid=
    local shown_floor=$shown_floor_later
    [ "$kind" = first ] && shown_floor=$shown_floor_first
    local ready_floor; ready_floor=$(awk -v a="$shown_floor" -v b="$ready_after_shown" 'BEGIN { print a + b }')
    printf "%-6s first frame %6.3f s (target 0.300) | organ shown %s | ready to turn %s | preparation %5.3f s | idle %4.1f %% of a core | peak %5.1f MB\n" \
        "$kind" "$(at "$timeline" first-frame)" "$(beside "$(at "$timeline" main-screen)" "$shown_floor")" \
        "$(beside "$(at "$timeline" organ-ready)" "$ready_floor")" \
        "$(awk -v s="$(at "$timeline" preparation-start)" -v e="$(at "$timeline" preparation-end)" 'BEGIN { print e - s }')" \
        "$(awk -v a="$ticks0" -v b="$ticks1" -v hz="$(getconf CLK_TCK)" 'BEGIN { print (b - a) / hz / 5 * 100 }')" "$hwm"
    # On a busy machine the wall clock mostly shows waiting for a processor:
    # what the program itself spent tells the two apart.
    printf "        CPU spent by then, main thread / process: first frame %s / %s s | organ shown %s / %s s | ready %s / %s s\n" \
        "$(cpu_at "$timeline" first-frame 3)" "$(cpu_at "$timeline" first-frame 4)" "$(cpu_at "$timeline" main-screen 3)" \
        "$(cpu_at "$timeline" main-screen 4)" "$(cpu_at "$timeline" organ-ready 3)" "$(cpu_at "$timeline" organ-ready 4)"
}

echo "velmora in its window ($(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)); times from the exec"
echo "targets: first frame within 0.3 s of the exec; the organ shown and ready to turn within 0.3 s over their floors (the start-up's timed waits); idle within 1 % of a core (the loop's 60 Hz beat); peak below 200 MB"
for run in $(seq "$runs"); do
    home="$work/home-$run"; mkdir -p "$home"
    start_once "$home" first
    start_once "$home" later
done
if [ -x "$session" ]; then
    echo "scripted session in the window (targets: peak below 200 MB; each screen left alone under 5 % of a core, under 2 % where nothing moves):"
    home="$work/home-session"; mkdir -p "$home"
    # The public notes talk to a notes server of the session's own, as the
    # program's run script starts one under its home.
    if [ -x "$build/tools/velmora-local-service" ]; then
        notes_dir="$home/Library/NotesServer"
        bash scripts/notes-server.sh start "$notes_dir" --service "$build/tools/velmora-local-service" > "$work/notes.log" 2>&1 \
            || { echo "the notes server did not start (the public notes run without it):"; tail -5 "$work/notes.log"; notes_dir=; }
    fi
    # A step that fails leaves window_session-failed.png in the build folder.
    (cd "$build" && VELMORA_HOME="$home" /usr/bin/time -f "%M" -o "$work/peak" "$session" --bundle "$build/bundles/full/main" > "$work/session.log" 2>&1) \
        || { echo "the session failed:"; grep -v "^\[" "$work/session.log" | tail -20; }
    grep -E "^step" "$work/session.log" || true
    printf "session peak %.1f MB\n" "$(awk '{ print $1 / 1024 }' "$work/peak")"
    grep -E "^idle" "$work/session.log" || true
    [ -n "$notes_dir" ] && bash scripts/notes-server.sh stop "$notes_dir" > /dev/null 2>&1; notes_dir=
fi
# A movie playing from the movie list ("Movie 2", whose file a copy of the
# bundle replaces with the benchmark's movie), its controls faded, against
# FFmpeg alone decoding it at its pace over the same span of the movie (from
# 4 s, for 6 s), pictures at the size the program decodes them to. The two
# run side by side, started together, so that both meet the machine as it is
# at that moment.
movie_figure() {
    local width=$1 height=$2 rate=$3 target=$4 movie="$work/movie-$1x$2.mp4" copy="$work/bundle-$1x$2" codec line share late size frames played shown missed bare
    codec=$("$build/bench/media/bench_movie" "$movie" "$width" "$height" "$rate" 14) || { echo "the movie could not be written"; return; }
    mkdir -p "$copy/movies"
    for entry in "$build/bundles/full/main"/*; do [ "$(basename "$entry")" = movies ] || ln -s "$entry" "$copy/"; done
    for entry in "$build/bundles/full/main/movies"/*; do ln -s "$entry" "$copy/movies/"; done
    ln -sf "$movie" "$copy/movies/mv2.mp4"
    for _ in 1 2; do
        home="$work/home-movie"; rm -rf "$home"; mkdir -p "$home"
        (cd "$build" && VELMORA_HOME="$home" "$session" --bundle "$copy" --movie 6 > "$work/movie.log" 2> /dev/null) &
        pid=$!
        # The session tells the pictures' size as the first one shows.
        for _ in $(seq 1200); do
            grep -q "^movie pictures of" "$work/movie.log" 2> /dev/null && break
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.05
        done
        size=$(sed -nE 's/^movie pictures of ([0-9]+x[0-9]+)$/\1/p' "$work/movie.log")
        rm -f "$work/bare"
        [ -n "$size" ] && "$build/bench/media/paced_decode" "$movie" "${size%x*}" "${size#*x}" 4 6 > "$work/bare" &
        wait "$pid" || { pid=; echo "the movie did not play"; return; }
        pid=
        wait
        line=$(grep "^movie  " "$work/movie.log") || { echo "the movie did not play"; return; }
        share=$(sed -E 's/.* ([0-9.]+) % of a core.*/\1/' <<< "$line")
        late=$(sed -E 's/.* ([0-9]+) late.*/\1/' <<< "$line")
        frames=$(sed -E 's/.* ([0-9]+) window frames.*/\1/' <<< "$line")
        played=$(sed -E 's/.* ([0-9.]+) s of the movie played.*/\1/' <<< "$line")
        shown=$(sed -E 's/.* ([0-9]+) pictures shown.*/\1/' <<< "$line")
        # Frames the movie had in the span that never reached the window.
        missed=$(awk -v p="$played" -v r="$rate" -v s="$shown" 'BEGIN { m = int(p * r + 0.5) - s; print (m > 1 ? m : 0) }')
        bare=$(cat "$work/bare" 2> /dev/null)
        [ -n "$bare" ] || { echo "the bare decode failed"; return; }
        printf "movie %4dx%-4d %2d/s %s+AAC shown at %-8s program %5.1f %% of a core | bare decode %5.1f %% | ratio %4.2f (target %s) | late frames %s (target 0) | pictures that missed the window %s | window frames %s a second\n" \
            "$width" "$height" "$rate" "$codec" "$size" "$share" "$bare" "$(awk -v p="$share" -v b="$bare" 'BEGIN { print p / b }')" "$target" "$late" "$missed" \
            "$(awk -v f="$frames" 'BEGIN { printf "%.0f", f / 6 }')"
        # Decoding that falls behind (a machine too busy for it) holds the
        # movie's time: the program then did less than the bare decode it is
        # set against. A few pictures missed are the player's clock and the
        # window's 60 Hz beat drifting past each other at a rate near the
        # beat's: two pictures then fall due between two frames.
        if awk -v p="$played" 'BEGIN { exit !(p < 5.9) }'; then
            echo "      the movie played $played s of those 6 s: the machine is too busy for this figure"
        fi
    done
}
if [ -x "$session" ] && [ -x "$build/bench/media/bench_movie" ] && [ -x "$build/bench/media/paced_decode" ]; then
    echo "a movie playing in the window against FFmpeg alone decoding it at its pace (targets: the ratios, no late frame):"
    movie_figure 640 360 30 1.5
    movie_figure 1920 1080 60 1.3
fi
composition="$build/bench/app/window_composition_bench"
if [ -x "$composition" ]; then
    echo "one whole composition of the window at scale 2, against a copy of the frame (target: within 4x):"
    (cd "$build" && "$composition" --benchmark_format=console 2> /dev/null | grep -E "^BM_") || echo "the composition benchmark failed"
fi
