#!/usr/bin/env bash
# Starts a sound server as a desktop runs it, with a null sink named "show" and nothing of the
# machine's own (its runtime, configuration and session bus in FOLDER), and prints the variables
# that point a client at it; `stop` ends everything it started.
# Usage: sound_server.sh pulseaudio|pipewire FOLDER    sound_server.sh stop FOLDER
set -euo pipefail
kind=$1
folder=$2
if [ "$kind" = stop ]; then
    for pid in $(cat "$folder"/pids 2>/dev/null); do
        kill "$pid" 2>/dev/null || true
    done
    exit 0
fi
mkdir -p "$folder/run" "$folder/config" "$folder/home"
chmod 700 "$folder/run"
export XDG_RUNTIME_DIR=$folder/run XDG_CONFIG_HOME=$folder/config HOME=$folder/home
: >"$folder/pids"
started() {
    echo "$1" >>"$folder/pids"
}
# Whether the command succeeds within 30 s, asked ten times a second: a busy machine starts each
# part slowly.
soon() {
    for _ in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
case $kind in
pulseaudio)
    socket=$folder/run/native
    cat >"$folder/server.pa" <<PA
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=show rate=44100
PA
    pulseaudio -n -F "$folder/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        >"$folder/server.log" 2>&1 &
    started $!
    ;;
pipewire)
    # WirePlumber, the session manager that links a stream to its sink, needs a session bus.
    bus=$(dbus-daemon --session --fork --address="unix:path=$folder/run/bus" --print-address=1 \
        --print-pid=1)
    started "$(sed -n 2p <<<"$bus")"
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    pipewire >"$folder/server.log" 2>&1 &
    started $!
    # WirePlumber and the PulseAudio server give up at once where PipeWire's socket is not there.
    soon test -S "$folder/run/pipewire-0" ||
        { echo "sound_server.sh: pipewire did not start: $(tail -n 3 "$folder/server.log")" >&2; exit 1; }
    wireplumber >"$folder/session.log" 2>&1 &
    started $!
    pipewire-pulse >"$folder/pulse.log" 2>&1 &
    started $!
    socket=$folder/run/pulse/native
    ;;
*)
    echo "sound_server.sh: no server '$kind'" >&2
    exit 2
    ;;
esac
export PULSE_SERVER=unix:$socket
soon pactl info || { echo "sound_server.sh: $kind did not start: $(tail -n 3 "$folder"/*.log)" >&2; exit 1; }
if [ "$kind" = pipewire ]; then
    pactl load-module module-null-sink sink_name=show rate=44100 >/dev/null
    # WirePlumber links a stream only once it runs; choosing the new sink as the default says so.
    default_is_show() { [ "$(pactl get-default-sink)" = show ]; }
    soon default_is_show || { echo "sound_server.sh: WirePlumber did not take the sink: $(tail -n 3 "$folder"/session.log)" >&2; exit 1; }
fi
echo "export PULSE_SERVER=$PULSE_SERVER PULSE_SINK=show XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
