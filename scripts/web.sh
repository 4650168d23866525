#!/usr/bin/env bash
# Installs what is missing, makes the show's data, builds the page and serves it on this machine
# alone, at http://127.0.0.1:8080/ unless a port is given.
# Usage: scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target pelvaro_show_pictures pelvaro_show_soundtrack
scripts/build-web.sh
exec node scripts/serve-web.js build-web/page --port "${1:-8080}"
