#!/usr/bin/env bash
# Runs a test on an X server of its own (Xvfb), for the tests where focus,
# the primary selection, drags or boxes taking the focus matter: the
# offscreen platform has no real focus nor selection. The server picks a
# free display number itself (-displayfd), so tests run in parallel.
#
#   on-xvfb.sh <test executable> [arguments]
set -u

dir="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
     3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!

number=""
if ! read -r -t 30 number <"$dir/display" || [ -z "$number" ]; then
    echo "on-xvfb.sh: the X server did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$number"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$@"
