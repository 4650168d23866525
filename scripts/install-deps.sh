#!/usr/bin/env bash
# Installs the Debian 12 packages Pelvaro needs; quiet when none is missing.
#   install-deps.sh                   all of them: to build, run and test everything
#   install-deps.sh --start           what the program and its data ask for (scripts/start.sh)
#   install-deps.sh --start-system    the compiler, and what the show's system asks for
#   install-deps.sh --start-data      and what the show's data asks for
#   install-deps.sh --start-capture   what the capture and the show's data ask for
#   install-deps.sh NAME...           those packages, for a script that needs more
set -euo pipefail

# The compiler, and the libraries of the show's system and of the headless machine (Mesa).
system=(
    g++ make cmake pkg-config
    libpng-dev libmpg123-dev libsamplerate0-dev libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0
    libgl1-mesa-dri
)
# The data's generators: the pictures drawn with their fonts, the soundtrack.
content=(
    libmp3lame-dev libebur128-dev libcairo2-dev libpango1.0-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
)
# The program and the preview on X11 or Wayland; GTK's theme draws its check marks from SVG files,
# which only librsvg's loader reads.
desktop=(
    libsdl2-dev libpulse-dev libasound2-dev libgtk-3-dev libxrandr-dev libx11-dev libxfixes-dev
    libdecor-0-plugin-1-cairo librsvg2-common
)
# The capture.
capture=(libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev)
# What the tests ask for and run beside them: their libraries, the sanitizer and fuzzing builds,
# the compilers' cache, X servers and Wayland sessions, the Windows build and Wine, the page's
# build and the three browser engines.
tests=(
    build-essential libgtest-dev googletest appstream clang libclang-rt-dev ffmpeg
    xvfb xauth xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xdotool
    x11-xkb-utils xkb-data weston xwayland mutter dbus openbox
    valgrind util-linux ccache
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev dpkg-dev wine wine64
    emscripten chromium firefox-esr webkit2gtk-driver pango1.0-tools python3-mido
    pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus-daemon
)
case "${1:-}" in
"") packages=("${system[@]}" "${content[@]}" "${desktop[@]}" "${capture[@]}" "${tests[@]}") ;;
--start) packages=("${system[@]}" "${content[@]}" "${desktop[@]}") ;;
--start-system) packages=("${system[@]}") ;;
--start-data) packages=("${system[@]}" "${content[@]}") ;;
--start-capture) packages=("${system[@]}" "${content[@]}" "${capture[@]}") ;;
*) packages=("$@") ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
