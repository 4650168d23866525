#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows into build-windows/, its libraries from Debian's
# sources the first time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/windows-deps.sh build-windows/deps
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
