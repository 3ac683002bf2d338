#!/bin/bash
# Installs the Debian packages the build, the tests and the tour need. Quick when nothing
# is missing: dpkg-query answers from the local database. Exit 2 when packages are missing
# and this user cannot install them; the exact command to run is printed. With --fuzz, the
# compiler and runtime of the fuzz build too (only `./q472 fuzz` needs them).
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev libboost-context-dev
    libsdl2-dev libpng-dev libfreetype-dev
    fonts-liberation fonts-unifont xfonts-75dpi xfonts-100dpi
    xvfb x11-apps xauth openbox xdotool imagemagick
    mscompress libmspack-dev edid-decode
    dpkg-dev groff-base man-db bsdextrautils
    dosfstools mtools
)
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES+=(clang libclang-rt-14-dev)
fi

# `bootstrap.sh web` adds what the browser build and its page tests need; they are heavy,
# so only `./q472 web` asks for them.
if [ "${1:-}" = "web" ]; then
    PACKAGES+=(emscripten chromium chromium-driver nodejs)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "q472: installing missing packages: ${missing[*]}" >&2
cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >&2
    "${cmd[@]}" >&2
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}" >&2
else
    echo "q472: missing Debian packages; install them with:" >&2
    echo "  sudo apt-get update && sudo ${cmd[*]}" >&2
    exit 2
fi
