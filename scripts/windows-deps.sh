#!/usr/bin/env bash
# Cross-builds the static libpng, libmpg123 and libsamplerate that the Windows build links, from
# Debian's own sources, into <deps-folder>/prefix. zlib is Debian's libz-mingw-w64-dev.
# Usage: scripts/windows-deps.sh <deps-folder>
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <deps-folder>" >&2; exit 2; }
mkdir -p "$1"
# The folder may be a link to one kept between clones: the libraries name the folder it leads to.
deps=$(cd "$1" && pwd -P)
log=$deps/windows-deps.log

host=x86_64-w64-mingw32
sysroot=/usr/$host
toolchain=$(cd "$(dirname "$0")/.." && pwd)/cmake/mingw-w64-x86_64.cmake
configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")

# Debian source package, its upstream version, and the name the build is announced by.
libraries=(
    "libpng1.6 1.6.39 libpng"
    "mpg123 1.31.2 libmpg123"
    "libsamplerate 0.2.2 libsamplerate"
)

# shellcheck source=scripts/debian-sources.sh
source "$(dirname "$0")/debian-sources.sh"
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

command -v "$host-gcc-posix" >/dev/null || { echo "$host-gcc-posix is missing: install gcc-mingw-w64-x86-64-posix" >&2; exit 1; }
[ -e "$sysroot/lib/libz.a" ] || { echo "$sysroot/lib/libz.a is missing: install libz-mingw-w64-dev" >&2; exit 1; }

build_libpng() {
    # zlib named by its static archive: left to itself CMake picks the DLL's import library.
    cmake_install "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a"
}

# mpg123 1.31 has no switch to build the decoding library alone, so make is told that it is
# the only library, program, header and pkg-config file there is.
build_libmpg123() {
    (cd "$2" && quiet env CC="$host-gcc-posix" AR="$host-ar" RANLIB="$host-ranlib" \
        CFLAGS="-g -O2 $path_free" CPPFLAGS= LDFLAGS= "$1/configure" --host="$host" --prefix="$prefix" \
        --disable-shared --enable-static --with-audio=dummy --enable-modules=no \
        --disable-dependency-tracking)
    quiet make -C "$2" -j "$jobs" install \
        lib_LTLIBRARIES=src/libmpg123/libmpg123.la noinst_LTLIBRARIES= bin_PROGRAMS= \
        nodist_include_HEADERS=src/libmpg123/mpg123.h pkgconfig_DATA=libmpg123.pc dist_man_MANS=
}

build_libsamplerate() {
    cmake_install "$1" "$2" -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON
}

build_missing Windows
