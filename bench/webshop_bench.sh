#!/usr/bin/env bash
# The web shop generator on a synthetic catalogue (fixed seed): PRODUCTS
# products (10,000) in FAMILIES families (500), six languages, three
# characteristics per family, one small picture each; beside it Hugo (Debian's
# hugo, installed if missing) building the same records with one layout of
# like markup (taxonomies, RSS and sitemap off), and `cp -r` of the tree our
# run wrote. A benchmark, never a test.
#
# ROUNDS rounds (5), each running, in turn: ours, Hugo and cp -r on every
# core, then ours and Hugo pinned to two cores (taskset -c 0,1), then ours
# again over a folder a first run wrote (a second run: every file found as
# written) and over the data folder of a first run copied with cp -a (every
# file in a new place, read once). Every other run starts from a fresh
# output folder. With BEFORE_BUILD set to the build folder of another
# version (the code before a change: build its shoprun target), the second
# run and the run after cp -a of that version (and its first run) go
# beside ours in each round.
# Prints each run, then the medians (wall time, peak memory) and the ratios
# beside their goals, the forced disk writes of a first and a second run
# (strace), and the load average before and after: the machine is shared,
# so take figures when it is quiet.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVORINE_BUILD_DIR:-$ROOT/build}"
PRODUCTS="${PRODUCTS:-10000}"
FAMILIES="${FAMILIES:-500}"
ROUNDS="${ROUNDS:-5}"
PIN="${PIN:-0,1}"
BEFORE_BUILD="${BEFORE_BUILD:-}"
WORK="$(mktemp -d /tmp/webshop-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

if ! command -v hugo >/dev/null; then
    echo "Installing hugo"
    apt-get install -y -qq --no-install-recommends hugo >/dev/null
fi
if [ ! -x /usr/bin/time ]; then
    apt-get install -y -qq --no-install-recommends time >/dev/null
fi
if ! command -v strace >/dev/null; then
    apt-get install -y -qq --no-install-recommends strace >/dev/null
fi
cmake --build "$BUILD" --target shoprun >/dev/null

/usr/bin/python3 "$ROOT/bench/webshop_data.py" "$BUILD/talvorine" "$WORK/data" "$PRODUCTS" "$FAMILIES"
DATA="$WORK/data"
RUNS="$WORK/runs"
: >"$RUNS"

run() {   # label, command...: one run, appended to $RUNS as "label seconds kilobytes"
    local label="$1"; shift
    /usr/bin/time -f "%e %M" -o "$WORK/time" "$@" >"$WORK/out" 2>&1 || {
        echo "$label failed:"; tail -5 "$WORK/out"; exit 1; }
    read -r secs kb <"$WORK/time"
    echo "$label $secs $kb" | tee -a "$RUNS"
}
ours() { rm -rf "$DATA/user"; run "$1" "${@:2}" env QT_QPA_PLATFORM=offscreen "$BUILD/tools/shoprun" "$DATA/program" "$DATA/settings" "$DATA/user"; }
shoprun_of() {   # build folder, data folder: the headless run of that build, as a command in $cmd
    cmd=(env QT_QPA_PLATFORM=offscreen "$1/tools/shoprun" "$DATA/program" "$DATA/settings" "$2")
}
untimed() { shoprun_of "$1" "$2"; "${cmd[@]}" >/dev/null 2>&1 || true; }
second_run() {   # label, build folder: a run over the folder a first run of that build wrote
    rm -rf "$WORK/second"; untimed "$2" "$WORK/second"
    shoprun_of "$2" "$WORK/second"; run "$1" "${cmd[@]}"
}
after_copy() {   # label, build folder: a run over the data folder of a first run, copied with cp -a
    rm -rf "$WORK/original" "$WORK/copied"; untimed "$2" "$WORK/original"
    cp -a "$WORK/original" "$WORK/copied"; rm -rf "$WORK/original"
    shoprun_of "$2" "$WORK/copied"; run "$1" "${cmd[@]}"
}
hugo_run() { rm -rf "$WORK/hugo-out"; run "$1" "${@:2}" hugo --quiet -s "$DATA/hugo" -d "$WORK/hugo-out"; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= ROUNDS; r++)); do
    ours talvorine
    hugo_run hugo
    rm -rf "$WORK/copy"
    run cp cp -r "$DATA/user/temp" "$WORK/copy"
    ours talvorine-2cores taskset -c "$PIN"
    hugo_run hugo-2cores taskset -c "$PIN"
    second_run talvorine-second "$BUILD"
    after_copy talvorine-after-cp-a "$BUILD"
    if [ -n "$BEFORE_BUILD" ]; then
        rm -rf "$WORK/first"; shoprun_of "$BEFORE_BUILD" "$WORK/first"; run before "${cmd[@]}"
        second_run before-second "$BEFORE_BUILD"
        after_copy before-after-cp-a "$BEFORE_BUILD"
    fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "products=$PRODUCTS families=$FAMILIES pages=$(ls "$DATA/user/temp" | grep -c 'htm$') files=$(find "$DATA/user/temp" -type f | wc -l)"

