#!/usr/bin/env bash
# Help > About opens the About box centred on the screen (its outer frame); Return closes it.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

start_program about
pid=$(prog_pid about)
w=$(wait_window "$pid" 5 managed)
check_within "iconic at start" 5 iconic "$w"
restore_main
keys "$w" alt+h a
a=
find_about() {
    local i
    for i in $(pid_windows "$pid"); do
        [ "$(window_title "$i")" = "Varnolet--Windows PC Clock" ] && viewable "$i" 2>/dev/null && { echo "$i"; return 0; }
    done
    return 1
}
poll 5 find_about && a=$(find_about)
check "About box shown" viewable "$a"
centred() {
    local x y cw ch l r t b
    read -r x y cw ch < <(win_geom "$a")
    read -r l r t b < <(frame_extents "$a")
    local fx=$((x - l)) fy=$((y - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    local wx=$((1280 / 2 - fw / 2)) wy=$((1024 / 2 - fh / 2))
    [ "$fx $fy" = "$wx $wy" ] && return 0
    echo "frame ${fw}x$fh at $fx,$fy; want $wx,$wy" >&2
    return 1
}
check_within "centred on the screen" 3 centred
keys "$a" Return
check_within "Return closes it" 3 sh -c "! xwininfo -id $a 2>/dev/null | grep -q IsViewable"
check "still running" prog_running about
check "SIGTERM ends it" stop_program about
finish
