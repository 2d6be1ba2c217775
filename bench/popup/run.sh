#!/usr/bin/env bash
# Popup opening timing: runs PopupProbe, the program's own start-up with a probe that opens the
# "Input Filters" popup from its circle again and again, beside an empty tool window of the same
# size and styles. Prints the first opening and the median reopening, each with its baseline and
# the ratio, and the machine it ran on.
#
#   bench/popup/run.sh [build directory] [reopenings]
#
# Runs on a private Xvfb with openbox (without a window manager when openbox is missing), or on
# $DISPLAY when Xvfb is not installed. The first line of output says which.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
probe=$build/bench/popup/PopupProbe
[[ -x $probe ]] || { echo "missing $probe: build the PopupProbe target" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual_display.sh"
if command -v Xvfb >/dev/null; then
    start_virtual_display 1024x768 openbox
elif [[ -n ${DISPLAY:-} ]]; then
    echo "display: $DISPLAY"
else
    echo "no display: install Xvfb or set DISPLAY" >&2
    exit 1
fi
echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"

QT_QPA_PLATFORM=xcb "$probe" "$runs" 2>/dev/null
