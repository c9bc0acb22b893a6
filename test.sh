#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#
#   ./test.sh [ctest options]              build/ and its tests
#   ./test.sh --sanitize [ctest options]   the same with AddressSanitizer and
#                                          UndefinedBehaviorSanitizer, in build-sanitize/
#                                          (or TALVORINE_SANITIZE=1 ./test.sh)
set -euo pipefail
CTEST_ARGS=()
for arg in "$@"; do
    if [ "$arg" = --sanitize ]; then
        export TALVORINE_SANITIZE=1
    else
        CTEST_ARGS+=("$arg")
    fi
done
source "$(dirname "$0")/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_program

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "${CTEST_ARGS[@]}"
