#!/usr/bin/env bash
# Runs every benchmark of the project and prints one line per figure: the guide's figure, its
# baseline measured in the same run, their ratio and the goal for that ratio ("ok" when it is met,
# "OVER" when not; "-" where there is no goal). Details of each benchmark go to the log folder it
# names at the end.
#
#   bench/run_all.sh [build directory]      (build/release by default)
#
# The programs that open windows run on a private Xvfb (1024 x 768) with openbox, started here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/release}
for program in bench/JPEGDecodeBench bench/BoardHighlightBench bench/RichTextBench bench/HelpWindowBench \
    bench/CardListBench bench/startup/StartupProbe bench/startup/MinimalQt bench/popup/PopupProbe bench/memory/MemoryProbe \
    bench/memory/MaximizedQt bench/preview/PreviewProbe; do
    [[ -x $build/$program ]] || {
        echo "missing $build/$program: build the release configuration first (./test.sh)" >&2
        exit 1
    }
done
for tool in Xvfb openbox xprop /usr/bin/time; do
    command -v "$tool" >/dev/null || {
        echo "missing $tool: run ./test.sh once to install what the benchmarks need" >&2
        exit 1
    }
done

logs=$(mktemp -d /tmp/tq5210-bench.XXXXXX)
source scripts/virtual_display.sh
start_virtual_display 1024x768 openbox >"$logs/display.txt"
export QT_QPA_PLATFORM=xcb

echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1);" \
    "$(cat "$logs/display.txt")"

# figure name, guide's value, baseline's name, baseline's value, goal (or -), unit
line() {
    awk -v name="$1" -v guide="$2" -v baseline="$3" -v base="$4" -v goal="$5" -v unit="$6" 'BEGIN {
        ratio = guide / base
        verdict = goal == "-" ? "" : (ratio <= goal ? "  ok" : "  OVER")
        printf "%-30s guide %10.3f %-3s  baseline(%s) %10.3f  ratio %5.2f  goal %s%s\n",
            name, guide, unit, baseline, base, ratio, goal, verdict
    }'
}

