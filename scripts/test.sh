#!/usr/bin/env bash
# Installs what is missing, builds for Linux, for Windows and for the web, and runs every test (the
# desktop ones under Xvfb, Xorg, weston and mutter, the Windows program under Wine, one whole show
# under valgrind, the page in chromium, Firefox and WebKit), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a minute of fuzzing for each libFuzzer target.
#
# Each step starts as soon as the steps it needs have ended, so that builds, fuzzing and suites
# run side by side: the work is mostly the processor's (compiling, and Mesa drawing the tests'
# frames), and on a shared machine more of it running takes more of the machine's time. Each
# step's output is kept in build-logs/ and shown when the step ends; a failed step ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cores=$(nproc)
rm -rf build-logs
mkdir -p build-logs

# What the compilers made is kept between runs in ccache's folder, so a clean clone compiles only
# what changed since the last run. Paths are taken relative to the clone, so any clone's run finds
# them; the headers the tests parse once are cached with what they were parsed from.
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$PWD
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
ccache --zero-stats >/dev/null

# The libraries built from Debian's sources for Windows and for the web are kept between runs
# too, each set in a folder named by what builds it (the scripts and the compiler's package), so
# that a clean clone builds them again only when that changes. A lock keeps two runs from building
# one set at once.
keep_libraries() {
    local build=$1 compiler=$2 key
    shift 2
    key=$({ dpkg-query -W "$compiler"; cat "$@"; } | sha256sum | cut -c1-16)
    mkdir -p "$kept/$build-$key" "$build"
    ln -sfn "$kept/$build-$key" "$build/deps"
}
kept=${XDG_CACHE_HOME:-$HOME/.cache}/pelvaro
keep_libraries build-windows gcc-mingw-w64-x86-64-posix scripts/windows-deps.sh \
    scripts/debian-sources.sh cmake/mingw-w64-x86_64.cmake cmake/no_host_flags.cmake
keep_libraries build-web emscripten scripts/web-deps.sh scripts/debian-sources.sh \
    cmake/emscripten.cmake cmake/no_host_flags.cmake

declare -A needs=() command=() running=() ended=()

# A step: its name, the steps it needs (space-separated), and its shell command.
step() {
    needs[$1]=$2
    command[$1]=$3
}

# The Windows program is tested under Wine beside the Linux one, with a probe that crashes it.
step windows-build "" "flock build-windows/deps/.lock scripts/build-windows.sh &&
    cmake --build --preset windows --target crash-probe"
# The page is built with the show's data that the Linux build makes first.
step show-data "" "cmake --preset default \
    -DPELVARO_WINDOWS_PROGRAM='$PWD/build-windows/programs/pelvaro/pelvaro.exe' &&
    cmake --build --preset show-data -j $cores"
step linux-build "show-data" "cmake --build --preset default -j $cores"
# The sanitizer suite reads the data the Linux build makes: made again by the generators built with
# the sanitizers, it took that build's longest two minutes.
step sanitizer-build "" "cmake --preset debug -DPELVARO_DATA_DIR='$PWD/build/show' \
    -DPELVARO_MAKE_DATA=OFF && cmake --build --preset debug -j $cores"
step fuzz-build "" "cmake --preset fuzz && cmake --build --preset fuzz -j $cores"
# What start.sh builds on a machine without a display: the capture without the desktop program.
step start-build "" "cmake --preset start -DPELVARO_DESKTOP=OFF -DPELVARO_CAPTURE=ON &&
    cmake --build --preset start -j $cores --target pelvaro-capture"
step web-build "show-data" "flock build-web/deps/.lock scripts/build-web.sh &&
    cmake --preset web -DPELVARO_LINUX_CAPTURE='$PWD/build/capture/pelvaro-capture' &&
    scripts/web-test-deps.sh build-web/npm"
# The Windows program's tests under Wine fail when compilers or the other suites run beside them
# (seen: a window later than the tests' patience; the program ended by SIGKILL on its way out, as
# wineserver kills a process still exiting after half a second), so they start once every build
# has ended, with the rest of the default suite beside them. The page's suite (whose tests also
# compare its trace with the Linux program's) and the sanitizer suite start once they have ended.
builds="linux-build windows-build web-build sanitizer-build start-build"
step wine-tests "$builds" "ctest --preset default -L wine"
step linux-tests "$builds" "ctest --preset default -LE 'wine|sound-server' -j $cores"
step web-tests "wine-tests" "ctest --preset web -j $cores -LE 'firefox|webkit'"
# Firefox and WebKit draw on X servers of their own, as heavily as the sanitizer suite's desktop
# tests, which fell behind their patience with both beside them (seen: a show under the sanitizers
# that never reached its tenth second): they come once that suite has ended.
step web-engine-tests "web-tests sanitizer-tests" "ctest --preset web -j $cores -L 'firefox|webkit'"
step sanitizer-tests "wine-tests" "ctest --preset debug -j $cores"
step fuzzing "fuzz-build" "scripts/fuzz-smoke.sh"
# The music on real sound servers, with nothing of the run beside it: the test stops the program
# where the soundtrack is silent, and a load beside it would starve the device where it chose.
step sound-server-tests "linux-tests web-engine-tests fuzzing" \
    "ctest --preset default -L sound-server"

stop_running() {
    local pid
    for pid in "${running[@]}"; do
        pkill -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_running EXIT

start_ready() {
    local name need
    for name in "${!needs[@]}"; do
        for need in ${needs[$name]}; do
            [[ -v ended[$need] ]] || continue 2
        done
        unset "needs[$name]"
        echo "$(date +%T) $name: started"
        bash -c "TIMEFORMAT='$name: %R s, processor %U s user %S s system'
            time { ${command[$name]}; }" >"build-logs/$name.log" 2>&1 &
        running[$name]=$!
    done
}

while start_ready && ((${#running[@]})); do
    status=0
    wait -n -p pid "${running[@]}" || status=$?
    for name in "${!running[@]}"; do
        [ "${running[$name]}" = "$pid" ] && break
    done
    unset "running[$name]"
    cat "build-logs/$name.log"
    if [ $status -ne 0 ]; then
        echo "$(date +%T) $name: FAILED ($status)"
        exit $status
    fi
    ended[$name]=1
    echo "$(date +%T) $name: done"
done
ccache --show-stats
# Where the time went: a step's processor time is its own and its programs'.
grep -h -E '^[a-z-]+: [0-9.]+ s, processor' build-logs/*.log
if ((${#needs[@]})); then
    echo "steps never started: ${!needs[*]}" >&2
    exit 1
fi
