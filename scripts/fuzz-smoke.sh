#!/usr/bin/env bash
# Fuzzes the PNG decoder, then the sound stream's opening and decoding of an MP3 file, each for
# a minute (or the seconds given) under AddressSanitizer, seeded with the test fixtures and the
# PngSuite; fails on any crash, leak or sanitizer report. Skipped where clang++ is missing.
# Usage: scripts/fuzz-smoke.sh [SECONDS [TARGET]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
only=${2:-}

if ! command -v clang++ >/dev/null; then
    echo "fuzz smoke: clang++ not found, skipped"
    exit 0
fi

build=build-fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

seed() {
    local corpus=$1 writer=$2
    rm -rf "$corpus"
    mkdir -p "$corpus"
    "$writer" "$corpus"
}

fuzz() {
    local fuzzer=$1 corpus=$2
    [ -n "$only" ] && [ "$only" != "$(basename "$fuzzer")" ] && return 0
    echo "fuzz smoke: $(basename "$fuzzer") for $seconds s"
    # The decoder's lines and libpng's would drown the fuzzer's own report: close both streams.
    "$fuzzer" -max_total_time="$seconds" -close_fd_mask=3 -artifact_prefix="$build/" "$corpus"
}

seed "$build/read_png_corpus" "$build/tests/pictures/pictures_fixture_writer"
cp tests/pictures/pngsuite/png/*.png "$build/read_png_corpus"/
seed "$build/sound_stream_corpus" "$build/tests/platform/sound/sound_seed_writer"

fuzz "$build/tests/pictures/read_png_fuzzer" "$build/read_png_corpus"
fuzz "$build/tests/platform/sound/sound_stream_fuzzer" "$build/sound_stream_corpus"
