#!/usr/bin/env bash
# Releases a maker's show folder as a demo is released: NAME.mp4, the capture's video of it;
# NAME-web.zip, the page with the folder's files and a show.json of their sizes; NAME-windows-x64.zip,
# pelvaro.exe with the folder's files; and SHA256SUMS, into the current folder or --out DIR. The
# folder is checked first, and nothing is written when the show could not use one of its files.
# The preview, the capture, the Windows program and the page are built where they are not yet, and
# reused where they are. Two runs on the same folder at the same commit give the same bytes.
# Usage: bash scripts/publish.sh FOLDER NAME [--out DIR] [--size WxH] [--fps RATE]
#   --size and --fps: the video's, 1440x1080 at 60 unless given (a draft can be smaller).
set -euo pipefail
usage="Usage: bash scripts/publish.sh FOLDER NAME [--out DIR] [--size WxH] [--fps RATE]"
fail() {
    echo "publish.sh: $1" >&2
    exit "${2:-1}"
}
out=$PWD
size=1440x1080
fps=60
positional=()
while (($#)); do
    case $1 in
    --out | --size | --fps)
        (($# >= 2)) || fail "$1 needs a value ($usage)" 2
        case $1 in
        --out) out=$2 ;;
        --size) size=$2 ;;
        --fps) fps=$2 ;;
        esac
        shift 2
        ;;
    -h | --help)
        echo "$usage"
        exit 0
        ;;
    -*) fail "unknown option '$1' ($usage)" 2 ;;
    *)
        positional+=("$1")
        shift
        ;;
    esac
done
((${#positional[@]} == 2)) || fail "a folder and a name ($usage)" 2
folder=${positional[0]}
name=${positional[1]}
[ -d "$folder" ] || fail "no folder '$folder'" 2
# The name is the start of each file's name, and a folder's inside the zips.
[[ $name =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] ||
    fail "'$name' is not a name for files: letters, digits, '.', '_' and '-', from a letter or digit" 2
folder=$(cd "$folder" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$(dirname "$0")/.."

scripts/install-deps.sh
if [ ! -x build/preview/pelvaro-preview ] || [ ! -x build/capture/pelvaro-capture ] ||
    [ ! -f build/page-icons/pelvaro-512.png ]; then
    echo "Building the preview and the capture"
    [ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
    cmake --build --preset default -j "$(nproc)" \
        --target pelvaro-preview pelvaro-capture pelvaro_page_icons >/dev/null
fi

# The show's files as the program reads them; nothing else of the folder is released.
files=()
for slot in $(seq -f %02g 0 34); do
    files+=("gfx/pic$slot.png")
done
files+=(soundtrack.mp3)
if ! check=$(build/preview/pelvaro-preview --check "$folder"); then
    grep -v ': OK' <<<"$check" >&2
    fail "the show cannot use every file of $folder: nothing written"
fi

if [ ! -f build-windows/programs/pelvaro/pelvaro.exe ]; then
    echo "Building the Windows program"
    scripts/build-windows.sh >/dev/null
fi
if [ ! -f build-web/page/pelvaro.wasm ]; then
    echo "Building the page"
    scripts/build-web.sh >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every file's time in the zips is the last commit's.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 0)

echo "Capturing the show as $name.mp4 ($size at $fps frames a second)"
build/capture/pelvaro-capture --data "$folder" --size "$size" --fps "$fps" \
    --out "$work/$name.mp4" >/dev/null

# A README of the maker's show: its name over what the release's README says of playing it.
readme() {
    local heading="$name, a show played by Pelvaro"
    printf '%s\n%s\n\n' "$heading" "$(tr -c '\n' '=' <<<"$heading")"
    printf '%s is a show of its maker'"'"'s own: their 35 pictures in time with their soundtrack, ' "$name"
    printf 'played by\nPelvaro, the fast-intro'"'"'s program, %s.\n' "$2"
    # The release's own README from its second paragraph on.
    awk 'blank >= 2 { print; next } /^$/ { if (++blank == 2) print }' "$1"
}

stage=$work/$name-web
mkdir -p "$stage/gfx"
for file in build-web/page/*; do
    case ${file##*/} in
    gfx | soundtrack.mp3 | show.json | pelvaro.mp4) ;;
    *) cp -r "$file" "$stage/" ;;
    esac
done
# The folder's files and the sizes the page's progress counts on, as the page's build puts them.
cmake -DFROM="$folder" -DTO="$stage" -DICONS=build/page-icons -P platform/web/copy_data.cmake >/dev/null
cp "$work/$name.mp4" "$stage/pelvaro.mp4"
readme packaging/web/README.txt "in the web browser" >"$stage/README.txt"
python3 scripts/zip-folder.py "$stage" "$work/$name-web.zip" "$epoch"

stage=$work/$name-windows-x64
mkdir -p "$stage/gfx"
cp build-windows/programs/pelvaro/pelvaro.exe "$stage/"
for file in "${files[@]}"; do
    cp "$folder/$file" "$stage/$file"
done
readme packaging/windows/README.txt "for 64-bit Windows" >"$stage/README.txt"
python3 scripts/zip-folder.py "$stage" "$work/$name-windows-x64.zip" "$epoch"

(cd "$work" && sha256sum -- "$name.mp4" "$name-web.zip" "$name-windows-x64.zip" >SHA256SUMS)
for file in "$name.mp4" "$name-web.zip" "$name-windows-x64.zip" SHA256SUMS; do
    mv -f "$work/$file" "$out/$file"
done
echo "$out:"
cat "$out/SHA256SUMS"
