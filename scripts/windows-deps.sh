#!/usr/bin/env bash
# Cross-builds the static libpng, libmpg123 and libsamplerate that the Windows build links, from
# Debian's own sources, into <deps-folder>/prefix. zlib is Debian's libz-mingw-w64-dev.
# Usage: scripts/windows-deps.sh <deps-folder>
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 <deps-folder>" >&2; exit 2; }
mkdir -p "$1"
deps=$(cd "$1" && pwd)
prefix=$deps/prefix
stamps=$deps/stamps
log=$deps/windows-deps.log

host=x86_64-w64-mingw32
sysroot=/usr/$host
toolchain=$(cd "$(dirname "$0")/.." && pwd)/cmake/mingw-w64-x86_64.cmake

# Debian source package, its upstream version, and the name the build is announced by.
libraries=(
    "libpng1.6 1.6.39 libpng"
    "mpg123 1.31.2 libmpg123"
    "libsamplerate 0.2.2 libsamplerate"
)

missing=()
for entry in "${libraries[@]}"; do
    read -r package version _ <<<"$entry"
    [ -e "$stamps/$package-$version" ] || missing+=("$entry")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command -v dpkg-source >/dev/null || { echo "dpkg-source is missing: install dpkg-dev" >&2; exit 1; }
command -v "$host-gcc-posix" >/dev/null || { echo "$host-gcc-posix is missing: install gcc-mingw-w64-x86-64-posix" >&2; exit 1; }
[ -e "$sysroot/lib/libz.a" ] || { echo "$sysroot/lib/libz.a is missing: install libz-mingw-w64-dev" >&2; exit 1; }

mkdir -p "$prefix" "$stamps" "$deps/src" "$deps/work"
: >"$log"

# Runs a tool with its output kept in the log; on failure shows the log's end.
quiet() {
    "$@" >>"$log" 2>&1 || {
        echo "Failed: $*" >&2
        tail -n 40 "$log" >&2
        echo "(whole log: $log)" >&2
        exit 1
    }
}

# apt with its own source list, package lists and cache, so the machine's apt state stays as it is:
# the list is the machine's enabled archives, turned into their source counterparts.
apt_dir=$deps/apt
write_sources() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    : >"$apt_dir/status"
    local etc=/etc/apt file
    {
        for file in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            sed -nE 's/^[[:space:]]*deb(-src)?[[:space:]]+/deb-src /p' "$file"
        done | awk '!seen[$0]++'
    } >"$apt_dir/sources.list"
    for file in "$etc"/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed -E 's/^([Tt]ypes:).*\<deb(-src)?\>.*/\1 deb-src/' "$file" \
            >"$apt_dir/sources.list.d/$(basename "$file")"
    done
}
# Downloads run as whoever runs this: apt's own _apt user may not reach these folders.
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
)

# The Debian revisions of an upstream version, newest first.
debian_versions() {
    apt-cache "${apt_options[@]}" showsrc --only-source "$1" |
        awk -v upstream="$2-" '$1 == "Version:" && index($2, upstream) == 1 { print $2 }' | sort -Vru
}

# A mirror may lack a file that another suite's copy or an older revision still has, so each
# revision is asked for, then each suite's own, until one of the wanted revisions unpacks.
fetch() {
    local package=$1 version=$2 debian request
    local -a revisions releases
    mapfile -t revisions < <(debian_versions "$package" "$version")
    [ ${#revisions[@]} -gt 0 ] || { echo "No source of $package $version in the machine's archives" >&2; exit 1; }
    mapfile -t releases < <(sed -n 's/^Codename: //p' "$apt_dir"/lists/*Release | sort -u)
    local requests=("${revisions[@]/#/$package=}" "${releases[@]/#/$package/}")
    local target=$deps/src/$package-$version
    for request in "${requests[@]}"; do
        (cd "$deps/src" && apt-get "${apt_options[@]}" source --download-only "$request") >>"$log" 2>&1 || true
        for debian in "${revisions[@]}"; do
            local dsc=$deps/src/${package}_${debian#*:}.dsc
            [ -f "$dsc" ] || continue
            rm -rf "$target"
            dpkg-source -x "$dsc" "$target" >>"$log" 2>&1 && return 0
        done
    done
    echo "Could not fetch the source of $package $version" >&2
    tail -n 20 "$log" >&2
    exit 1
}

cross_env=(CC="$host-gcc-posix" AR="$host-ar" RANLIB="$host-ranlib")
cmake_common=(
    -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
)
jobs=$(nproc)

build_libpng() {
    # zlib named by its static archive: left to itself CMake picks the DLL's import library.
    quiet cmake -S "$1" -B "$2" "${cmake_common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a"
    quiet cmake --build "$2" -j "$jobs"
    quiet cmake --install "$2"
}

# mpg123 1.31 has no switch to build the decoding library alone, so make is told that it is
# the only library, program, header and pkg-config file there is.
build_libmpg123() {
    (cd "$2" && quiet env "${cross_env[@]}" "$1/configure" --host="$host" --prefix="$prefix" \
        --disable-shared --enable-static --with-audio=dummy --enable-modules=no \
        --disable-dependency-tracking)
    quiet make -C "$2" -j "$jobs" install \
        lib_LTLIBRARIES=src/libmpg123/libmpg123.la noinst_LTLIBRARIES= bin_PROGRAMS= \
        nodist_include_HEADERS=src/libmpg123/mpg123.h pkgconfig_DATA=libmpg123.pc dist_man_MANS=
}

build_libsamplerate() {
    quiet cmake -S "$1" -B "$2" "${cmake_common[@]}" \
        -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON
    quiet cmake --build "$2" -j "$jobs"
    quiet cmake --install "$2"
}

write_sources
echo "Reading the source package lists"
quiet apt-get "${apt_options[@]}" update

for entry in "${missing[@]}"; do
    read -r package version name <<<"$entry"
    echo "Building $name $version for Windows"
    fetch "$package" "$version"
    rm -rf "$deps/work/$package-$version"
    mkdir -p "$deps/work/$package-$version"
    "build_$name" "$deps/src/$package-$version" "$deps/work/$package-$version"
    touch "$stamps/$package-$version"
done
