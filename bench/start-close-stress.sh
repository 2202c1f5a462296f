#!/bin/bash
# Runs the real Corvane through the start/close races again and again and prints
# the exit status of every run. A run is clean when the program ends by itself
# within the time limit with status 0 after the signal; a crash (killed by a
# signal such as SIGSEGV) or a process that never ends counts as a failure.
#
#   bench/start-close-stress.sh [program] [runs]
#
# program: the built Corvane (default build/Corvane/Corvane); runs: per race (20).
# Pages come from a small loopback server started here (python3), so nothing
# leaves the machine. The program runs on the offscreen platform unless
# QT_QPA_PLATFORM says otherwise.

set -u
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/Corvane/Corvane}
runs=${2:-20}
limit=${LIMIT:-60} # seconds a run may take to end after its signal

[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --no-first-run"

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A loopback server that answers every path with a small page.
port_file=$work/port
python3 - "$port_file" <<'EOF' &
import http.server, socketserver, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<title>p</title><p>page " + self.path.encode() + b"</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a):
        pass
s = socketserver.ThreadingTCPServer(("127.0.0.1", 0), H)
open(sys.argv[1], "w").write(str(s.server_address[1]))
s.serve_forever()
EOF
server_pid=$!
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
port=$(cat "$port_file")
base=http://127.0.0.1:$port

# A fresh program folder per run: the program, its settings, a profile.
make_folder() { # $1 folder, $2 addresses in the profile, $3 extra settings
    mkdir -p "$1/AppData" "$1/Profiles"
    cp "$program" "$1/Corvane"
    printf '[Options]\nShow-Splash=0\n[Settings]\nAskOnExit=0\n%s' "$3" > "$1/AppData/Settings.ini"
    {
        printf '[Profile_URLS]\r\n'
        for i in $(seq "$2"); do printf 'URL%d=%s/p%d\r\n' "$i" "$base" "$i"; done
        printf '[URL_Count]\r\nCount=%d\r\n' "$2"
    } > "$1/Profiles/set.cvp"
    # A count that does not convert: an error box shows even at start-up.
    printf '[URL_Count]\r\nCount=many\r\n' > "$1/Profiles/bad.cvp"
}

failures=0
# One run: start, wait $3 seconds, send SIGTERM, wait for the end.
run() { # $1 race name, $2 run number, $3 delay, $4... arguments
    local name=$1 n=$2 delay=$3
    shift 3
    local dir=$work/$name-$n
    make_folder "$dir" "${ADDRESSES:-20}" "${EXTRA:-}"
    local args=()
    for a in "$@"; do args+=("${a//@DIR@/$dir}"); done
    HOME=$dir "$dir/Corvane" "${args[@]}" > "$dir/out.txt" 2>&1 &
    local pid=$!
    sleep "$delay"
    kill -TERM "$pid" 2>/dev/null
    local waited=0 status
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((limit * 10)) ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        status="hung (killed after ${limit} s)"
        failures=$((failures + 1))
    else
        wait "$pid"
        local rc=$?
        if [ "$rc" -gt 128 ]; then
            status="crashed: signal $((rc - 128)) (status $rc)"
            failures=$((failures + 1))
        elif [ "$rc" -ne 0 ]; then
            status="exit status $rc"
            failures=$((failures + 1))
        else
            status="exit status 0"
        fi
    fi
    printf '%-28s run %2d  after %-5s s: %s\n' "$name" "$n" "$delay" "$status"
    # What the program said last, for a run that did not end cleanly.
    [ "$status" = "exit status 0" ] || tail -n 3 "$dir/out.txt" | sed 's/^/    | /'
    rm -rf "$dir"
}

# The delay of run n spreads over the race's window.
spread() { # $1 first, $2 last, $3 run number
    awk -v a="$1" -v b="$2" -v n="$3" -v r="$runs" 'BEGIN { printf "%.2f", (r > 1) ? a + (b - a) * (n - 1) / (r - 1) : a }'
}

for n in $(seq "$runs"); do
    run "sigterm-early" "$n" 0.45 "$base/early"
done
for n in $(seq "$runs"); do
    run "sigterm-opening-profile" "$n" "$(spread 0.7 2.0 "$n")" "@DIR@/Profiles/set.cvp"
done
for n in $(seq "$runs"); do
    ADDRESSES=50 run "sigterm-profile-of-50" "$n" "$(spread 2.0 4.0 "$n")" "@DIR@/Profiles/set.cvp"
done
# A profile whose count does not convert shows an error box at start-up.
for n in $(seq "$runs"); do
    run "sigterm-startup-message" "$n" 2.5 "@DIR@/Profiles/bad.cvp"
done
for n in $(seq "$runs"); do
    run "sigterm-after-load" "$n" 4 "$base/loaded"
done

echo "runs: $((runs * 5)), failures: $failures"
[ "$failures" -eq 0 ]
