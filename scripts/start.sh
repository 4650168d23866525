#!/usr/bin/env bash
# Installs what is missing, builds the show and its data, and starts it from the folder that holds
# the data. On a machine without a display the show is captured to pelvaro.mp4 in the current
# folder instead. Only what runs is built; scripts/test.sh builds the rest.
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")/.."
scripts/install-deps.sh --show
cmake --preset default >/dev/null
target=pelvaro_start
headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=true
    target=pelvaro_start_headless
fi
cmake --build --preset default -j "$(nproc)" --target "$target"
program="$PWD/build/programs/pelvaro/pelvaro"
data=$(sed -n 's/^PELVARO_DATA_DIR:PATH=//p' build/CMakeCache.txt)
if $headless; then
    echo "No display here, so the show is captured to a video instead."
    # The trace labels would bury the progress bar.
    build/capture/pelvaro-capture --data "$data" --out "$here/pelvaro.mp4" >/dev/null
    echo "$here/pelvaro.mp4"
    exit 0
fi
cd "$data"
exec "$program"
