#!/usr/bin/env bash
# Builds the page into build-web/page/ with emscripten, its libraries from Debian's sources the
# first time, and the show's data into it from build/show/ as far as that has been made.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its own node modules there, whichever node runs it.
export NODE_PATH=/usr/share/nodejs
scripts/web-deps.sh build-web/deps
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
