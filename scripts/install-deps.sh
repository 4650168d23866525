#!/usr/bin/env bash
# Installs the Debian 12 packages Pelvaro needs to build, run and test; quiet when none is missing.
# Given package names, installs those instead, for a script that needs more.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang libclang-rt-dev
    libpng-dev libsdl2-dev libasound2-dev libgtk-3-dev libmpg123-dev libsamplerate0-dev
    libmp3lame-dev libebur128-dev libcairo2-dev libpango1.0-dev
    libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
    libxrandr-dev libx11-dev libxfixes-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libcairo2-dev libpango1.0-dev ffmpeg
    libgtest-dev googletest
    xvfb xauth xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils xdotool
    x11-xkb-utils xkb-data fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
    weston xwayland mutter dbus openbox libdecor-0-plugin-1-cairo
    valgrind util-linux appstream
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev dpkg-dev wine wine64
    emscripten chromium pango1.0-tools
)
[ $# -gt 0 ] && packages=("$@")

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
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
