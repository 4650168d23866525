#!/usr/bin/env bash
# Builds the static zlib and libpng that the web build links, with emscripten, from Debian's own
# sources, into <deps-folder>/prefix: emscripten's own ports would be downloaded.
# Usage: scripts/web-deps.sh <deps-folder>
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <deps-folder>" >&2; exit 2; }
mkdir -p "$1"
# The folder may be a link to one kept between clones: the libraries name the folder it leads to.
deps=$(cd "$1" && pwd -P)
log=$deps/web-deps.log

# Our toolchain, emscripten's with the host's compiler flags left out.
toolchain=$(cd "$(dirname "$0")/.." && pwd)/cmake/emscripten.cmake
configure=(emcmake cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")

# Debian source package, its upstream version, and the name the build is announced by; zlib
# first, as libpng links it.
libraries=(
    "zlib 1.2.13.dfsg zlib"
    "libpng1.6 1.6.39 libpng"
)

# shellcheck source=scripts/debian-sources.sh
source "$(dirname "$0")/debian-sources.sh"
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

command -v emcmake >/dev/null || { echo "emcmake is missing: install emscripten" >&2; exit 1; }

# Debian's emscripten finds the JavaScript packages its linker runs in Debian's node folder.
export NODE_PATH=/usr/share/nodejs

build_zlib() {
    # Debian's source leaves out the Windows resource file that zlib's CMakeLists.txt names.
    mkdir -p "$1/win32"
    touch "$1/win32/zlib1.rc"
    # emscripten makes zlib's shared library static, named libz.a like the static one: built
    # together they would write that one file at once, so the static one alone is built and the
    # install finds it for both.
    cmake_configure "$1" "$2"
    quiet cmake --build "$2" --target zlibstatic -j "$jobs"
    quiet cmake --install "$2"
}

# emscripten calls its processor x86, which would switch on libpng's SSE code; and its toolchain
# looks for libraries in its own sysroot alone, so zlib is named outright.
build_libpng() {
    cmake_install "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

build_missing "the web"
