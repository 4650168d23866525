#!/usr/bin/env bash
# Installs what is missing, builds for Linux, for Windows and for the web, and runs every test (the
# desktop ones under Xvfb, Xorg, weston and mutter, the Windows program under Wine, one whole show
# under valgrind, the page in headless chromium), then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a minute of fuzzing for each libFuzzer target.
#
# The builds run side by side: alone, each leaves a core idle through its configure scripts and
# links, and on a shared machine more of them running take more of its time. The suites run
# after them, one after another, so that the tests that time the show share the machine only
# with each other. Each build's output is kept in build-logs/ and shown when the build ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cores=$(nproc)
rm -rf build-logs
mkdir -p build-logs
declare -A running

# A failed step ends the run; the steps still going end with it.
stop_running() {
    local pid
    for pid in "${running[@]}"; do
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_running EXIT

# Starts a step in the background.
start() {
    local name=$1
    shift
    echo "$(date +%T) $name: started"
    "$@" >"build-logs/$name.log" 2>&1 &
    running[$name]=$!
}

# Waits for a step and shows its output; the run ends with the step's failure.
finish() {
    local name=$1 status=0
    wait "${running[$name]}" || status=$?
    unset "running[$name]"
    cat "build-logs/$name.log"
    if [ $status -ne 0 ]; then
        echo "$(date +%T) $name: FAILED ($status)"
        exit $status
    fi
    echo "$(date +%T) $name: done"
}

# The Windows program is tested under Wine beside the Linux one, with a probe that crashes it.
start windows-build bash -c "scripts/build-windows.sh &&
    cmake --build --preset windows --target crash-probe"
start linux-build bash -c "cmake --preset default \
    -DPELVARO_WINDOWS_PROGRAM='$PWD/build-windows/show/pelvaro.exe' &&
    cmake --build --preset default -j $cores"
start sanitizer-build bash -c "cmake --preset debug && cmake --build --preset debug -j $cores"
start fuzz-build bash -c "cmake --preset fuzz && cmake --build --preset fuzz -j $cores"
finish linux-build
# The page, with the show's data the Linux build made, its trace compared with the Linux one's.
start web-build bash -c "scripts/build-web.sh &&
    cmake --preset web -DPELVARO_LINUX_CAPTURE='$PWD/build/capture/pelvaro-capture' &&
    scripts/web-test-deps.sh build-web/npm"
finish windows-build
finish fuzz-build
finish web-build
finish sanitizer-build

ctest --preset default -j "$cores"
ctest --preset web -j "$cores"
ctest --preset debug -j "$cores"
scripts/fuzz-smoke.sh
