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
# QT_QPA_PLATFORM says otherwise; the races that send menu commands run it on a
# virtual X display of their own (Xvfb) and type the commands with xdotool, the
# way a user would. RACES (a list of race names, blank-separated) picks races;
# all run by default. A sanitizer build is run the same way (give its program);
# its reports end the run with a status other than 0. GUARD=1 runs the program on
# bench/guard-small-blocks.c (built here with cc): a write to a freed small block
# inside Qt or the engine then faults where it happens and leaves a core in the
# current folder (give it room: ulimit -c unlimited, vm.max_map_count raised).
# KEEP_OUT=folder keeps every run's output (standard output and errors) there.

set -u
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/Corvane/Corvane}
runs=${2:-20}
limit=${LIMIT:-60} # seconds a run may take to end after its signal

[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --no-first-run"
# For a sanitizer build: leaks are not what this looks for, and the engine's own
# uninstrumented code frees through base classes of another size.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}
races=${RACES:-sigterm-early sigterm-opening-profile sigterm-profile-of-50 sigterm-startup-message sigterm-after-load searchbar-start commands-burst-opening close-all-opening}
wanted() { [[ " $races " == *" $1 "* ]]; }

work=$(mktemp -d)
server_pid=
xvfb_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A loopback server that answers every path with a small page, and notes each
# path asked for in $work/requests.
port_file=$work/port
python3 - "$port_file" "$work/requests" <<'EOF' &
import http.server, socketserver, sys, threading
lock = threading.Lock()
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with lock, open(sys.argv[2], "a") as log:
            log.write(self.path + "\n")
        body = b"<title>p</title><p>page " + self.path.encode() + b"</p>"
        if self.path.startswith("/bar"):
            # Asks for /shown once on screen, as a page the user reads would.
            body += (b"<script>function later() { setTimeout(function () { fetch('/shown'); }, 300); }"
                     b"if (document.visibilityState === 'visible') later(); else document.addEventListener("
                     b"'visibilitychange', function f() { if (document.visibilityState === 'visible') {"
                     b" later(); document.removeEventListener('visibilitychange', f); } });</script>")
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

# A fresh program folder per run: the program, its settings, a profile (its
# addresses under $base$PREFIX), the engine list when ENGINES names one.
make_folder() { # $1 folder, $2 addresses in the profile, $3 extra settings
    mkdir -p "$1/AppData" "$1/Profiles"
    cp "$program" "$1/Corvane"
    printf '[Options]\nShow-Splash=0\n[Settings]\nAskOnExit=0\n%s' "$3" > "$1/AppData/Settings.ini"
    [ -n "${ENGINES:-}" ] && cp "$ENGINES" "$1/AppData/SearchEngines.ini"
    {
        printf '[Profile_URLS]\r\n'
        for i in $(seq "$2"); do printf 'URL%d=%s%s/p%d\r\n' "$i" "$base" "${PREFIX:-}" "$i"; done
        printf '[URL_Count]\r\nCount=%d\r\n' "$2"
    } > "$1/Profiles/set.cvp"
    # A count that does not convert: an error box shows even at start-up.
    printf '[URL_Count]\r\nCount=many\r\n' > "$1/Profiles/bad.cvp"
}

guard=
if [ "${GUARD:-0}" = 1 ]; then
    guard=$work/guard-small-blocks.so
    cc -O2 -shared -fPIC -o "$guard" "$here/bench/guard-small-blocks.c" -ldl || exit 2
fi

failures=0
# What a run does between the start and SIGTERM (ACT names it): by default it
# waits $delay seconds.
act_wait() { sleep "$delay"; }
# Waits until the program catches SIGTERM (the kernel's SigCgt mask), then $delay
# seconds more: before that the program is still being loaded and linked, and a
# termination signal ends it the way it ends any process.
act_caught() {
    local mask tenths=600
    while [ "$tenths" -gt 0 ]; do
        mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2> /dev/null)
        [ -n "$mask" ] && (( 0x$mask & 0x4000 )) && break
        kill -0 "$pid" 2> /dev/null || return
        sleep 0.01
        tenths=$((tenths - 1))
    done
    sleep "$delay"
}
# One run: start, act (wait $3 seconds), send SIGTERM, wait for the end.
run() { # $1 race name, $2 run number, $3 delay, $4... arguments
    local name=$1 n=$2 delay=$3
    shift 3
    local dir=$work/$name-$n
    make_folder "$dir" "${ADDRESSES:-20}" "${EXTRA:-}"
    local args=()
    for a in "$@"; do args+=("${a//@DIR@/$dir}"); done
    if [ -n "$guard" ]; then
        LD_PRELOAD=$guard GUARD_EXE=$dir/Corvane HOME=$dir "$dir/Corvane" "${args[@]}" > "$dir/out.txt" 2>&1 &
    else
        HOME=$dir "$dir/Corvane" "${args[@]}" > "$dir/out.txt" 2>&1 &
    fi
    local pid=$!
    note=
    act_failed=
    "${ACT:-act_wait}"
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
        [ -n "${KEEP_OUT:-}" ] && mkdir -p "$KEEP_OUT" && cp "$dir/out.txt" "$KEEP_OUT/$name-$n.txt"
        if [ "$rc" -gt 128 ]; then
            status="crashed: signal $((rc - 128)) (status $rc)"
            failures=$((failures + 1))
        elif [ "$rc" -ne 0 ]; then
            status="exit status $rc"
            failures=$((failures + 1))
        elif [ -n "$act_failed" ]; then
            status="exit status 0, but the run failed"
            failures=$((failures + 1))
        else
            status="exit status 0"
        fi
    fi
    # A sanitizer's report is a failure even when the program ended with status 0.
    if [ "$status" = "exit status 0" ] && grep -q "ERROR: AddressSanitizer\|runtime error:" "$dir/out.txt"; then
        status="sanitizer report"
        failures=$((failures + 1))
    fi
    printf '%-28s run %2d  after %-5s s: %s%s\n' "$name" "$n" "$delay" "$status" "${note:+ ($note)}"
    # What the program said last, for a run that did not end cleanly.
    [ "$status" = "exit status 0" ] || grep -m 12 -A 10 "ERROR: AddressSanitizer\|runtime error:" "$dir/out.txt" | sed 's/^/    | /'
    [ "$status" = "exit status 0" ] || tail -n 3 "$dir/out.txt" | sed 's/^/    | /'
    rm -rf "$dir"
}

