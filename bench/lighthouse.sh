#!/usr/bin/env bash
# Lighthouse 12.2.3, the web's common audit, on the built page (build-web/page/) served by
# python3 -m http.server on this machine, with its mobile preset and simulated throttling, ROUNDS
# times (3 unless given) in each of three ways of starting chromium: each round's scores and
# timings, then their medians, and every audit that did not pass in the median round.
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
common="--headless=new --disable-background-networking --disable-component-update --no-first-run"
[ "$(id -u)" -ne 0 ] || common+=" --no-sandbox"
# Three ways: chromium as it starts by default, as a new user runs Lighthouse; with compositing
# on SwiftShader, as --use-angle=swiftshader (which the tests' WebGL needs) sets it, where the
# browser's own frames hold its GPU side and with it the page's thread; and composited in
# software, as chromium composites on a machine without a GPU, WebGL still on SwiftShader.
declare -A way=(
    [default]=""
    [swiftshader]=" --use-angle=swiftshader --enable-unsafe-swiftshader"
    [software]=" --use-angle=swiftshader --enable-unsafe-swiftshader --disable-gpu-compositing")
for name in default swiftshader software; do
    for round in $(seq "$rounds"); do
        CHROME_PATH=/usr/bin/chromium "$folder/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
            --quiet --output=json --output-path="$out/$name-$round.json" \
            --chrome-flags="$common${way[$name]}"
    done
    echo "## $name"
    node bench/lighthouse/summary.js "$out/$name"-*.json
    echo
done
