#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts Talvorine.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}"
# The program and the files it ships; ./test.sh builds the tests.
build_program program

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are empty); Talvorine needs a desktop session." >&2
    exit 1
fi

cd "$BUILD_DIR/talvorine"
exec ./talvorine "$@"
