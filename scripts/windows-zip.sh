#!/usr/bin/env bash
# Makes the release zip for Windows users: pelvaro.exe, the show's pictures and soundtrack, and a
# short README, in build-windows/release/. The show's data comes from the Linux build's makers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" cmake --workflow --preset show-data >/dev/null
scripts/build-windows.sh
cpack --config build-windows/CPackConfig.cmake -B build-windows/release >/dev/null
ls build-windows/release/*.zip
