# A virtual X screen with a window manager, for the runs that drive a real window: sourced, then
#   start_desktop <who> <WxH> <work folder>
# starts Xvfb on a free display (-displayfd picks it) and openbox on it, exports DISPLAY, and
# leaves their process ids in $xvfb and $wm for the caller's clean-up. The window manager draws
# the title bars, which show the "*" of unsaved changes.
start_desktop() {
    local who=$1 size=$2 work=$3
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "$who: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        LC_ALL=C xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "$who: openbox did not start" >&2
    return 1
}
