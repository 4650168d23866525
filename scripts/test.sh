#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the desktop ones under Xvfb and Xorg,
# one whole show under valgrind), then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a minute of fuzzing for each libFuzzer target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --preset default -j "$(nproc)"
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
scripts/fuzz-smoke.sh
