#!/usr/bin/env bash
# Lighthouse 12.2.3, the web's common audit, on the built page (build-web/page/) served by
# python3 -m http.server on this machine, with its mobile preset and simulated throttling, ROUNDS
# times (3 unless given) in each of two ways of compositing: each round's scores and timings, then
# their medians, and every audit that did not pass in the median round.
# Usage: bash bench/lighthouse.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
[ -f build-web/page/pelvaro.wasm ] || { echo "$0: build the page first: bash scripts/build-web.sh" >&2; exit 1; }
folder=build-web/npm-lighthouse
stamp=$folder/node_modules/.installed-lock.json
if ! cmp -s bench/lighthouse/package-lock.json "$stamp" 2>/dev/null; then
    mkdir -p "$folder"
    cp bench/lighthouse/package.json bench/lighthouse/package-lock.json "$folder/"
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp bench/lighthouse/package-lock.json "$stamp"
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page >/dev/null 2>&1 &
server=$!
out=$(mktemp -d)
trap 'kill $server; rm -rf "$out"' EXIT
sleep 1
flags="--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader"
flags+=" --disable-background-networking --disable-component-update --no-first-run"
[ "$(id -u)" -ne 0 ] || flags+=" --no-sandbox"
# Twice: with chromium's compositing on SwiftShader, as --use-angle=swiftshader sets it, where the
# browser's own frames hold its GPU side and with it the page's thread; and composited in
# software, as chromium composites on a machine without a GPU, WebGL still on SwiftShader.
for compositing in swiftshader software; do
    extra=""
    [ "$compositing" = swiftshader ] || extra=" --disable-gpu-compositing"
    for round in $(seq "$rounds"); do
        CHROME_PATH=/usr/bin/chromium "$folder/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
            --quiet --output=json --output-path="$out/$compositing-$round.json" \
            --chrome-flags="$flags$extra"
    done
    echo "## Composited on $compositing"
    node bench/lighthouse/summary.js "$out/$compositing"-*.json
    echo
done
