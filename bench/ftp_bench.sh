#!/usr/bin/env bash
# Our FTP client next to lftp, against the same local servers (pyftpdlib and
# vsftpd): a folder of small files and one large file, each way.
#
#   bench/ftp_bench.sh
#   SMALL_COUNT=500 BIG_MB=1024 RUNS=3 SERVERS="vsftpd" bench/ftp_bench.sh
#   WORKLOADS=big bench/ftp_bench.sh          (only the large file; or small)
#
# What keeps it honest:
# - every file lives in memory (a tmpfs: /dev/shm, or TMPDIR when that is
#   one); without a tmpfs the disk is flushed (sync) before each run;
# - the large file is 1 GiB or more, so that start-up and login are noise;
# - each workload runs RUNS times, ours and lftp's in turns (who goes first
#   changes every round), and the median time is reported;
# - before each small-file run the connections left in TIME_WAIT by earlier
#   runs are let clear until three quarters of the loopback ports are free
#   (at most 65 s), so that neither client runs short of them;
# - results are checked byte for byte after every run.
# Both clients log in once per run, in binary and passive mode; times are
# wall-clock and include start and login.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

SMALL_COUNT="${SMALL_COUNT:-1000}"
BIG_MB="${BIG_MB:-1024}"
RUNS="${RUNS:-5}"
SERVERS="${SERVERS:-pyftpdlib vsftpd}"
WORKLOADS="${WORKLOADS:-small big}"
if [ "$BIG_MB" -lt 1024 ]; then
    echo "Note: BIG_MB=$BIG_MB is below 1024; start-up and login weigh on the large-file rows." >&2
fi

install_packages "${BUILD_PACKAGES[@]}" python3-pyftpdlib lftp
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target ftp_bench >/dev/null
OURS="$BUILD_DIR/bench/ftp_bench"

# vsftpd conflicts with pure-ftpd (which the tests use), so unless it is
# installed its Debian package is unpacked beside the build, not installed.
VSFTPD=/usr/sbin/vsftpd
if [[ " $SERVERS " == *" vsftpd "* ]] && [ ! -x "$VSFTPD" ]; then
    VSFTPD="$BUILD_DIR/bench/vsftpd/usr/sbin/vsftpd"
    if [ ! -x "$VSFTPD" ]; then
        mkdir -p "$BUILD_DIR/bench/vsftpd"
        (cd "$BUILD_DIR/bench/vsftpd" && apt-get download vsftpd >/dev/null && dpkg-deb -x vsftpd_*.deb .)
    fi
fi

# Memory, not disk, where there is room for four copies of the large file.
tmpfs_dir() {
    local d
    for d in "${TMPDIR:-}" /dev/shm; do
        [ -n "$d" ] && [ -d "$d" ] || continue
        if [ "$(stat -f -c %T "$d")" = tmpfs ] &&
           [ "$(df -Pm "$d" | awk 'NR==2 { print $4 }')" -gt $((BIG_MB * 4 + SMALL_COUNT / 100 + 256)) ]; then
            echo "$d"
            return
        fi
    done
}
BASE="$(tmpfs_dir)"
if [ -n "$BASE" ]; then
    WORK="$(mktemp -d -p "$BASE")"
    ON_TMPFS=1
else
    WORK="$(mktemp -d)"
    ON_TMPFS=0
    echo "No tmpfs with room: files on disk, flushed before each run." >&2
fi
chmod 755 "$WORK"

