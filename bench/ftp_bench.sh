#!/usr/bin/env bash
# Throughput of our FTP client next to lftp, against the same local
# pyftpdlib server: a folder of small files and one large file, each way.
#
#   bench/ftp_bench.sh            # 2,000 small files, one 200 MB file
#   SMALL_COUNT=500 BIG_MB=50 bench/ftp_bench.sh
#
# Both clients log in once per workload, in binary and passive mode; times
# are wall-clock and include the login. Results are checked byte for byte.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

SMALL_COUNT="${SMALL_COUNT:-2000}"
BIG_MB="${BIG_MB:-200}"

install_packages "${BUILD_PACKAGES[@]}" python3-pyftpdlib lftp
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target ftp_bench >/dev/null
OURS="$BUILD_DIR/bench/ftp_bench"

WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
    if [ -n "$SERVER_PID" ]; then
        eval "exec ${SERVER[1]}>&-" 2>/dev/null || true   # the server ends with its input
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "Preparing $SMALL_COUNT small files and a $BIG_MB MB file in $WORK ..."
mkdir -p "$WORK/root" "$WORK/local"
/usr/bin/python3 - "$WORK/local/small" "$SMALL_COUNT" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
rnd = random.Random(1)
for i in range(count):
    with open(os.path.join(folder, 'page%04d.htm' % i), 'wb') as f:
        f.write(rnd.randbytes(rnd.randint(1024, 8192)))
PY
head -c "${BIG_MB}M" /dev/urandom > "$WORK/local/big.bin"
cp -r "$WORK/local/small" "$WORK/root/files"
cp "$WORK/local/big.bin" "$WORK/root/big.bin"
SMALL_BYTES=$(du -sb --apparent-size "$WORK/local/small" | cut -f1)
BIG_BYTES=$(stat -c %s "$WORK/local/big.bin")

coproc SERVER { exec /usr/bin/python3 "$ROOT/tests/platform/ftp_server.py" --root "$WORK/root" --port 0; }
SERVER_PID=$SERVER_PID
read -r _ PORT <&"${SERVER[0]}"
echo "Server on 127.0.0.1:$PORT"

lftp_run() {
    lftp -u user,secret -p "$PORT" \
         -e "set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; set cmd:fail-exit yes; set xfer:clobber on; $1; bye" \
         127.0.0.1
}

# Runs a command, prints its wall-clock seconds.
timed() {
    local t0 t1
    t0=$(date +%s.%N)
    if ! "$@" >"$WORK/out" 2>&1; then
        echo "FAILED: $*" >&2
        cat "$WORK/out" >&2
        exit 1
    fi
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

same_tree() { diff -rq "$1" "$2" >/dev/null || { echo "MISMATCH: $1 $2" >&2; exit 1; }; }
same_file() { cmp -s "$1" "$2" || { echo "MISMATCH: $1 $2" >&2; exit 1; }; }

declare -a ROWS
row() {   # label, files, bytes, our seconds, lftp seconds
    ROWS+=("$(awk -v l="$1" -v n="$2" -v b="$3" -v o="$4" -v f="$5" 'BEGIN {
        printf "%-26s %9.1f %9.1f %9.1f %9.1f %7.2f  (%.2fs / %.2fs)", l,
               n / o, b / 1e6 / o, n / f, b / 1e6 / f, f / o, o, f }')")
}

echo "Upload of $SMALL_COUNT small files ..."
mkdir -p "$WORK/root/up_ours"
t_ours=$(timed "$OURS" "$PORT" put-files "$WORK/local/small" /up_ours)
t_lftp=$(timed lftp_run "mirror -R --no-perms '$WORK/local/small' /up_lftp")
same_tree "$WORK/local/small" "$WORK/root/up_ours"
same_tree "$WORK/local/small" "$WORK/root/up_lftp"
row "upload $SMALL_COUNT files" "$SMALL_COUNT" "$SMALL_BYTES" "$t_ours" "$t_lftp"

echo "Download of $SMALL_COUNT small files ..."
mkdir -p "$WORK/down_ours"
t_ours=$(timed "$OURS" "$PORT" get-files /files "$WORK/down_ours")
t_lftp=$(timed lftp_run "mirror --no-perms /files '$WORK/down_lftp'")
same_tree "$WORK/local/small" "$WORK/down_ours"
same_tree "$WORK/local/small" "$WORK/down_lftp"
row "download $SMALL_COUNT files" "$SMALL_COUNT" "$SMALL_BYTES" "$t_ours" "$t_lftp"

echo "Upload of the $BIG_MB MB file ..."
t_ours=$(timed "$OURS" "$PORT" put "$WORK/local/big.bin" /big_ours.bin)
t_lftp=$(timed lftp_run "put '$WORK/local/big.bin' -o /big_lftp.bin")
same_file "$WORK/local/big.bin" "$WORK/root/big_ours.bin"
same_file "$WORK/local/big.bin" "$WORK/root/big_lftp.bin"
row "upload ${BIG_MB} MB file" 1 "$BIG_BYTES" "$t_ours" "$t_lftp"

echo "Download of the $BIG_MB MB file ..."
t_ours=$(timed "$OURS" "$PORT" get /big.bin "$WORK/big_ours.bin")
t_lftp=$(timed lftp_run "get /big.bin -o '$WORK/big_lftp.bin'")
same_file "$WORK/local/big.bin" "$WORK/big_ours.bin"
same_file "$WORK/local/big.bin" "$WORK/big_lftp.bin"
row "download ${BIG_MB} MB file" 1 "$BIG_BYTES" "$t_ours" "$t_lftp"

echo
printf "%-26s %9s %9s %9s %9s %7s\n" "" "ours" "ours" "lftp" "lftp" "ratio"
printf "%-26s %9s %9s %9s %9s %7s\n" "workload" "files/s" "MB/s" "files/s" "MB/s" "o/l"
for r in "${ROWS[@]}"; do
    echo "$r"
done
echo "(MB = 10^6 bytes; ratio = our throughput / lftp's; times: ours / lftp)"
