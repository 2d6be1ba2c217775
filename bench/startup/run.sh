#!/usr/bin/env bash
# Whole-process start-up timing: the program's start-up (StartupProbe, which runs exactly the
# sequence of main(), RunSettingsProgram) beside two yardsticks, each started RUNS times, alternately, the
# same way: the guide's visible start-up written directly in Qt (PlainQt: the maximized "Setup"
# window with its menus and the photograph decoded by Qt, stretched and centred) and a minimal Qt
# Widgets program (MinimalQt: one empty window). Each quits once it has gone idle and painted.
# Prints the medians, in milliseconds from the moment the process was started, of: the first
# idle, the first paint (of the board photograph, and of the minimal program's window) and the
# process's end, and the median peak resident memory in MB; then the guide's ratios to each.
#
#   bench/startup/run.sh [build directory] [runs]
#
# Runs on the Qt platform QT_QPA_PLATFORM names if it is set, else on $DISPLAY when there is one,
# else on a private Xvfb when it is installed, else on Qt's offscreen platform. The first line of
# output says which.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
probe=$build/bench/startup/StartupProbe
plain=$build/bench/startup/PlainQt
minimal=$build/bench/startup/MinimalQt
for program in "$probe" "$plain" "$minimal"; do
    [[ -x $program ]] || { echo "missing $program: build the StartupProbe, PlainQt and MinimalQt targets" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian package time), which measures peak memory" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual_display.sh"
if [[ -n ${QT_QPA_PLATFORM:-} ]]; then
    echo "display: Qt platform $QT_QPA_PLATFORM, as set in QT_QPA_PLATFORM"
elif [[ -n ${DISPLAY:-} ]]; then
    echo "display: $DISPLAY"
elif command -v Xvfb >/dev/null; then
    start_virtual_display 1280x1024 no-window-manager
else
    export QT_QPA_PLATFORM=offscreen
    echo "display: none; Qt's offscreen platform"
fi

# One run: prints "idle paint end rss", times in microseconds since the start, peak resident
# memory in kilobytes. GNU time starts every program, so its own cost is the same in each figure.
run_once() {
    local start end output idle paint rss
    start=${EPOCHREALTIME/./}
    output=$(/usr/bin/time -f 'rss=%M' "$1" 2>&1)
    end=${EPOCHREALTIME/./}
    idle=$(sed -n 's/.*idle=\([0-9]*\).*/\1/p' <<<"$output")
    paint=$(sed -n 's/.*paint=\([0-9]*\).*/\1/p' <<<"$output")
    rss=$(sed -n 's/^rss=\([0-9]*\)$/\1/p' <<<"$output")
    if [[ -z $idle || -z $paint || -z $rss || $idle == 0 || $paint == 0 ]]; then
        echo "$1 did not report its timings: $output" >&2
        exit 1
    fi
    echo "$((idle - start)) $((paint - start)) $((end - start)) $rss"
}

median() { # column number, file, divisor
    sort -n -k"$1" "$2" | awk -v column="$1" -v divisor="$3" '{ values[NR] = $column }
        END { m = (NR % 2) ? values[(NR + 1) / 2] : (values[NR / 2] + values[NR / 2 + 1]) / 2; printf "%.1f", m / divisor }'
}

load_before=$(cut -d" " -f1-3 /proc/loadavg)
results=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$results"' EXIT
for program in "$probe" "$plain" "$minimal"; do # warm the file cache for all three
    run_once "$program" >/dev/null
done
for _ in $(seq "$runs"); do
    run_once "$probe" >>"$results/probe"
    run_once "$plain" >>"$results/plain"
    run_once "$minimal" >>"$results/minimal"
done
echo "load average before and after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg)"

printf '%-30s %11s %11s %11s %11s\n' "median of $runs runs" "idle (ms)" "paint (ms)" "end (ms)" "peak (MB)"
declare -A label=([probe]="TQ-5210 board guide" [plain]="same window in plain Qt" [minimal]="minimal Qt Widgets")
for name in probe plain minimal; do
    printf '%-30s %11s %11s %11s %11s\n' "${label[$name]}" "$(median 1 "$results/$name" 1000)" \
        "$(median 2 "$results/$name" 1000)" "$(median 3 "$results/$name" 1000)" "$(median 4 "$results/$name" 1024)"
done
for name in plain minimal; do
    ratios=()
    for column in 1 2 3 4; do
        ratios+=("$(awk -v a="$(median "$column" "$results/probe" 1)" -v b="$(median "$column" "$results/$name" 1)" \
            'BEGIN { printf "%.2fx", a / b }')")
    done
    printf '%-30s %11s %11s %11s %11s\n' "guide / ${label[$name]}" "${ratios[@]}"
done
echo "goals against plain Qt: paint within 1.10x, end within 1.20x, peak memory within 1.20x"
