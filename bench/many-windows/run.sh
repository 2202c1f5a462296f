#!/bin/bash
# Many windows, side by side: Corvane against a bare Qt WebEngine program and
# against Falkon (where installed; Debian: falkon), on loopback pages, under an X
# server of its own (Xvfb, 1280x1024). Prints every run as it ends, then a table
# with the ratios Corvane / bare and Corvane / Falkon, and the goals.
#
#   nice -n 5 bench/many-windows/run.sh [--start-runs 5] [--sizes 10,50,200,500,1000:600]
#                                       [--repeat 1] [--timeout 300] [--json FILE]
#                                       [--programs corvane,bare,falkon] [--ceiling-gib 16] ...
#
# --sizes takes profile sizes, each N or N:TIMEOUT in seconds; --help lists the
# rest. A run whose process tree passes --ceiling-gib, or that leaves the machine
# less than --reserve-gib (3) available, is stopped there and the table says
# where it stood. A quick look: --start-runs 1 --sizes 10. Needs the programs built:
#   cmake --build build --target Corvane program_folder bare_webengine x11_ping
# and Xvfb (Debian: xvfb). BUILD=dir picks another build tree. Memory is read
# from /proc/PID/pagemap, which gives page frame numbers to root only; other
# users get the summed PSS instead (the output says which).

set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$(cd "$here/../.." && pwd)/build}

for f in "$build/Corvane/Corvane" "$build/bench/bare_webengine" "$build/bench/x11_ping"; do
    if [ ! -x "$f" ]; then
        echo "missing $f; build it: cmake --build build --target Corvane program_folder bare_webengine x11_ping" >&2
        exit 2
    fi
done
command -v Xvfb > /dev/null || { echo "needs Xvfb (Debian package xvfb)" >&2; exit 2; }

# A display number of the server's own choosing, said on a pipe once it is ready.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$display_file" > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }

DISPLAY=:$(head -n 1 "$display_file") python3 "$here/measure.py" \
    --corvane-folder "$build/Corvane" --bare "$build/bench/bare_webengine" --ping "$build/bench/x11_ping" "$@"
