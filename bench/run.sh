#!/usr/bin/env bash
# Runs every benchmark, each side by side with its reference and alternating the two sides, and
# prints a table of medians, ratios and goals. Ratios, not times: the machines are shared.
# Writes its records to build/bench/ and the frame-time plot to docs/frame-times.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build/bench"
bin="$root/build/bench"
# Audio probe and frame-rate rounds, and the memory's; the slower pairs below take fewer.
rounds=5

scripts/install-deps.sh hyperfine gnuplot-nox time jq xvfb xauth xdotool ffmpeg
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j 2 --target bench_show bench_reference bench_audio_probe \
    bench_encode_reference bench_preview_seek pelvaro-capture >/dev/null
capture="$root/build/capture/pelvaro-capture"

rm -rf "$out/runs"
mkdir -p "$out/runs"
runs="$out/runs"

# The show's own data once it is built; until then pictures and music of the same size and length.
data=$(sed -n 's/^PELVARO_DATA_DIR:PATH=//p' "$root/build/CMakeCache.txt")
# The pictures' names and number, where the system defines them; ffmpeg reads the same pattern.
pattern=$(sed -n 's/.*pictureFileFormat\[\] = "\(.*\)";/\1/p' "$root/show/show_start.h")
count=$(sed -n 's/.*pictureCount = \([0-9]*\);/\1/p' "$root/show/show_start.h")
# shellcheck disable=SC2059
if [ ! -f "$data/$(printf "$pattern" $((count - 1)))" ] || [ ! -f "$data/soundtrack.mp3" ]; then
    echo "No show data in $data."
    data="$out/media"
    if [ ! -f "$data/soundtrack.mp3" ]; then
        echo "Making $count pictures of 1024x1024 and 132 s of music."
        mkdir -p "$data/gfx"
        ffmpeg -v error -y -f lavfi -i "testsrc2=s=1024x1024:r=1,noise=alls=12:allf=t+u" \
            -frames:v "$count" -start_number 0 -pix_fmt rgb24 "$data/$pattern"
        ffmpeg -v error -y -f lavfi -i "sine=f=220:sample_rate=44100:d=132" -ac 2 \
            -c:a libmp3lame -b:a 192k "$data/soundtrack.mp3"
    fi
fi
# Sound from its first sample, so that the first buffer that is not silence is the stream's start.
tone="$out/tone.mp3"
[ -f "$tone" ] || ffmpeg -v error -y -f lavfi -i "sine=f=440:sample_rate=44100:d=2" -ac 2 \
    -c:a libmp3lame -b:a 192k "$tone"

