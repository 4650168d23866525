#!/usr/bin/env bash
# Installs what is missing, makes the show's data, builds the page and serves it on this machine
# alone, at http://127.0.0.1:8080/ unless a port is given.
# Usage: scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" cmake --workflow --preset show-data >/dev/null
scripts/build-web.sh
exec node scripts/serve-web.js build-web/page --port "${1:-8080}"
