#!/bin/bash
# Host CPU of an idle window session over 10 s of wall time, under Xvfb with openbox and
# SDL's software renderer: Program Manager idle, then the power saver counting down.
# Usage: bench/window_idle.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/q472"
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
export SDL_RENDER_DRIVER=software

"$bin" --machine "$work/pc" new >/dev/null
printf 'click 203\nanswer ok\n' > "$work/install.q472"
"$bin" --machine "$work/pc" install --script "$work/install.q472" >/dev/null

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
measure() {
    local what="$1"; shift
    "$bin" --machine "$work/pc" "$@" >/dev/null 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep 4
    local t0; t0=$(ticks $pid)
    local w0; w0=$(date +%s%N)
    sleep 10
    local t1; t1=$(ticks $pid)
    local w1; w1=$(date +%s%N)
    local hz; hz=$(getconf CLK_TCK)
    awk -v t="$((t1 - t0))" -v hz="$hz" -v w="$((w1 - w0))" -v what="$what" \
        'BEGIN { printf "%-28s %5.2f %% of a core over %.1f s\n", what, 100 * t / hz / (w / 1e9), w / 1e9 }'
    kill $pid; wait $pid 2>/dev/null || true
}
measure "Program Manager idle" boot
measure "power saver counting" dimwell
