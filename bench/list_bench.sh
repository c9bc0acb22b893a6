#!/usr/bin/env bash
# The product list beside the sqlite3 shell (list_bench.cpp): installs the
# shell (Debian's sqlite3) when it is missing, builds the benchmark and runs
# it. ROUNDS (default 9) rounds per case, medians.
#
#   bench/list_bench.sh
#   ROUNDS=15 bench/list_bench.sh
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" sqlite3
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target list_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/list_bench" "${ROUNDS:-9}" 2>/dev/null