# The delay of run n spreads over the race's window.
spread() { # $1 first, $2 last, $3 run number
    awk -v a="$1" -v b="$2" -v n="$3" -v r="$runs" 'BEGIN { printf "%.2f", (r > 1) ? a + (b - a) * (n - 1) / (r - 1) : a }'
}

count=0 # runs made
race() { # $1 race name: whether it runs (and then it counts its runs)
    wanted "$1" || return 1
    count=$((count + runs))
}

if race sigterm-early; then
    for n in $(seq "$runs"); do
        ACT=act_caught run "sigterm-early" "$n" "$(spread 0 0.45 "$n")" "$base/early"
    done
fi
if race sigterm-opening-profile; then
    for n in $(seq "$runs"); do
        run "sigterm-opening-profile" "$n" "$(spread 0.7 2.0 "$n")" "@DIR@/Profiles/set.cvp"
    done
fi
if race sigterm-profile-of-50; then
    for n in $(seq "$runs"); do
        ADDRESSES=50 run "sigterm-profile-of-50" "$n" "$(spread 2.0 4.0 "$n")" "@DIR@/Profiles/set.cvp"
    done
fi
# A profile whose count does not convert shows an error box at start-up.
if race sigterm-startup-message; then
    for n in $(seq "$runs"); do
        run "sigterm-startup-message" "$n" 2.5 "@DIR@/Profiles/bad.cvp"
    done
fi
if race sigterm-after-load; then
    for n in $(seq "$runs"); do
        run "sigterm-after-load" "$n" 4 "$base/loaded"
    done
fi

