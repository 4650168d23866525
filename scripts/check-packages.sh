#!/usr/bin/env bash
# Checks the Debian packages that release.sh made as Debian's tools and a user would: lintian,
# including its informational and pedantic tags; hardening-check on the installed programs; the
# software centres' metainfo; then both packages installed, the show started from / under Xvfb
# until its first frame, and both removed again with no file of theirs left. Needs root, as apt
# does.
# Usage: scripts/check-packages.sh   (after scripts/release.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian devscripts appstream xvfb xauth
dist=build-release/dist
program=$(ls "$dist"/pelvaro_*_amd64.deb)
data=$(ls "$dist"/pelvaro-data_*_all.deb)

echo "== lintian -I --pedantic"
lintian -I --pedantic --tag-display-limit 0 "$program" "$data"

echo "== installed"
apt-get install -y -qq "$PWD/$program" "$PWD/$data" >/dev/null
echo "== hardening-check"
# The programs are built with -fcf-protection, but Debian 12's crt1.o and crti.o are not, so the
# linker marks no program of Debian 12 (/usr/bin/ls neither) as protected: that check is skipped.
hardening-check --nocfprotection /usr/libexec/pelvaro/pelvaro /usr/bin/pelvaro-capture \
    /usr/bin/pelvaro-preview
echo "== appstreamcli validate"
appstreamcli validate --no-net /usr/share/metainfo/pelvaro.metainfo.xml

echo "== pelvaro from / under Xvfb"
# Return in the dialog starts the show, Return answers a box (this machine may have no sound
# device), and the trace's labels tell that the show plays; Escape ends it.
trace=$(mktemp)
(cd / && xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    stdbuf -o0 pelvaro > "$0" &
    xdotool search --sync --name "Setup Dialog" >/dev/null
    xdotool key Return
    for _ in $(seq 300); do
        grep -q "scene1" "$0" && break
        xdotool search --name DUDIZA >/dev/null 2>&1 && xdotool key Return
        sleep 0.1
    done
    xdotool key Escape
    wait' "$trace")
grep -q "scene1" "$trace" || { echo "the installed show did not play" >&2; exit 1; }
echo "played: $(head -c 60 "$trace")"

echo "== removed"
files=$(dpkg -L pelvaro pelvaro-data | sort -u)
apt-get remove -y -qq pelvaro pelvaro-data >/dev/null
left=$(for file in $files; do [ -f "$file" ] && echo "$file"; done || true)
[ -z "$left" ] || { echo "left after removal:" >&2; echo "$left" >&2; exit 1; }
echo "no file left"
