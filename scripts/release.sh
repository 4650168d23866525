#!/usr/bin/env bash
# Makes the release files: the Debian packages of the programs and of the show's data, built for
# /usr, the Windows zip and the page's zip with the show's video, gathered in build-release/dist/
# with their SHA256SUMS, which are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every time the release files hold is the last commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(dpkg-parsechangelog -l packaging/linux/changelog -S Date)" +%s)
export SOURCE_DATE_EPOCH
# shellcheck source=scripts/hardening-flags.sh
source scripts/hardening-flags.sh
env "${hardening[@]}" CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" cmake --workflow --preset release >/dev/null
(cd build-release && cpack >/dev/null)
scripts/windows-zip.sh >/dev/null
# The Windows zip's step made the show's data and the page's icons, which the page's build copies.
scripts/build-web.sh
# The page's zip holds the show as a video, which the page's build cannot capture. The web preset
# names none, so that no later build of the page packs this one unasked.
build-release/capture/pelvaro-capture --data build-release/show --out build-release/pelvaro.mp4 \
    >/dev/null
cmake --preset web -DPELVARO_PAGE_VIDEO="$PWD/build-release/pelvaro.mp4" >/dev/null
cpack --config build-web/CPackConfig.cmake -B build-web/release >/dev/null
# Every release file in one folder, with the sums that tell a download from this build.
dist=build-release/dist
rm -rf "$dist"
mkdir -p "$dist"
cp build-release/*.deb build-windows/release/*.zip build-web/release/*.zip "$dist"
# The software centres' screenshot, which the metainfo file names beside the release files.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
build-release/capture/pelvaro-capture --data build-release/show --at 30000 \
    --frames build-release/screenshot >/dev/null
cp build-release/screenshot/frame-30000.png "$dist/pelvaro-$version-screenshot.png"
(cd "$dist" && sha256sum -- *.deb *.zip *.png > SHA256SUMS)
echo "$PWD/$dist:"
cat "$dist/SHA256SUMS"
