#!/usr/bin/env bash
# Installs what the browser tests need: Debian's chromium, and the pinned npm packages of
# tests/web into FOLDER (run the tests with NODE_PATH=FOLDER/node_modules). Quiet when nothing
# is missing.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
source_dir="$(cd "$(dirname "$0")/../tests/web" && pwd)"
folder="$1"

if [ ! -x /usr/bin/chromium ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: chromium"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi

# npm ci empties node_modules first, so this copy of the lock is there only after a whole install.
stamp="$folder/node_modules/.installed-lock.json"
cmp -s "$source_dir/package-lock.json" "$stamp" 2>/dev/null && exit 0

command -v npm >/dev/null || {
    echo "$0: npm is missing; it comes with Node.js (node 18 or later)" >&2
    exit 1
}
mkdir -p "$folder"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$folder/"
echo "Installing the browser tests' npm packages into $folder"
(cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
cp "$source_dir/package-lock.json" "$stamp"