median() { # values, one a line, on standard input
    sort -g | awk '{ v[NR] = $1 } END { printf "%.6g", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median real time of one Google Benchmark case over repetitions, from its CSV output.
benchmark_median() { # csv file, case name
    awk -F, -v name="\"$2_median\"" '$1 == name { print $3 }' "$1"
}

google_benchmark() { # program, filter, csv file
    "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions=7 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv >"$3" 2>"$logs/$1.err"
}

# Start-up: first idle and first paint of the photograph, beside a minimal Qt Widgets program.
bench/startup/run.sh "$build" 21 >"$logs/startup.txt"
read -r guide_idle guide_paint guide_end < <(awk '/^TQ-5210 board guide/ { print $(NF-2), $(NF-1), $NF }' "$logs/startup.txt")
read -r qt_idle qt_paint qt_end < <(awk '/^minimal Qt Widgets/ { print $(NF-2), $(NF-1), $NF }' "$logs/startup.txt")
line startup.first_idle_ms "$guide_idle" "minimal Qt" "$qt_idle" 1.3 ms
line startup.first_paint_ms "$guide_paint" "minimal Qt" "$qt_paint" 1.3 ms

# Peak resident memory: each program painted, idle and closed, five times alternately.
: >"$logs/memory-guide" >"$logs/memory-qt"
for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M -a -o "$logs/memory-guide" "$build/bench/memory/MemoryProbe" >/dev/null 2>&1
    /usr/bin/time -f %M -a -o "$logs/memory-qt" "$build/bench/memory/MaximizedQt" >/dev/null 2>&1
done
line memory.peak_rss_mib "$(median <"$logs/memory-guide" | awk '{ print $1 / 1024 }')" \
    "minimal Qt, maximized" "$(median <"$logs/memory-qt" | awk '{ print $1 / 1024 }')" 1.3 MiB

# Decoding the photograph beside a plain libjpeg loop into a reused buffer.
google_benchmark JPEGDecodeBench 'TJPEGImageLoadFromBytes|PlainLibjpegIntoAReusedBuffer' "$logs/decode.csv"
line decode.photo_us "$(benchmark_median "$logs/decode.csv" TJPEGImageLoadFromBytes)" "plain libjpeg" \
    "$(benchmark_median "$logs/decode.csv" PlainLibjpegIntoAReusedBuffer)" 1.1 us

# A circle's later paint beside a block copy of the same size, for the board's circle and a default one.
google_benchmark BoardHighlightBench 'LaterPaint|PlainBlockCopy' "$logs/circle.csv"
for size in 33/73 65/65; do
    line "circle.later_paint_ns.${size/\//x}" "$(benchmark_median "$logs/circle.csv" "LaterPaint/$size")" \
        "block copy" "$(benchmark_median "$logs/circle.csv" "PlainBlockCopy/$size")" 1.2 ns
done

# Pointer entry to the popup painted, first and again, beside an empty tool window of its size.
"$build/bench/popup/PopupProbe" 21 >"$logs/popup.txt" 2>/dev/null
read -r popup_first empty_first < <(grep '^popup, first' "$logs/popup.txt" | grep -o '[0-9.]* ms' | awk '{ printf "%s ", $1 } END { print "" }')
read -r popup_again empty_again < <(grep '^popup, reopening' "$logs/popup.txt" | grep -o '[0-9.]* ms' | awk '{ printf "%s ", $1 } END { print "" }')
line popup.first_open_ms "$popup_first" "empty tool window" "$empty_first" - ms
line popup.reopen_ms "$popup_again" "empty tool window" "$empty_again" 1.3 ms

# The help window: first idle to painted beside the timer's own wait; its document read as RTF and
# laid out beside the same text as plain text.
"$build/bench/HelpWindowBench" >"$logs/help.txt" 2>/dev/null
read -r help_painted help_wait < <(grep '^first idle to help' "$logs/help.txt" | grep -o '[0-9.]* ms' | awk '{ printf "%s ", $1 } END { print "" }')
read -r help_rtf help_plain < <(grep '^help document' "$logs/help.txt" | grep -o '[0-9.]* ms' | awk '{ printf "%s ", $1 } END { print "" }')
line help.first_paint_ms "$help_painted" "timer's wait" "$help_wait" - ms
line help.document_layout_ms "$help_rtf" "plain text" "$help_plain" - ms

# The installed-card window with many cards and with very long card texts, against the goal of a
# second (the baseline column is that second; the window with one short line is in the log).
"$build/bench/CardListBench" >"$logs/cards.txt" 2>/dev/null
card_window() { grep "^card window, $1:" "$logs/cards.txt" | grep -o '[0-9.]* ms' | head -n 1 | cut -d' ' -f1; }
line cards.window_ms.256_cards "$(card_window '256 cards')" "one second" 1000 1 ms
line cards.window_ms.100k_line "$(card_window 'one line of 100000 characters')" "one second" 1000 1 ms
line cards.window_ms.3x1M_lines "$(card_window 'three lines of 1000000 characters')" "one second" 1000 1 ms

# Reading rich text: the time a byte of a 1 MiB document takes beside a byte of a 64 KiB one, so
# that a reader turned quadratic shows.
google_benchmark RichTextBench 'ReadLargeDocument' "$logs/richtext.csv"
per_byte() { awk -F, -v name="\"ReadLargeDocument/$1_median\"" '$1 == name { print 1e9 / $6 }' "$logs/richtext.csv"; }
line rtf.read_ns_per_byte.1MiB "$(per_byte 1048576)" "64 KiB document" "$(per_byte 65536)" - ns

# The checker's live preview: a saved edit of the product's board to the preview repainted, beside
# the checker's plain read of the same file, and against the goal of 100 ms.
"$build/bench/preview/PreviewProbe" 21 >"$logs/preview.txt" 2>/dev/null
read -r preview_reload preview_read < <(grep '^preview, saved edit' "$logs/preview.txt" | grep -o '[0-9.]* ms' | awk '{ printf "%s ", $1 } END { print "" }')
line preview.edit_to_paint_ms "$preview_reload" "checker's read" "$preview_read" - ms
line preview.edit_to_paint_goal_ms "$preview_reload" "100 ms" 100 1 ms

echo "details: $logs"
