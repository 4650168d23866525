#!/usr/bin/env bash
# The music's largest drift behind the show's clock over the whole show, on PulseAudio and on
# PipeWire's PulseAudio server (each of its own, with a null sink that is recorded), quiet and with
# six busy processes beside the show: the program built by the default preset, the soundtrack a
# click every 10 s (tests/sound/music_on_sound_server.sh). About ten minutes.
# Usage: bash bench/sound_drift.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/programs/pelvaro/pelvaro ] || { echo "$0: build the program first: bash scripts/test.sh" >&2; exit 1; }
echo "| server | busy processes | largest drift ms |"
echo "| --- | ---: | ---: |"
for server in pulseaudio pipewire; do
    for busy in 0 6; do
        largest=$(bash tests/sound/music_on_sound_server.sh "$server" build/programs/pelvaro/pelvaro \
            --busy "$busy" --most 100000 | sed -n 's/^largest drift: \(.*\) ms$/\1/p')
        echo "| $server | $busy | ${largest:-none heard} |"
    done
done
