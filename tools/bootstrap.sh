#!/bin/bash
# Installs the Debian packages the build, the tests and the tour need, and the page tests'
# npm packages as web/tests/package-lock.json pins them. Quick when nothing is missing:
# dpkg-query answers from the local database. Exit 2 when packages are missing and this user
# cannot install them; the exact command to run is printed. With --fuzz, the compiler and
# runtime of the fuzz build too (only `./q472 fuzz` needs them).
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

# The browser build and its page tests: emscripten, and Chromium driven from node.
PACKAGES+=(emscripten chromium chromium-driver nodejs)
# Debian's nodejs comes without npm; a Node from elsewhere brings its own.
if ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(npm)
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The page tests' npm packages, installed again when the lock file is newer than them.
npm_packages() {
    local tests="$here/web/tests"
    if [ -d "$tests/node_modules/playwright-core" ] && [ "$tests/node_modules/.package-lock.json" -nt "$tests/package-lock.json" ]; then
        return 0
    fi
    echo "q472: installing the page tests' npm packages (npm ci in web/tests)" >&2
    if ! (cd "$tests" && npm ci --no-audit --no-fund >&2); then
        echo "q472: npm ci failed; the page tests need it: (cd web/tests && npm ci)" >&2
    fi
}

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    npm_packages
    exit 0
fi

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
npm_packages
