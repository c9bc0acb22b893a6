#!/usr/bin/env bash
# Installs what is missing, builds, and starts Talvorine on the bundled catalogue.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_packages "${BUILD_PACKAGES[@]}"
build_program

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are empty); Talvorine needs a desktop session." >&2
    exit 1
fi

cd "$BUILD_DIR/talvorine"
exec ./talvorine "$@"
