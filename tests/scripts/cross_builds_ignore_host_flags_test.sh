#!/usr/bin/env bash
# The toolchains for Windows and the web in a shell that holds the Linux release's hardening flags
# (as release.sh makes them, and as a packager's shell may hold its own): a C and a C++ program
# configured in a fresh folder as the libraries' scripts and the presets configure them, built,
# and none of the host's flags in what CMake kept for the other machine's compiler.
set -euo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/hardening-flags.sh
source "$source_dir/scripts/hardening-flags.sh"
export "${hardening[@]}"
export NODE_PATH=/usr/share/nodejs

mkdir "$work/source"
cat >"$work/source/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(probe C CXX)
add_executable(probe probe.c)
add_executable(probe-cxx probe.cpp)
END
printf '#include <stdio.h>\nint main(void) { puts("probe"); return 0; }\n' >"$work/source/probe.c"
printf '#include <iostream>\nint main() { std::cout << "probe\\n"; }\n' >"$work/source/probe.cpp"

status=0
check() {
    local name=$1 made=$2
    shift 2
    local build=$work/$name
    if ! "$@" -S "$work/source" -B "$build" >"$work/$name.log" 2>&1 ||
        ! cmake --build "$build" >>"$work/$name.log" 2>&1; then
        echo "$name: the build failed"
        tail -n 25 "$work/$name.log"
        status=1
        return
    fi
    [ -e "$build/$made" ] || { echo "$name: no $made"; status=1; }
    local kept
    kept=$(grep -E '^CMAKE_(C|CXX|EXE_LINKER)_FLAGS:' "$build/CMakeCache.txt")
    for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -fcf-protection; do
        grep -q -e "$flag" <<<"$kept" && { echo "$name: the host's $flag kept:"; echo "$kept"; status=1; }
    done
    echo "$name: built without the host's flags"
}
check windows probe.exe cmake -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake"
check web probe.js emcmake cmake -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/emscripten.cmake"
exit $status
