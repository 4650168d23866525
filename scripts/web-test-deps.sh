#!/usr/bin/env bash
# Installs the pinned npm packages of the browser tests (tests/web) into FOLDER; run the tests with
# NODE_PATH=FOLDER/node_modules. Debian's chromium, which they drive, comes with
# scripts/install-deps.sh. Quiet when nothing is missing.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
source_dir="$(cd "$(dirname "$0")/../tests/web" && pwd)"
folder="$1"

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
