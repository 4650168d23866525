#!/usr/bin/env bash
# Installs what is missing, builds for Linux, for Windows and for the web, and runs every test (the
# desktop ones under Xvfb, Xorg, weston and mutter, the Windows program under Wine, one whole show
# under valgrind, the page in headless chromium), then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a minute of fuzzing for each libFuzzer target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The Windows build first: its program is tested under Wine beside the Linux one, with a probe
# that crashes it.
scripts/build-windows.sh
cmake --build --preset windows --target crash-probe
cmake --preset default -DPELVARO_WINDOWS_PROGRAM="$PWD/build-windows/show/pelvaro.exe" >/dev/null
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
# The page, with the show's data the default build made, its trace compared with the Linux one's.
scripts/build-web.sh
cmake --preset web -DPELVARO_LINUX_CAPTURE="$PWD/build/capture/pelvaro-capture" >/dev/null
scripts/web-test-deps.sh build-web/npm
ctest --preset web -j "$(nproc)"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
scripts/fuzz-smoke.sh
