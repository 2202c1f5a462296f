#!/bin/sh
# Colouring a 1 MB HTML page: the source viewer's HighlightAll (on the real editor,
# layout included) against `pygmentize -l html -f rtf` on the same files, for an
# ordinary page and the three pages built to make colouring patterns backtrack.
# Then View > Document HTML end to end on a real frame (the page from a loopback
# server, the menu item triggered, until the viewer has painted the coloured text),
# phase by phase, against pygmentize on the same page in the same run.
#
# usage: bench/sourceview-vs-pygments.sh [build-dir]     (default: build)
#        ROUNDS=n for the end-to-end rounds (default 5)
# needs: the bench_sourceview target built, and pygmentize (Debian: python3-pygments)
set -eu

build=${1:-build}
bench="$build/bench/bench_sourceview"
[ -x "$bench" ] || { echo "build the bench_sourceview target first ($bench)" >&2; exit 1; }
if [ -x /usr/bin/pygmentize ]; then pygmentize=/usr/bin/pygmentize
elif command -v pygmentize >/dev/null 2>&1; then pygmentize=$(command -v pygmentize)
else echo "pygmentize not found (apt-get install python3-pygments)" >&2; exit 1
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

"$bench" --write-pages="$dir"
"$bench" --benchmark_filter='BM_HighlightAll' --benchmark_format=csv 2>/dev/null \
    | awk -F, '/^"BM_HighlightAll/ { gsub(/"/, "", $0); print $8, $3 }' > "$dir/ours.txt"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

printf '%-14s %10s %22s %16s\n' "page" "size" "HighlightAll (ms)" "pygmentize (ms)"
for page in ordinary long-tag open-comment equals; do
    best=""
    for run in 1 2 3; do
        start=$(now_ms)
        "$pygmentize" -l html -f rtf -o "$dir/$page.rtf" "$dir/$page.html"
        took=$(( $(now_ms) - start ))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    ours=$(awk -v p="$page" '$1 == p { printf "%.0f", $2 }' "$dir/ours.txt")
    size=$(wc -c < "$dir/$page.html")
    printf '%-14s %10s %22s %16s\n' "$page" "$size" "$ours" "$best"
done
echo "(HighlightAll: mean of 3 runs; pygmentize: best of 3 runs, process start included)"

echo
"$bench" --command --rounds="${ROUNDS:-5}" --pygmentize="$pygmentize" 2>/dev/null | grep -v '^round '