# Waits until the page asked for /shown (the frame is up and start-up through), or
# the program ended, then $delay seconds more.
shown_count() {
    local c
    c=$(grep -cx /shown "$work/requests" 2> /dev/null)
    echo "${c:-0}"
}
act_shown() {
    local before tenths=900
    before=$(shown_count)
    while [ "$(shown_count)" -le "$before" ] && [ "$tenths" -gt 0 ]; do
        kill -0 "$pid" 2> /dev/null || { note="ended before its page showed"; return; }
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ "$tenths" -gt 0 ] || note="its page never showed"
    sleep "$delay"
}

# The search bar was open at the last exit: it shows with the frame, and reads its
# engines and recent terms (one of 10 MB) as it first shows, while the first page
# loads (the long term takes seconds to read). A crash comes by itself, before the
# signal, which comes once the page is on screen.
if race searchbar-start; then
    engines=$work/SearchEngines.ini
    {
        printf '[Engines]\r\nCount=2\r\nURL1=find\r\nURL2=other\r\n'
        printf '[Engine URLs]\r\nfind=http://s/find?q=<SearchString>\r\nother=http://o/<SearchString>\r\n'
        printf '[RecentSearches]\r\nItem0=short\r\nItem1='
        head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'q'
        printf '\r\nItem2=third\r\n'
    } > "$engines"
    for n in $(seq "$runs"); do
        ENGINES=$engines EXTRA=$'[View]\nSearchBar=True\n' ACT=act_shown run "searchbar-start" "$n" "$(spread 0 1.0 "$n")" "$base/bar$n"
    done
fi

# Menu commands typed into the frame while a profile of 300 addresses opens: on a
# virtual display of its own, with xdotool.
if wanted commands-burst-opening || wanted close-all-opening; then
    command -v Xvfb > /dev/null && command -v xdotool > /dev/null && command -v xwininfo > /dev/null \
        || { echo "the command races need Xvfb, xdotool and xwininfo (scripts/corvane installs them)" >&2; exit 2; }
    display=90
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi

# The frame's window, once it shows (empty when it never did within a minute).
frame_window() {
    timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Corvane' 2> /dev/null | head -n 1
}
# Types keys into the frame; each item of "$@" is one key or a chord.
type_keys() { # $1 window, $2... keys
    local window=$1
    shift
    xdotool windowactivate --sync "$window" 2> /dev/null || xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key --clearmodifiers --delay 60 "$@" 2> /dev/null
}
# Opens a menu with its key and types each further key once the menu it is for is
# on screen, as a user does. On a loaded machine a key typed before its menu opened
# was lost: it reached the frame, or the X server handed it to the menu that had just
# taken the keyboard, and that menu, closed by the command before it, swallowed it
# (an Alt+F typed after Window > Open Browsers > Close All, before the Window menu
# had even opened, never opened File). A menu is the program's one kind of window
# that bypasses the window manager (override-redirect); its window type does not
# tell (a menu of the menu bar may say "normal").
open_menus() { # the left edges of the program's open menus
    local x
    for x in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
        xwininfo -id "$x" 2> /dev/null | grep -q 'Override Redirect State: yes' \
            && xdotool getwindowgeometry "$x" 2> /dev/null | sed -n 's/.*Position: \([0-9-]*\),.*/\1/p'
    done
}
wait_for() { # $1 tenths of a second, $2... a command that must succeed
    local tenths=$1
    shift
    until "$@"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}
