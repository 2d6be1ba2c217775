# Sourced by run.sh and the benchmark scripts: starts a private Xvfb display, with a window manager
# when asked for and installed, exports DISPLAY, says what it started, and stops both when the
# sourcing script ends. (The end-to-end tests start theirs from C++, tests/e2e/VirtualDesktop.cpp,
# the same way.)
#
#   start_virtual_display WIDTHxHEIGHT openbox|xfwm4|no-window-manager
#
# Xvfb picks a free display number itself and names it once it accepts clients.

virtual_display_pids=()
virtual_display_work=
stop_virtual_display() {
    local pid
    for pid in "${virtual_display_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${virtual_display_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [[ -n $virtual_display_work ]] && rm -rf "$virtual_display_work"
    virtual_display_pids=()
}
trap stop_virtual_display EXIT

start_virtual_display() {
    local size=$1 manager=$2
    virtual_display_work=$(mktemp -d /tmp/tq5210-display.XXXXXX)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$virtual_display_work/number" \
        >"$virtual_display_work/server.log" 2>&1 &
    virtual_display_pids+=($!)
    local tries
    for tries in $(seq 600); do
        [[ -s $virtual_display_work/number ]] && break
        sleep 0.05
    done
    if [[ ! -s $virtual_display_work/number ]]; then
        echo "error: Xvfb did not start: $(cat "$virtual_display_work/server.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$virtual_display_work/number")"
    local command=()
    case $manager in
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
    esac
    if ((${#command[@]} > 0)) && command -v "${command[0]}" >/dev/null; then
        HOME=$virtual_display_work "${command[@]}" >"$virtual_display_work/manager.log" 2>&1 &
        virtual_display_pids+=($!)
        for tries in $(seq 600); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.05
        done
        echo "display: private Xvfb $DISPLAY, ${size/x/ x }, with $manager"
    else
        echo "display: private Xvfb $DISPLAY, ${size/x/ x } (no window manager)"
    fi
}
