#!/usr/bin/env bash
# Times the first start on a fresh machine: `bash scripts/start.sh` in a Debian 12 chroot that
# debootstrap made, with nothing of ours installed and no display, from a clean clone of this
# repository's HEAD to pelvaro.mp4. The chroot gets this machine's apt sources and mirror.
#   bench/first_start.sh [WORK]
# Run as root. WORK (default /var/tmp/pelvaro-first-start) keeps the pristine chroot, made once,
# and each trial's copy of it, its log (root/start.log: start.sh's output and trace, each line
# after the seconds since the start) and its pelvaro.mp4. Prints the load and the seconds taken.
set -euo pipefail
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(realpath -m "${1:-/var/tmp/pelvaro-first-start}")
base=$work/bookworm
root=$work/trial
mkdir -p "$work"

# The machine's own mirror: the URI of the source that serves bookworm's main suite.
mirror() {
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed -nE 's/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+bookworm[[:space:]].*/\2/p'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk -v RS= '/\n[Ss]uites:([^\n]*[[:space:]])?bookworm([[:space:]]|$)/ &&
                        match($0, /[Uu][Rr][Ii][Ss]:[[:space:]]*[^[:space:]]+/) {
                            uri = substr($0, RSTART, RLENGTH); sub(/^[^:]*:[[:space:]]*/, "", uri); print uri }'
    } | head -n 1
}

if [ ! -d "$base" ]; then
    command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
    debootstrap bookworm "$base.new" "$(mirror)" >"$work/debootstrap.log"
    # An installed machine keeps no copy of its own packages' files.
    rm -f "$base.new"/var/cache/apt/archives/*.deb
    rm -f "$base.new"/etc/apt/sources.list
    mv "$base.new" "$base"
fi

cleanup() { umount -R "$root/proc" "$root/sys" "$root/dev" 2>/dev/null || true; }
trap cleanup EXIT
cleanup
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && cp "$file" "$root$file"
done
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
git clone -q "$repo" "$root/root/pelvaro"

echo "load before: $(uptime)"
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /root && start=${EPOCHREALTIME/./}
        seconds() { printf "%7.2f" "$(((${EPOCHREALTIME/./} - start) / 10000))e-2"; }
        bash -x pelvaro/scripts/start.sh 2>&1 |
            while IFS= read -r line; do echo "$(seconds) $line"; done >start.log
        status=${PIPESTATUS[0]}
        echo "start.sh took $(seconds) s, exit status $status"
        exit "$status"' ||
    { tail -n 30 "$root/root/start.log"; exit 1; }
echo "load after: $(uptime)"
ls -l "$root/root/pelvaro.mp4"
