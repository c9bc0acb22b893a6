#!/usr/bin/env bash
# The web shop generator on a synthetic catalogue (fixed seed): PRODUCTS
# products (10,000) in FAMILIES families (500), six languages, three
# characteristics per family, one small picture each; beside it Hugo (Debian's
# hugo, installed if missing) building the same records with one layout of
# like markup (taxonomies, RSS and sitemap off). Prints wall time and peak
# memory of each and the ratio. A benchmark, never a test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVORINE_BUILD_DIR:-$ROOT/build}"
PRODUCTS="${PRODUCTS:-10000}"
FAMILIES="${FAMILIES:-500}"
WORK="$(mktemp -d /tmp/webshop-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

if ! command -v hugo >/dev/null; then
    echo "Installing hugo"
    apt-get install -y -qq --no-install-recommends hugo >/dev/null
fi
if [ ! -x /usr/bin/time ]; then
    apt-get install -y -qq --no-install-recommends time >/dev/null
fi
cmake --build "$BUILD" --target shoprun >/dev/null

/usr/bin/python3 "$ROOT/bench/webshop_data.py" "$BUILD/talvorine" "$WORK/data" "$PRODUCTS" "$FAMILIES"

measure() {   # label, command...: prints "label seconds kilobytes"
    local label="$1"; shift
    /usr/bin/time -f "%e %M" -o "$WORK/time" "$@" >"$WORK/$label.out" 2>&1 || {
        echo "$label failed:"; tail -5 "$WORK/$label.out"; exit 1; }
    read -r secs kb <"$WORK/time"
    echo "$label $secs $kb"
}

T=$(measure talvorine env QT_QPA_PLATFORM=offscreen "$BUILD/tools/shoprun" "$WORK/data/program" "$WORK/data/settings" "$WORK/data/user")
H=$(measure hugo hugo --quiet -s "$WORK/data/hugo" -d "$WORK/hugo-out")
read -r _ ts tk <<<"$T"
read -r _ hs hk <<<"$H"
echo "products=$PRODUCTS families=$FAMILIES"
printf "talvorine: %6.2f s  %7d KB peak  (%s pages)\n" "$ts" "$tk" "$(ls "$WORK/data/user/temp" | grep -c 'htm$')"
printf "hugo:      %6.2f s  %7d KB peak  (%s pages)\n" "$hs" "$hk" "$(find "$WORK/hugo-out" -name '*.html' | wc -l)"
awk -v t="$ts" -v h="$hs" 'BEGIN { printf "ratio talvorine/hugo: %.2f (below 1: faster than Hugo)\n", (h > 0 ? t / h : 0) }'
