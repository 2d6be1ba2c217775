# Sourced by the benchmark scripts: starts a private Xvfb, with openbox when asked for and
# installed, exports DISPLAY, says what it started, and stops both when the script ends.
#
#   start_private_display WIDTHxHEIGHT with-window-manager|no-window-manager

private_display_pids=()
stop_private_display() {
    local pid
    for pid in "${private_display_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_private_display EXIT

start_private_display() {
    local size=$1 manager=$2 number
    for number in $(seq 90 140); do
        [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
    done
    Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    private_display_pids+=($!)
    for _ in $(seq 200); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        sleep 0.05
    done
    export DISPLAY=":$number"
    if [[ $manager == with-window-manager ]] && command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        private_display_pids+=($!)
        for _ in $(seq 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.05
        done
        echo "display: private Xvfb $DISPLAY, ${size/x/ x }, with openbox"
    else
        echo "display: private Xvfb $DISPLAY, ${size/x/ x } (no window manager)"
    fi
}
