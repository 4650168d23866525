#!/usr/bin/env bash
# Whether a change left the show as it was: builds the capture and the show's data at REV (in a
# worktree of its own) and here, then compares the data files, the frames at times through each
# flip and slide-in, a storyboard and the whole show's trace labels. A tidying change leaves them
# all the same.
# Usage: scripts/frames-unchanged.sh REV
set -euo pipefail
cd "$(dirname "$0")/.."
rev=$(git rev-parse --verify "${1:?usage: $0 REV}^{commit}")
work=${TMPDIR:-/tmp}/pelvaro-frames-unchanged
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
git worktree remove --force "$work/tree" 2>/dev/null || true
rm -rf "$work"
mkdir -p "$work"
trap 'git worktree remove --force "$work/tree" 2>/dev/null || true' EXIT
git worktree add -q --detach "$work/tree" "$rev"

# Just before, into and out of each flip and slide-in, and the show's last picture.
times=19560,19700,20100,23400,23900,39100,39500,58600,62470,63200,78150,85010,85600,131900
build() { # SOURCE BUILD
    echo "building the capture and the show's data at $1"
    cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF -DPELVARO_BENCHMARKS=OFF >/dev/null
    cmake --build "$2" -j "$(nproc)" --target pelvaro-capture pelvaro_show_pictures \
        pelvaro_show_soundtrack >/dev/null
}
capture() { # BUILD OUT
    mkdir -p "$2"
    "$1/capture/pelvaro-capture" --data "$1/show" --size 640x480 --at "$times" --frames "$2" \
        >/dev/null
    # The whole show's trace, which a storyboard's run prints as it goes.
    "$1/capture/pelvaro-capture" --data "$1/show" --size 320x240 \
        --storyboard "$2/storyboard.png" >"$2/trace.txt"
}
build "$work/tree" "$work/before"
build "$PWD" "$work/after"
capture "$work/before" "$work/frames-before"
capture "$work/after" "$work/frames-after"

same=true
for data in gfx soundtrack.mp3; do
    diff -r "$work/before/show/$data" "$work/after/show/$data" >/dev/null ||
        { echo "the show's $data differs"; same=false; }
done
for before in "$work/frames-before"/*.png; do
    name=${before##*/}
    pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgba - | md5sum; }
    if [ "$(pixels "$before")" != "$(pixels "$work/frames-after/$name")" ]; then
        echo "$name: other pixels"
        same=false
    fi
done
cmp -s "$work/frames-before/trace.txt" "$work/frames-after/trace.txt" ||
    { echo "the trace differs"; same=false; }
$same || exit 1
echo "the same data, the same $(ls "$work/frames-before" | grep -c frame-) frames, storyboard and trace as at $rev"
