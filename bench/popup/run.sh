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

xvfb_pid=
wm_pid=
cleanup() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if command -v Xvfb >/dev/null; then
    for number in $(seq 90 140); do
        [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
    done
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        sleep 0.05
    done
    export DISPLAY=":$number"
    if command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.05
        done
        echo "display: private Xvfb $DISPLAY, 1024 x 768, with openbox"
    else
        echo "display: private Xvfb $DISPLAY, 1024 x 768 (no window manager)"
    fi
elif [[ -n ${DISPLAY:-} ]]; then
    echo "display: $DISPLAY"
else
    echo "no display: install Xvfb or set DISPLAY" >&2
    exit 1
fi
echo "machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"

QT_QPA_PLATFORM=xcb "$probe" "$runs" 2>/dev/null
