# Shared by run.sh and test.sh: install what is missing, configure and build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# TALVORINE_SANITIZE=1 (./test.sh --sanitize): a debug build with
# AddressSanitizer (leak detection included), UndefinedBehaviorSanitizer and
# Qt's assertions, in its own folder. The first finding stops the program with
# a report, so the test fails (the tools the build runs are checked too).
if [ "${TALVORINE_SANITIZE:-0}" = 1 ]; then
    BUILD_DIR="${TALVORINE_BUILD_DIR:-$ROOT/build-sanitize}"
    BUILD_TYPE=Debug
    SANITIZE=ON
    # What outside libraries do wrong is told apart in the suppression files.
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1:suppressions=$ROOT/scripts/asan.supp"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp"
    export UBSAN_OPTIONS="print_stacktrace=1"
else
    BUILD_DIR="${TALVORINE_BUILD_DIR:-$ROOT/build}"
    BUILD_TYPE=RelWithDebInfo
    SANITIZE=OFF
fi

# Debian packages the program needs to build and run.
BUILD_PACKAGES=(
    g++ make cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
    libsqlite3-dev fonts-dejavu-core
    qtkeychain-qt6-dev
    libxxhash-dev
    qt6-translations-l10n
)

# Extra packages the tests need (real peers: FTP server, browser; an X server
# for the window tests where focus matters; pdftotext
# reads printed pages back; PDF pictures and barcodes are read back from the
# print layer's PDF files).
TEST_PACKAGES=(
    python3 python3-pyftpdlib pure-ftpd
    libxml2-dev qt6-declarative-dev
    poppler-utils zbar-tools
    rsync
    xvfb
    chromium chromium-driver python3-selenium
)

missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || true
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Warnings are errors here; a plain developer build keeps them as warnings.
# With a target (run.sh: "program") only that target and what it needs are
# built; without one, everything (the tests included).
build_program() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
          -DTALVORINE_WERROR=ON -DTALVORINE_SANITIZE="$SANITIZE" >/dev/null
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${1:+--target "$1"}
}
