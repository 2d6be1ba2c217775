#!/usr/bin/env bash
# The live preview's reload timing: runs PreviewProbe, which shows the product's board in the
# preview of tq5210-check-board --show and saves an edit of its definition again and again. Prints
# the median time from the saved edit to the preview repainted, beside the checker's plain read of
# the same file, and the machine it ran on.
#
#   bench/preview/run.sh [build directory] [edits]
#
# Runs on a private Xvfb with openbox (without a window manager when openbox is missing), or on
# $DISPLAY when Xvfb is not installed. The first line of output says which.
set -euo pipefail

build=${1:-build}
runs=${2:-21}
probe=$build/bench/preview/PreviewProbe
[[ -x $probe ]] || { echo "missing $probe: build the PreviewProbe target" >&2; exit 1; }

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