SERVER_PID=""
stop_server() {
    if [ -n "${PYFTPD_IN:-}" ]; then
        exec {PYFTPD_IN}>&-
        PYFTPD_IN=""
    fi
    if [ -n "$SERVER_PID" ]; then
        kill "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
        SERVER_PID=""
    fi
}
cleanup() {
    stop_server
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "Preparing $SMALL_COUNT small files and a $BIG_MB MiB file in $WORK ..."
mkdir -p "$WORK/local"
/usr/bin/python3 - "$WORK/local/small" "$SMALL_COUNT" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
rnd = random.Random(1)
for i in range(count):
    with open(os.path.join(folder, 'page%04d.htm' % i), 'wb') as f:
        f.write(rnd.randbytes(rnd.randint(1024, 8192)))
PY
head -c "$((BIG_MB * 1024 * 1024))" /dev/urandom > "$WORK/local/big.bin"
SMALL_BYTES=$(du -sb --apparent-size "$WORK/local/small" | cut -f1)
BIG_BYTES=$(stat -c %s "$WORK/local/big.bin")

# Starts a server on a fresh root holding the download sources; sets PORT,
# FTP_USER, FTP_PASS and ROOT_DIR.
start_server() {
    ROOT_DIR="$WORK/root-$1"
    rm -rf "$ROOT_DIR"
    mkdir -p "$ROOT_DIR"
    cp -r "$WORK/local/small" "$ROOT_DIR/files"
    cp "$WORK/local/big.bin" "$ROOT_DIR/big.bin"
    case "$1" in
    pyftpdlib)
        # The server ends when its input closes (stop_server).
        coproc PYFTPD { exec /usr/bin/python3 "$ROOT/tests/platform/ftp_server.py" --root "$ROOT_DIR" --port 0; }
        SERVER_PID=$PYFTPD_PID
        exec {PYFTPD_IN}>&"${PYFTPD[1]}"
        read -r _ PORT <&"${PYFTPD[0]}"
        FTP_USER=user FTP_PASS=secret
        ;;
    vsftpd)
        # Anonymous with uploads, as the launching user (nobody when that is root).
        PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
        local conf="$WORK/vsftpd.conf" run=()
        cat >"$conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$PORT
background=NO
run_as_launching_user=YES
seccomp_sandbox=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$ROOT_DIR
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
local_enable=NO
xferlog_enable=NO
connect_from_port_20=NO
max_clients=0
max_per_ip=0
ftp_username=nobody
EOF
        if [ "$(id -u)" = 0 ]; then
            chown -R nobody: "$ROOT_DIR" "$conf"
            run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        fi
        "${run[@]}" "$VSFTPD" "$conf" &
        SERVER_PID=$!
        FTP_USER=anonymous FTP_PASS=bench@
        ;;
    esac
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "The $1 server did not start" >&2
    exit 1
}

lftp_run() {
    lftp -u "$FTP_USER,$FTP_PASS" -p "$PORT" \
         -e "set ftp:ssl-allow no; set ftp:passive-mode on; set net:max-retries 1; set cmd:fail-exit yes; set xfer:clobber on; $1; bye" \
         127.0.0.1
}

ours_run() { "$OURS" "$PORT" "$FTP_USER" "$FTP_PASS" "$@"; }

