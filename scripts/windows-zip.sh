#!/usr/bin/env bash
# Makes the release zip for Windows users: pelvaro.exe, the show's pictures and soundtrack, and a
# short README, in build-windows/release/. The show's data comes from the Linux build's makers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target pelvaro_show_pictures pelvaro_show_soundtrack
scripts/build-windows.sh
cpack --config build-windows/CPackConfig.cmake -B build-windows/release >/dev/null
ls build-windows/release/*.zip