no_menu_open() { [ -z "$(open_menus)" ]; }
menus_open() { [ "$(open_menus | wc -l)" -ge "$1" ]; }
type_menu_item() { # $1 window, $2 menu key, $3... the keys of the items, a menu level each
    local window=$1 level=0 key
    # The commands typed before have run and closed their menus first.
    wait_for 300 no_menu_open
    type_keys "$window" "$2"
    shift 2
    for key in "$@"; do
        level=$((level + 1))
        wait_for 300 menus_open "$level"
        xdotool key --clearmodifiers "$key" 2> /dev/null
    done
}
# What the program was doing when an Exit was lost: its visible windows, and with
# LOST_EXIT_STACKS=folder the interface thread's stack (gdb), a picture of the screen
# and the X server's window tree in files there.
lost_exit_report() {
    local x
    note_windows=$(for x in $(xdotool search --onlyvisible --pid "$pid" 2> /dev/null); do
        printf '[%s] ' "$(xdotool getwindowname "$x" 2> /dev/null)"
    done)
    if [ -n "${LOST_EXIT_STACKS:-}" ] && command -v gdb > /dev/null; then
        mkdir -p "$LOST_EXIT_STACKS"
        gdb -q -batch -p "$pid" -ex "thread 1" -ex "bt 60" > "$LOST_EXIT_STACKS/lost-exit-$pid.txt" 2>&1
        # And the screen as it was, with every window the X server knows of.
        command -v import > /dev/null && import -window root "$LOST_EXIT_STACKS/lost-exit-$pid.png" 2> /dev/null
        xwininfo -root -tree > "$LOST_EXIT_STACKS/lost-exit-$pid-windows.txt" 2>&1
    fi
    return 0
}
# Waits up to $1 seconds for the program to end by itself.
ended_within() {
    local tenths=$(($1 * 10))
    while kill -0 "$pid" 2> /dev/null && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$((tenths - 1)); done
    ! kill -0 "$pid" 2> /dev/null
}
# Waits up to $1 seconds until the page of the profile's last address was asked for.
last_page_within() {
    local tenths=$(($1 * 10))
    while ! grep -qx "$PREFIX/p$ADDRESSES" "$work/requests" 2> /dev/null && [ "$tenths" -gt 0 ]; do
        kill -0 "$pid" 2> /dev/null || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Cascade, Tile Horizontal, Tile Vertical, Window > Open Browsers > Close All and
# File > Exit, 0.15 s apart, $delay seconds after the frame shows (each key once its
# menu shows); the program must then end by itself.
act_burst() {
    local window
    window=$(frame_window)
    [ -n "$window" ] || { note="the frame never showed within a minute"; act_failed=1; return; }
    sleep "$delay"
    for keys in "alt+w c" "alt+w h" "alt+w v" "alt+w b c"; do
        # (Each command is its menu and its items, typed as a user would.)
        # shellcheck disable=SC2086
        type_menu_item "$window" $keys
        sleep 0.15
    done
    type_menu_item "$window" alt+f x
    if ended_within 60; then
        note="ended by Exit"
    elif menus=$(open_menus | tr '\n' ' ') && lost_exit_report && [ -n "$(frame_window)" ] \
        && type_menu_item "$window" alt+f x && ended_within 30; then
        # Exit must end the program by itself; still a failure, but one told apart
        # from a hang: the frame stood idle and a second Exit ended it, so the first
        # one never arrived (keys typed into a menu that had not opened yet).
        note="still running 60 s after Exit (menus then open at x: $menus; windows: $note_windows); a second Exit ended it"
        act_failed=1
    else
        # Exit must end the program by itself: a run that needed the signal failed.
        note="still running 60 s after Exit, ended by SIGTERM"
        act_failed=1
    fi
}
# File > Close All $delay seconds after the frame shows; the rest of the profile
# opens and loads, and the run goes on until its last page was asked for and a
# few seconds more.
act_close_all() {
    local window
    window=$(frame_window)
    [ -n "$window" ] || { note="the frame never showed within a minute"; act_failed=1; return; }
    sleep "$delay"
    type_menu_item "$window" alt+f a
    if last_page_within 240; then
        sleep 5
        note="closed all, opened to the end"
    else
        note="the last page was never asked for"
    fi
}

if race commands-burst-opening; then
    for n in $(seq "$runs"); do
        QT_QPA_PLATFORM=xcb DISPLAY=:$display ADDRESSES=300 PREFIX=/burst$n ACT=act_burst \
            run "commands-burst-opening" "$n" "$(spread 0.5 6.0 "$n")" "@DIR@/Profiles/set.cvp"
    done
fi
if race close-all-opening; then
    for n in $(seq "$runs"); do
        QT_QPA_PLATFORM=xcb DISPLAY=:$display ADDRESSES=300 PREFIX=/close$n ACT=act_close_all \
            run "close-all-opening" "$n" "$(spread 4.0 6.0 "$n")" "@DIR@/Profiles/set.cvp"
    done
fi

echo "runs: $count, failures: $failures"
[ "$failures" -eq 0 ]
