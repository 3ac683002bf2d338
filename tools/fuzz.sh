#!/bin/bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, ASan and UBSan into build-fuzz/ and
# runs them over their corpus in the tree, one after another or just one:
#   ./q472 fuzz [TARGET] [SECONDS]     (SECONDS per target, 60 by default)
# Inputs that reach new code are merged into fuzz/corpus/TARGET, which is then cut back to
# the smallest set that covers as much. A crash, leak, hang or broken invariant leaves its input in
# build-fuzz/fuzz/artifacts/TARGET/ and makes the exit status 1. Q472_FUZZ_JOBS=N runs N
# fuzzing processes per target.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-fuzz"

targets=()
while read -r t; do targets+=("$t"); done < <(sed -n 's/^ *\([a-z0-9_]*\):[a-z0-9_]*)\{0,1\}$/\1/p' "$here/fuzz/CMakeLists.txt")

chosen=("${targets[@]}")
seconds=60
for a in "$@"; do
    if [[ "$a" =~ ^[0-9]+$ ]]; then
        seconds="$a"
    elif [[ " ${targets[*]} " == *" $a "* ]]; then
        chosen=("$a")
    else
        echo "q472 fuzz: unknown target '$a'; the targets are: ${targets[*]}" >&2
        echo "usage: q472 fuzz [TARGET] [SECONDS]" >&2
        exit 2
    fi
done

cc=clang-14
cxx=clang++-14
command -v "$cxx" >/dev/null 2>&1 || { cc=clang; cxx=clang++; }
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ472_FUZZ=ON -DQ472_BENCHMARKS=OFF)
if command -v ccache >/dev/null 2>&1; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    CC="$cc" CXX="$cxx" cmake -S "$here" -B "$build" -G Ninja "${flags[@]}" >&2
fi
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --build "$build" -j "$jobs" --target "${chosen[@]/#/fuzz_}"

status=0
for t in "${chosen[@]}"; do
    corpus="$here/fuzz/corpus/$t"
    fresh="$build/fuzz/new/$t"
    artifacts="$build/fuzz/artifacts/$t"
    rm -rf "$fresh"
    mkdir -p "$corpus" "$fresh" "$artifacts"
    dict=()
    [ -f "$here/fuzz/dict/$t.dict" ] && dict=("-dict=$here/fuzz/dict/$t.dict")
    seeds=("$corpus")
    [ -d "$here/fuzz/regressions/$t" ] && seeds+=("$here/fuzz/regressions/$t")
    parallel=()
    [ -n "${Q472_FUZZ_JOBS:-}" ] && parallel=("-fork=$Q472_FUZZ_JOBS")
    echo "q472 fuzz: $t for ${seconds}s" >&2
    # New inputs go to the fresh folder; the tree's corpus is read only, then merged into.
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" "${parallel[@]}" \
        "$fresh" "${seeds[@]}"; then
        echo "q472 fuzz: $t failed; the input is in $artifacts/" >&2
        status=1
    fi
    # The corpus is kept minimal: the smallest set of inputs, old and new, that reaches every
    # edge any of them reaches (hit counts aside, which would keep thousands). Found crashes
    # live on in fuzz/regressions/, never merged away.
    before=$(find "$corpus" -type f | wc -l)
    minimal="$build/fuzz/minimal/$t"
    rm -rf "$minimal"
    mkdir -p "$minimal"
    if "$build/fuzz/fuzz_$t" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$minimal" "$corpus" "$fresh" \
        >"$build/fuzz/merge-$t.log" 2>&1 && [ -n "$(ls -A "$minimal")" ]; then
        find "$corpus" -type f -delete
        cp "$minimal"/* "$corpus"/
    else
        echo "q472 fuzz: $t: the merge failed (see $build/fuzz/merge-$t.log); the corpus is unchanged" >&2
    fi
    after=$(find "$corpus" -type f | wc -l)
    echo "q472 fuzz: $t corpus $before -> $after inputs, $(cat "$corpus"/* | wc -c) bytes" >&2
    rm -rf "$fresh" "$minimal"
done
exit $status
