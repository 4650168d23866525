#!/usr/bin/env bash
# scripts/start.sh on a machine with none of the project's packages: dpkg-query reports none
# installed, apt-get records what it is asked, and cmake ends the script after the install. It
# must ask for the show's own libraries, and for nothing of the Windows build, Wine, the page's
# build or the browser.
set -euo pipefail
source_dir="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/asked"\n' "$fake" >"$fake/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
printf '#!/bin/sh\nexit 3\n' >"$fake/cmake"
chmod +x "$fake"/*

if PATH="$fake:$PATH" bash "$source_dir/scripts/start.sh" >"$fake/output" 2>&1; then
    echo "start.sh went on past a cmake that failed"
    exit 1
fi
asked=$(grep -e ' install ' "$fake/asked" || true)
echo "asked to install: $asked"
status=0
for wanted in libsdl2-dev libgtk-3-dev libmpg123-dev libmp3lame-dev libavcodec-dev; do
    grep -qw -e "$wanted" <<<"$asked" || { echo "not asked for $wanted"; status=1; }
done
for unwanted in mingw-w64 wine emscripten chromium xvfb weston mutter; do
    grep -q -e "$unwanted" <<<"$asked" && { echo "asked for $unwanted"; status=1; }
done
exit $status
