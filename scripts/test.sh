#!/usr/bin/env bash
# Installs what is missing, builds for Linux and for Windows, and runs every test (the desktop ones
# under Xvfb and Xorg, the Windows program under Wine, one whole show under valgrind), then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a minute of
# fuzzing for each libFuzzer target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The Windows build first: its program is tested under Wine beside the Linux one.
scripts/build-windows.sh
cmake --preset default -DPELVARO_WINDOWS_PROGRAM="$PWD/build-windows/show/pelvaro.exe" >/dev/null
scripts/build.sh
ctest --preset default -j "$(nproc)"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
scripts/fuzz-smoke.sh
