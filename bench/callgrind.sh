#!/bin/bash
# Instructions per item of the power saver's benchmarks, counted by callgrind: stable under
# load where wall times are not. Counts only the measured rounds (the key pairs, the hour),
# not the set-up, and divides by how many there were.
# Usage: bench/callgrind.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/dimwell/dimwell_bench"
command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }
[ -x "$bin" ] || { echo "callgrind.sh: no benchmark binary at $bin: build first (./q472 test)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

key() {
    local out="$work/key.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*press_and_release_shift*' \
        "$bin" --benchmark_filter="BM_KeyEventWithHooks/case:$1/iterations:500\$" >/dev/null 2>&1
    awk -v label="$2" '/^summary:/ { printf "%-40s %9.0f instructions per key event\n", label, $2 / 1000 }' "$out"
}

hour() {
    local out="$work/hour.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*advance_an_hour*' \
        "$bin" --benchmark_filter="BM_VirtualHour/case:$1/" >/dev/null 2>&1
    awk -v label="$2" '/^summary:/ { printf "%-40s %9.2fM instructions per virtual hour\n", label, $2 / 3 / 1e6 }' "$out"
}

key 0 "key, power saver's own task"
key 1 "key, another task"
key 2 "key, no power saver"
hour 1 "hour, power saver"
hour 2 "hour, one-second ticker"
hour 0 "hour, nothing runs"
