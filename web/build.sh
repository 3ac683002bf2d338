#!/bin/bash
# `./q472 web [--port N] [--no-serve]`: builds the page into web/dist/ with Debian's
# emscripten (in build-web/, with the build tools from the native build in build/), then
# serves web/dist/ on 127.0.0.1 until interrupted.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port=8472
serve=1
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="$2"; shift 2 ;;
        --port=*) port="${1#--port=}"; shift ;;
        --no-serve) serve=0; shift ;;
        *) echo "q472 web: unknown option '$1' (--port N, --no-serve)" >&2; exit 2 ;;
    esac
done

"$here/tools/bootstrap.sh" web
# emscripten's optimiser loads Debian's node modules, which another Node on PATH lacks.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR=1

native="$here/build"
web="$here/build-web"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$native/build.ninja" ]; then
    cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$native" -j "$jobs" --target q472_rc >&2
if [ ! -f "$web/build.ninja" ]; then
    emcmake cmake -S "$here" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ472_HOST_BUILD="$native" >&2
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
[ $serve -eq 1 ] || exit 0
echo "q472 web: serving on http://127.0.0.1:$port/ (Ctrl+C ends it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$dist" "$port"
