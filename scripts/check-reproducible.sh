#!/usr/bin/env bash
# Shows that the release files come from this source and nothing else: two clones of the newest
# commit, in folders of different names and depths, each built from nothing with release.sh one
# after the other, must give the same SHA256SUMS. Where they differ, diffoscope says how.
# Usage: scripts/check-reproducible.sh [WORK_FOLDER]   (default: a new folder under /tmp)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d /tmp/pelvaro-reproducible.XXXXXX)}
mkdir -p "$work"
"$source_dir/scripts/install-deps.sh"
for clone in "$work/first" "$work/second/built/again"; do
    rm -rf "$clone"
    git clone -q "$source_dir" "$clone"
    echo "Building the release in $clone"
    bash "$clone/scripts/release.sh" > "$clone.log" 2>&1 ||
        { echo "the release build in $clone failed: see $clone.log" >&2; exit 1; }
done
first=$work/first/build-release/dist
second=$work/second/built/again/build-release/dist
if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
    cat "$first/SHA256SUMS"
    echo "The same bytes from both builds."
    exit 0
fi
echo "The builds differ:" >&2
diff "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
if command -v diffoscope >/dev/null; then
    while read -r _ file; do
        cmp -s "$first/$file" "$second/$file" ||
            diffoscope --text "$work/$file.diff.txt" "$first/$file" "$second/$file" >/dev/null || true
    done < "$first/SHA256SUMS"
    echo "diffoscope's reports: $work/*.diff.txt" >&2
fi
exit 1
