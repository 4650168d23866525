#!/usr/bin/env bash
# Installs what is missing, builds, and starts the show from the folder that holds its data. On a
# machine without a display the show is captured to pelvaro.mp4 in the current folder instead.
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
program="$PWD/build/show/pelvaro"
data=$(sed -n 's/^PELVARO_DATA_DIR:PATH=//p' build/CMakeCache.txt)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here, so the show is captured to a video instead."
    # The trace labels would bury the progress bar.
    build/capture/pelvaro-capture --data "$data" --out "$here/pelvaro.mp4" >/dev/null
    echo "$here/pelvaro.mp4"
    exit 0
fi
cd "$data"
exec "$program"
