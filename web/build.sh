#!/bin/bash
# `./q472 web [--port N] [--no-serve]`: builds the page into web/dist/ with Debian's
# emscripten (in build-web/, with the build tools from the native build in build/), then
# serves web/dist/ on 127.0.0.1 until interrupted. `./q472 web test` builds it, runs the
# native tour for reference screens and drives the served page in headless Chromium;
# `./q472 web bench` measures its load time, download size and idle load.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port=8472
serve=1
action=serve
case "${1:-}" in
    test|bench) action="$1"; serve=0; shift ;;
esac
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="$2"; shift 2 ;;
        --port=*) port="${1#--port=}"; shift ;;
        --no-serve) serve=0; shift ;;
        *) echo "q472 web: unknown option '$1' (--port N, --no-serve)" >&2; exit 2 ;;
    esac
done

"$here/tools/bootstrap.sh"
# emscripten's optimiser loads Debian's node modules, which another Node on PATH lacks.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR=1

# The native build whose tools (and, for the tests, whose q472) this one uses.
native="${Q472_NATIVE_BUILD:-$here/build}"
web="$here/build-web"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$native/build.ninja" ]; then
    cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$native" -j "$jobs" --target q472_rc q472_glyph_table >&2
web_flags=(-DCMAKE_BUILD_TYPE=Release -DQ472_HOST_BUILD="$native")
# In CI the page is held to the native build's rule: warnings are errors (clang's here).
if [ "${CI:-}" = "true" ]; then
    web_flags+=(-DQ472_WERROR=ON)
fi
if [ ! -f "$web/build.ninja" ]; then
    emcmake cmake -S "$here" -B "$web" -G Ninja "${web_flags[@]}" >&2
elif [ "${CI:-}" = "true" ]; then
    emcmake cmake "$web" "${web_flags[@]}" >/dev/null
fi
if ! out="$(cmake --build "$web" -j "$jobs" 2>&1)"; then
    echo "$out" >&2
    echo "q472 web: the build failed" >&2
    exit 2
fi

dist="$here/web/dist"
mkdir -p "$dist"
cp "$here"/web/page/*.html "$here"/web/page/*.js "$here"/web/page/*.css "$dist/"
cp "$web"/page/q472.js "$web"/page/q472.wasm "$web"/page/q472.data "$dist/"
echo "q472 web: built $dist" >&2

if [ "$action" != serve ]; then
    work="$web/page-$action"
    rm -rf "$work"
    mkdir -p "$work/native"
    # A free port of the loopback interface for this run's server.
    port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    python3 -m http.server --bind 127.0.0.1 --directory "$dist" "$port" >"$work/server.log" 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null' EXIT
    for _ in $(seq 50); do
        python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
        sleep 0.1
    done
    cd "$here/web/tests"
    if [ "$action" = test ]; then
        # The instance data switch as the wasm linker laid the sections out.
        node "$web/checks/q472_instance_check.js"
        # The native tool's screens for the same scripts, to compare the page's with.
        cmake --build "$native" -j "$jobs" --target q472 >&2
        (cd "$work/native" && "$native/q472" tour >tour.log 2>&1) || true
        # The tour's steps as the page's bar runs them, on a machine of their own, whose
        # files the page's must match.
        steps="$work/native/steps"
        mkdir -p "$steps/q472-tour" "$steps/shots"
        (
            cd "$steps"
            q="$native/q472" m="$steps/machine" tour="$here/app/tour"
            "$q" new --machine "$m" --force
            "$q" --machine "$m" boot --headless --screenshot shots/01-windows.png
            "$q" --machine "$m" regs
            "$q" --machine "$m" install --log --script "$tour/install.q472"
            "$q" --machine "$m" setup --log --script "$tour/setup.q472"
            "$q" --machine "$m" monitor-info
            "$q" --machine "$m" dimwell --log --script "$tour/dimwell.q472"
        ) >"$steps.log" 2>&1 || { echo "q472 web test: the native steps failed (see $steps.log)" >&2; exit 1; }
        node page_test.mjs "http://127.0.0.1:$port/" "$work/native/q472-tour" "$work/page" "$steps/machine"
    else
        node "$here/web/bench/page_bench.mjs" "http://127.0.0.1:$port/" "$dist"
    fi
    exit $?
fi
[ $serve -eq 1 ] || exit 0
echo "q472 web: serving on http://127.0.0.1:$port/ (Ctrl+C ends it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$dist" "$port"
