#!/usr/bin/env bash
# Installs what is missing, builds the show and its data, and starts it from the folder that holds
# the data. On a machine without a display the show is captured to pelvaro.mp4 in the current
# folder instead. Only what runs is built, in build-start/; scripts/test.sh builds the rest.
set -euo pipefail
here="$PWD"
cd "$(dirname "$0")/.."
data_folder() { sed -n 's/^PELVARO_DATA_DIR:PATH=//p' build-start/CMakeCache.txt; }
build() { cmake --build --preset start -j "$(nproc)" --target "$1"; }
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    scripts/install-deps.sh --start
    cmake --preset start -DPELVARO_DESKTOP=ON -DPELVARO_CAPTURE=OFF >/dev/null
    build pelvaro_start
    program="$PWD/build-start/programs/pelvaro/pelvaro"
    cd "$(data_folder)"
    exec "$program"
fi

# Without a display, the packages come a part at a time, each installed while what the parts
# before it serve is compiled: the packages leave most of a second core idle.
echo "No display here, so the show is captured to a video instead."
scripts/install-deps.sh --start-system
trap 'wait' EXIT
scripts/install-deps.sh --start-data &
installing=$!
cmake --preset start -DPELVARO_DESKTOP=OFF -DPELVARO_CONTENT=OFF -DPELVARO_CAPTURE=OFF \
    -DPELVARO_HEADLESS=ON >/dev/null
build pelvaro_frame_stepping
wait "$installing"

scripts/install-deps.sh --start-capture &
installing=$!
cmake --preset start -DPELVARO_CONTENT=ON >/dev/null
# The pictures' painting, the longest part, from the start of the compiling of the rest: given both,
# make started it when most of the rest was built.
build pelvaro-make-pictures
echo "Painting the show's pictures"
build-start/content/pictures/pelvaro-make-pictures "$(data_folder)" &
painting=$!
build pelvaro_start_headless
wait "$installing"

cmake --preset start -DPELVARO_CAPTURE=ON >/dev/null
build pelvaro_start_headless
wait "$painting"
# At 1024x768, one of the dialog's sizes: in half the time of the capture's own 1440x1080.
build-start/capture/pelvaro-capture --data "$(data_folder)" --size 1024x768 \
    --out "$here/pelvaro.mp4" >/dev/null
echo "$here/pelvaro.mp4"
