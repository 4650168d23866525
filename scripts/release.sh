#!/usr/bin/env bash
# Makes the release files: the Debian package, built for /usr into build-release/, the Windows
# zip and the page's zip. Their paths are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DPELVARO_BENCHMARKS=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
(cd build-release && cpack >/dev/null)
scripts/windows-zip.sh >/dev/null
# The Windows zip's step made the show's data, which the page's build copies.
scripts/build-web.sh
cpack --config build-web/CPackConfig.cmake -B build-web/release >/dev/null
ls "$PWD"/build-release/*.deb "$PWD"/build-windows/release/*.zip "$PWD"/build-web/release/*.zip
