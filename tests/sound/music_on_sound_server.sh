#!/usr/bin/env bash
# The whole show on a sound server as desktops run it, with a soundtrack of a click every 10 s from
# 2 s on and 35 solid pictures, under Xvfb, the server's null sink recorded with parecord; then each
# click's time and shape in the recording against the soundtrack's own decode (click_times.py).
#   --stops: the program stopped for 200 ms at six moments of its second half, between clicks, as a
#            busy machine's scheduler leaves a process waiting, so that the device runs dry; the
#            first half's clicks must be whole.
#   --busy N: N busy processes beside the show instead, for the benchmark.
# PELVARO may be the Windows program, which runs under Wine in the caller's WINEPREFIX.
# Usage: music_on_sound_server.sh pulseaudio|pipewire PELVARO [--stops | --busy N] [--most MS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=$1
program=$(realpath "$2")
run=("$program")
[[ $program == *.exe ]] && run=(wine "$program")
shift 2
stops=0
busy=0
most=20
while (($#)); do
    case $1 in
    --stops) stops=1 ;;
    --busy)
        busy=$2
        shift
        ;;
    --most)
        most=$2
        shift
        ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

work=$(mktemp -d /tmp/pelvaro-sound-server.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    "$here/sound_server.sh" stop "$work/server"
    rm -rf "$work"
}
trap cleanup EXIT

show=$work/show
mkdir -p "$show/gfx"
python3 - "$show/gfx" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
for slot in range(35):
    colour = bytes((255 - 7 * slot, 40 + 6 * slot, (90 * slot) % 256))
    rows = b"".join(b"\0" + colour * 64 for _ in range(64))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 64, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    open(f"{sys.argv[1]}/pic{slot:02d}.png", "wb").write(png)
PY
# 20 ms of 500 Hz under a raised cosine, every 10 s from 2 s on, for the show's 132 s.
# (A filter's commas are escaped.)
click='if(gte(t\,2)*lt(mod(t-2\,10)\,0.02)\,0.8*sin(2*PI*500*t)*(1-cos(2*PI*mod(t-2\,10)/0.02))/2\,0)'
ffmpeg -v error -f lavfi -i "aevalsrc=$click:d=132:s=44100" -ac 2 -b:a 192k "$show/soundtrack.mp3"
ffmpeg -v error -i "$show/soundtrack.mp3" -f s16le -ar 44100 -ac 2 "$work/soundtrack.raw"

eval "$("$here/sound_server.sh" "$kind" "$work/server")"
# On the first free display, which Xvfb names once it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

parecord --device=show.monitor --file-format=wav --format=s16le --rate=44100 --channels=2 \
    "$work/heard.wav" &
recorder=$!
pids+=($recorder)
(cd "$show" && SDL_AUDIODRIVER=pulseaudio exec "${run[@]}" >/dev/null 2>"$work/errors.txt") &
show_pid=$!
pids+=($show_pid)
for _ in $(seq 300); do xdotool search --name "Setup Dialog" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
xdotool key Return
for _ in $(seq 300); do xdotool search --name "Pelvaro, fast-intro" >/dev/null 2>&1 && break; sleep 0.1; done
started=$(date +%s.%N)
for _ in $(seq "$busy"); do
    (exec yes >/dev/null) &
    pids+=($!)
done
if ((stops)); then
    for at in 57 67 77 87 97 107; do
        sleep "$(python3 -c "import time; print(max(0, $started + $at - time.time()))")"
        kill -STOP "$show_pid"
        sleep 0.2
        kill -CONT "$show_pid"
    done
fi
# The show ends by itself past 132 s.
for _ in $(seq 1800); do kill -0 "$show_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$show_pid" 2>/dev/null; then
    echo "the show did not end by itself: $(cat "$work/errors.txt")" >&2
    exit 1
fi
sleep 0.5
kill -INT "$recorder"
wait "$recorder" || true
whole=0
((stops == 0 && busy == 0)) && whole=200
((stops)) && whole=55
python3 "$here/click_times.py" "$work/heard.wav" "$work/soundtrack.raw" --most "$most" \
    --whole-until "$whole"