servers=()
stop_servers() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT
# Starts Xvfb with a screen of the given size; its display goes to the named variable.
start_xvfb() {
    local number="$runs/display-$1"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    servers+=($!)
    while [ ! -s "$number" ]; do sleep 0.1; done
    printf -v "$2" ':%s' "$(cat "$number")"
}
start_xvfb 640x480 display640
start_xvfb 1280x1024 display1280
# No sound card on a server: SDL's dummy device keeps time as a card would.
export SDL_AUDIODRIVER=dummy
cd "$data"

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs two commands in rounds, alternating which goes first (the show's side in odd rounds), with
# hyperfine; their wall times go to NAME.show and NAME.reference.
alternate_hyperfine() {
    local name=$1 first=$2 last=$3 warmup=$4 runs_each=$5 ours=$6 theirs=$7
    for round in $(seq "$first" "$last"); do
        local json="$runs/$name-$round.json"
        if [ $((round % 2)) -eq 1 ]; then
            hyperfine -N -w "$warmup" -r "$runs_each" --export-json "$json" "$ours" "$theirs" >/dev/null
        else
            hyperfine -N -w "$warmup" -r "$runs_each" --export-json "$json" "$theirs" "$ours" >/dev/null
        fi
        jq -r --arg c "$ours" '.results[] | select(.command == $c) | .times[]' "$json" \
            >>"$runs/$name.show"
        jq -r --arg c "$theirs" '.results[] | select(.command == $c) | .times[]' "$json" \
            >>"$runs/$name.reference"
    done
}

# The two sides in the order of the given round: the show first in odd rounds.
sides_of_round() {
    if [ $(($1 % 2)) -eq 1 ]; then echo show reference; else echo reference show; fi
}

# Runs the two sides in turn, each printing its frames per second of wall time and of its own
# processor time on standard error.
alternate_frame_rate() {
    local name=$1 display=$2
    shift 2
    for round in $(seq "$rounds"); do
        for side in $(sides_of_round "$round"); do
            DISPLAY=$display "$bin/bench_$side" "$@" --frame-rate 0.5,2 2>"$runs/rate" >/dev/null
            awk '/^frames-per-second/ { print $2 }' "$runs/rate" >>"$runs/$name.$side"
            awk '/^frames-per-cpu-second/ { print $2 }' "$runs/rate" >>"$runs/cpu-$name.$side"
        done
    done
}

# Runs a command that opens the setup dialog, and answers the dialog as a viewer would: once it is
# on screen, the keyboard is given to it and Return pressed. Both sides' dialogs have one title.
answer_setup() {
    "$@" &
    local pid=$! window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Setup Dialog$' | head -1)
    [ -n "$window" ] && xdotool windowfocus --sync "$window" key Return
    wait "$pid"
}

echo "Start-up up to the first frame (640x480 windowed)..."
export DISPLAY=$display640
alternate_hyperfine startup 1 4 0 2 "$bin/bench_show --first-frame" \
    "$bin/bench_reference --first-frame"

# With the setup dialog on both sides, as the program starts: GTK's pages count on both.
echo "Memory up to the first frame, setup dialog answered (640x480 windowed)..."
for round in $(seq "$rounds"); do
    for side in $(sides_of_round "$round"); do
        answer_setup /usr/bin/time -f %M -a -o "$runs/memory.$side" "$bin/bench_$side" \
            --setup-dialog --first-frame >/dev/null
    done
done

echo "Frame rates..."
alternate_frame_rate windowed-640x480 "$display640" --size 640x480
alternate_frame_rate fullscreen-640x480 "$display640" --size 640x480 --fullscreen
alternate_frame_rate windowed-1280x1024 "$display1280" --size 1280x1024
alternate_frame_rate fullscreen-1280x1024 "$display1280" --size 1280x1024 --fullscreen

echo "Audio delay..."
for round in $(seq "$rounds"); do
    "$bin/bench_audio_probe" "$tone" >"$runs/audio"
    awk '/^audio-delay-ms/ { print $2 }' "$runs/audio" >>"$runs/audio-delay"
    awk '/^audio-buffer-ms/ { print $2 }' "$runs/audio" >>"$runs/audio-buffer"
done

# Its own side by side: the seek replays the frames before without drawing them, so it costs
# about one frame.
echo "The preview's seek to 120 s, against drawing one frame..."
for round in $(seq "$rounds"); do
    "$bin/bench_preview_seek" 2>"$runs/seek" >/dev/null
    awk '/^seek-ms/ { print $2 }' "$runs/seek" >>"$runs/seek.show"
    awk '/^frame-ms/ { print $2 }' "$runs/seek" >>"$runs/seek.reference"
done

# The whole show captured at 1440x1080 and 60 frames a second, against the encoder alone fed the
# same frames: those the first capture stored, decoded, at their own frame numbers.
echo "Capture of the whole show at 1440x1080 and 60 fps, and the encoder alone..."
ffmpeg -v error -y -i soundtrack.mp3 -f s16le -ac 2 -ar 44100 "$runs/sound.s16"
grab="/usr/bin/time -f %M -a -o $runs/capture-memory $capture --data . --size 1440x1080 --fps 60 \
--out $runs/capture.mp4"
encode="$bin/bench_encode_reference $runs/frames.bgra $runs/stored.txt $runs/sound.s16 1440x1080 60 \
$runs/reference.mp4"
hyperfine -N -r 1 --export-json "$runs/capture-1.json" "$grab" >/dev/null
jq -r '.results[0].times[]' "$runs/capture-1.json" >>"$runs/capture.show"
ffmpeg -v quiet -y -i "$runs/capture.mp4" -fps_mode passthrough -f rawvideo -pix_fmt bgra \
    "$runs/frames.bgra"
time_base=$(ffprobe -v error -select_streams v:0 -show_entries stream=time_base -of csv=p=0 \
    "$runs/capture.mp4")
ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 "$runs/capture.mp4" |
    awk -v tb="$time_base" 'BEGIN { split(tb, t, "/") } NF { printf "%d\n", $1 * 60 * t[1] / t[2] + 0.5 }' |
    sort -n >"$runs/stored.txt"
alternate_hyperfine capture 2 3 0 1 "$grab" "$encode"
rm -f "$runs/frames.bgra"

echo "Frame times of the whole show (640x480 windowed, 132 s)..."
DISPLAY=$display640 "$bin/bench_show" --frame-times "$runs/frame-times.txt" >/dev/null
grep -v '^#' "$runs/frame-times.txt" | awk '{ print $2 }' | sort -g >"$runs/frame-ms"
frame_count=$(wc -l <"$runs/frame-ms")
frame_median=$(printf %.2f "$(median "$runs/frame-ms")")
frame_p99=$(printf %.2f "$(awk -v n="$frame_count" 'NR == int(n * 0.99 + 0.999)' "$runs/frame-ms")")
frame_longest=$(printf %.2f "$(tail -1 "$runs/frame-ms")")
mkdir -p "$root/docs"
gnuplot <<EOF
set terminal pngcairo size 1200,500 font "DejaVu Sans,10"
set output "$root/docs/frame-times.png"
set title "Frame times of the whole show, 640x480 windowed under Xvfb"
set xlabel "show time (s)"
set ylabel "frame time (ms)"
set logscale y
set grid
set key top left
plot "$runs/frame-times.txt" using 1:2 with points pt 7 ps 0.3 lc rgb "#3060c0" title "each frame", \
     $frame_median with lines lc rgb "#20a020" title "median $frame_median ms", \
     $frame_p99 with lines lc rgb "#e08000" title "99th percentile $frame_p99 ms"
EOF

# The table.
# The last column, the spread, is the lowest and highest run of each side ("-": a single run).
row() { printf '| %-34s | %12s | %12s | %8s | %-22s | %-4s | %-27s |\n' "${@:1:6}" "${7:--}"; }
spread() { # file, unit scale
    sort -g "$1" | awk -v s="$2" 'NR == 1 { low = $1 } { high = $1 }
        END { printf "%.4g-%.4g", low * s, high * s }'
}
verdict() { awk -v v="$1" -v g="$2" "BEGIN { print (v $3 g) ? \"yes\" : \"NO\" }"; }
ratio_row() { # name, unit scale, goal operator, goal value, label
    local name=$1 scale=$2 op=$3 goal=$4 label=$5
    local ours theirs ratio
    ours=$(median "$runs/$name.show")
    theirs=$(median "$runs/$name.reference")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')
    row "$label" "$(awk -v v="$ours" -v s="$scale" 'BEGIN { printf "%.4g", v * s }')" \
        "$(awk -v v="$theirs" -v s="$scale" 'BEGIN { printf "%.4g", v * s }')" "$ratio" \
        "ratio $op $goal" "$(verdict "$ratio" "$goal" "$op")" \
        "$(spread "$runs/$name.show" "$scale") / $(spread "$runs/$name.reference" "$scale")"
}
echo
row "benchmark (medians)" "Pelvaro" "reference" "ratio" "goal" "met" "spread: Pelvaro / reference"
row "---" "---" "---" "---" "---" "---" "---"
ratio_row startup 1000 "<=" 1.10 "start-up to first frame ms"
for mode in windowed-640x480 fullscreen-640x480 windowed-1280x1024 fullscreen-1280x1024; do
    ratio_row "$mode" 1 ">=" 0.95 "fps $mode"
done
for mode in windowed-640x480 fullscreen-640x480 windowed-1280x1024 fullscreen-1280x1024; do
    ratio_row "cpu-$mode" 1 ">=" 0.95 "fps per CPU s $mode"
done
capture_seconds=$(median "$runs/capture.show")
row "whole capture 1440x1080@60 s" "$(printf %.1f "$capture_seconds")" "66 (half show)" \
    "$(awk -v a="$capture_seconds" 'BEGIN { printf "%.3f", a / 132 }')" "<= 66 s" \
    "$(verdict "$capture_seconds" 66 "<=")" "$(spread "$runs/capture.show" 1)"
ratio_row capture 1 "<=" 1.10 "capture s vs encoder alone s"
capture_memory=$(median "$runs/capture-memory")
row "capture peak RSS MiB" "$(awk -v v="$capture_memory" 'BEGIN { printf "%.1f", v / 1024 }')" "-" \
    "-" "< 300 MB (286 MiB)" "$(verdict "$capture_memory" $((300000000 / 1024)) "<")" \
    "$(spread "$runs/capture-memory" 0.0009765625)"
row "frames stored of the capture's" "$(wc -l <"$runs/stored.txt")" "-" "-" \
    "($(tail -1 "$runs/stored.txt" | awk '{ print $1 + 1 }') frames)" ""
memory_show=$(median "$runs/memory.show")
memory_reference=$(median "$runs/memory.reference")
memory_extra=$(awk -v a="$memory_show" -v b="$memory_reference" 'BEGIN { printf "%+.2f", (a - b) / 1024 }')
row "peak RSS to first frame MiB" "$(awk -v v="$memory_show" 'BEGIN { printf "%.1f", v / 1024 }')" \
    "$(awk -v v="$memory_reference" 'BEGIN { printf "%.1f", v / 1024 }')" "$memory_extra" \
    "at most +5 MiB" "$(verdict "$memory_extra" 5 "<=")" \
    "$(spread "$runs/memory.show" 0.0009765625) / $(spread "$runs/memory.reference" 0.0009765625)"
audio_delay=$(median "$runs/audio-delay")
audio_buffer=$(median "$runs/audio-buffer")
row "audio delay ms" "$audio_delay" "-" "-" "<= 23 ms" "$(verdict "$audio_delay" 23 "<=")" \
    "$(spread "$runs/audio-delay" 1)"
row "audio device buffer ms" "$audio_buffer" "-" "-" "<= 23 ms" "$(verdict "$audio_buffer" 23 "<=")" \
    "$(spread "$runs/audio-buffer" 1)"
seek_ms=$(median "$runs/seek.show")
row "preview seek 0 to 120 s ms" "$seek_ms" "-" "-" "<= 150 ms" "$(verdict "$seek_ms" 150 "<=")" \
    "$(spread "$runs/seek.show" 1)"
ratio_row seek 1 "<=" 2 "seek vs one frame drawn ms"
row "frame time median ms" "$frame_median" "-" "-" "($frame_count frames)" ""
row "frame time p99 ms" "$frame_p99" "-" "-" "" ""
row "longest frame after first ms" "$frame_longest" "-" "-" "" ""
echo
echo "Plot: docs/frame-times.png; every run's figures: build/bench/runs/"