median() {   # label, field (2 seconds, 3 kilobytes)
    awk -v l="$1" -v f="$2" '$1 == l { print $f }' "$RUNS" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print 0 } else if (NR % 2) { print v[(NR + 1) / 2] } else { print (v[NR / 2] + v[NR / 2 + 1]) / 2 } }'
}
labels="talvorine hugo cp talvorine-2cores hugo-2cores talvorine-second talvorine-after-cp-a"
[ -n "$BEFORE_BUILD" ] && labels="$labels before before-second before-after-cp-a"
printf "%-22s %10s %12s\n" "median of $ROUNDS" "wall (s)" "peak (MB)"
for l in $labels; do
    printf "%-22s %10.2f %12.0f\n" "$l" "$(median $l 2)" "$(awk -v k="$(median $l 3)" 'BEGIN { print k / 1024 }')"
done
t=$(median talvorine 2); h=$(median hugo 2); c=$(median cp 2)
t2=$(median talvorine-2cores 2); h2=$(median hugo-2cores 2); m=$(median talvorine 3)
s=$(median talvorine-second 2); a=$(median talvorine-after-cp-a 2)
awk -v t="$t" -v h="$h" -v c="$c" -v t2="$t2" -v h2="$h2" -v m="$m" -v s="$s" -v a="$a" 'BEGIN {
    printf "talvorine / hugo, every core:  %.2f (goal: at most 0.5)\n", t / h
    printf "talvorine / hugo, two cores:   %.2f (goal: at most 0.7)\n", t2 / h2
    printf "talvorine / cp -r of its tree: %.2f (goal: at most 2)\n", t / c
    printf "talvorine peak memory:         %.0f MB (goal: under 150)\n", m / 1024
    printf "second run / first run:        %.2f (goal: at most 1.25)\n", s / t
    printf "run after cp -a / first run:   %.2f (goal: at most 2)\n", a / t
}'
# The forced disk writes (syncfs, fsync, fdatasync) of a first run and of a
# second run, counted by strace (not timed).
forced() {   # label, data folder
    shoprun_of "$BUILD" "$2"
    strace -f -c -e trace=syncfs,fsync,fdatasync -o "$WORK/strace" "${cmd[@]}" >/dev/null 2>&1 || true
    echo "$1: $(awk '$NF ~ /^(syncfs|fsync|fdatasync)$/ { printf "%s %s, ", $4, $NF }' "$WORK/strace" | sed 's/, $//') for $(find "$2/temp" -type f | wc -l) files"
}
rm -rf "$WORK/forced"
forced "forced writes, first run" "$WORK/forced"
forced "forced writes, second run" "$WORK/forced"
