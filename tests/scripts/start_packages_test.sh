#!/usr/bin/env bash
# scripts/start.sh on a machine with none of the project's packages, with a display and without:
# dpkg-query reports none installed, apt-get records what it is asked, and cmake builds nothing,
# so that the script fails where it runs what was to be built. Each start must ask for what it
# builds and runs, and for nothing of the other start, the tests, the Windows build, Wine, the
# page's build or the browser.
set -euo pipefail
source_dir="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/asked"\n' "$fake" >"$fake/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
printf '#!/bin/sh\nexit 0\n' >"$fake/cmake"
chmod +x "$fake"/*
# The scripts alone, away from any build the clone holds.
mkdir -p "$fake/tree/scripts"
cp -p "$source_dir/scripts/start.sh" "$source_dir/scripts/install-deps.sh" "$fake/tree/scripts/"

others="libgtest-dev appstream clang mingw-w64 wine emscripten chromium xvfb weston mutter pulseaudio"
status=0
# display | wanted | unwanted
while IFS='|' read -r display wanted unwanted; do
    rm -f "$fake/asked"
    if (cd "$fake" && DISPLAY=$display WAYLAND_DISPLAY= PATH="$fake:$PATH" \
        bash tree/scripts/start.sh >output 2>&1); then
        echo "start.sh ended well with nothing built"
        exit 1
    fi
    asked=$(grep -e ' install ' "$fake/asked" || true)
    echo "display '$display': asked to install: $asked"
    for package in $wanted; do
        grep -qw -e "$package" <<<"$asked" || { echo "  not asked for $package"; status=1; }
    done
    for package in $unwanted $others; do
        grep -q -e "$package" <<<"$asked" && { echo "  asked for $package"; status=1; }
    done
done <<TABLE
:0|g++ libsdl2-dev libgtk-3-dev librsvg2-common libmpg123-dev libmp3lame-dev libgl1-mesa-dri|libavcodec-dev
|g++ libmpg123-dev libmp3lame-dev libavcodec-dev libgl1-mesa-dri|libsdl2-dev libgtk-3-dev libpulse-dev
TABLE
exit $status