# Before a run: nothing left of the last one in the kernel's way. Small-file
# runs wait until at most a quarter of the loopback ports are held in
# TIME_WAIT (each run takes one port per file).
read -r PORT_LOW PORT_HIGH < /proc/sys/net/ipv4/ip_local_port_range
TIME_WAIT_ROOM=$(( (PORT_HIGH - PORT_LOW) / 4 ))
settle() {
    if [ "$ON_TMPFS" = 0 ]; then
        sync
    fi
    if [ "$1" = small ]; then
        local i
        for i in $(seq 130); do
            [ "$(ss -tan state time-wait 2>/dev/null | wc -l)" -lt "$TIME_WAIT_ROOM" ] && break
            sleep 0.5
        done
    fi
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
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One workload, RUNS rounds. $1 label, $2 kind (small/big), $3 files, $4 bytes,
# $5 function that runs one client for one round: <client> <round> -> check done inside.
declare -a ROWS
workload() {
    local label="$1" kind="$2" files="$3" bytes="$4" fn="$5" r first second
    local -a t_ours=() t_lftp=()
    echo "  $label ($RUNS rounds) ..."
    for r in $(seq "$RUNS"); do
        if [ $((r % 2)) = 1 ]; then first=ours second=lftp; else first=lftp second=ours; fi
        for who in $first $second; do
            settle "$kind"
            local t
            t=$(timed "$fn" "$who" "$r")
            "${fn}_check" "$who" "$r"
            if [ "$who" = ours ]; then t_ours+=("$t"); else t_lftp+=("$t"); fi
        done
    done
    local mo ml
    mo=$(median "${t_ours[@]}")
    ml=$(median "${t_lftp[@]}")
    ROWS+=("$(awk -v s="$SERVER" -v l="$label" -v n="$files" -v b="$bytes" -v o="$mo" -v f="$ml" 'BEGIN {
        printf "%-10s %-22s %9.1f %9.1f %9.1f %9.1f %7.2f  (%.2fs / %.2fs)", s, l,
               n / o, b / 1048576 / o, n / f, b / 1048576 / f, o / f, o, f }')")
}

put_small() {
    if [ "$1" = ours ]; then ours_run put-files "$WORK/local/small" "up_$1_$2"
    else lftp_run "mirror -R --no-perms '$WORK/local/small' up_$1_$2"; fi
}
put_small_check() { same_tree "$WORK/local/small" "$ROOT_DIR/up_$1_$2"; rm -rf "$ROOT_DIR/up_$1_$2"; }

get_small() {
    rm -rf "$WORK/down"
    mkdir -p "$WORK/down"
    if [ "$1" = ours ]; then ours_run get-files files "$WORK/down"
    else lftp_run "mirror --no-perms files '$WORK/down'"; fi
}
get_small_check() { same_tree "$WORK/local/small" "$WORK/down"; rm -rf "$WORK/down"; }

put_big() {
    if [ "$1" = ours ]; then ours_run put "$WORK/local/big.bin" "big_$1_$2.bin"
    else lftp_run "put '$WORK/local/big.bin' -o big_$1_$2.bin"; fi
}
put_big_check() { same_file "$WORK/local/big.bin" "$ROOT_DIR/big_$1_$2.bin"; rm -f "$ROOT_DIR/big_$1_$2.bin"; }

get_big() {
    rm -f "$WORK/big_down.bin"
    if [ "$1" = ours ]; then ours_run get big.bin "$WORK/big_down.bin"
    else lftp_run "get big.bin -o '$WORK/big_down.bin'"; fi
}
get_big_check() { same_file "$WORK/local/big.bin" "$WORK/big_down.bin"; rm -f "$WORK/big_down.bin"; }

for SERVER in $SERVERS; do
    echo "Server: $SERVER"
    start_server "$SERVER"
    if [[ " $WORKLOADS " == *" small "* ]]; then
        workload "upload $SMALL_COUNT files" small "$SMALL_COUNT" "$SMALL_BYTES" put_small
        workload "download $SMALL_COUNT files" small "$SMALL_COUNT" "$SMALL_BYTES" get_small
    fi
    if [[ " $WORKLOADS " == *" big "* ]]; then
        workload "upload ${BIG_MB} MiB" big 1 "$BIG_BYTES" put_big
        workload "download ${BIG_MB} MiB" big 1 "$BIG_BYTES" get_big
    fi
    stop_server
    rm -rf "$ROOT_DIR"
done

echo
printf "%-10s %-22s %9s %9s %9s %9s %7s\n" "" "" "ours" "ours" "lftp" "lftp" "time"
printf "%-10s %-22s %9s %9s %9s %9s %7s\n" "server" "workload" "files/s" "MiB/s" "files/s" "MiB/s" "o/l"
for r in "${ROWS[@]}"; do
    echo "$r"
done
echo "Median of $RUNS rounds each, ours and lftp in turns; files $([ "$ON_TMPFS" = 1 ] && echo "on tmpfs" || echo "on disk, synced")."
echo "time o/l = our median time / lftp's: below 1 = ours faster, above 1 = lftp faster."
echo "(times in parentheses: ours / lftp, seconds, including start and login)"
