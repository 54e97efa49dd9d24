#!/usr/bin/env bash
# Placement on two monitors (RandR monitors of 1280x1024 side by side): the desktop clock on the
# right one; a double click on it brings the main window up there, and Target Date (102),
# Schedule (New) (103) and the "Save Changes?" prompt (105) come up on that monitor, centred by
# their outer frame as the window manager draws it.
XSERVER_SCREEN=2560x1024x24
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null &&
    xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null ||
    xenv_skip "no RandR monitors on this X server"

dir=$(copy_program main)
"$(tool make_settings)" "$dir/varnolet.cfg" --desktop --caption "Far Away" \
    --reminder "$(date -d '2030-01-01 10:00' +%s)" --line "Later" --disabled || exit 1
write_profile '[DESKTOP]\nXPOS=2000\nYPOS=100\n'

# centred_on_right W: W's outer frame centred on the right monitor, to the pixel
centred_on_right() {
    local x y cw ch l r t b
    read -r x y cw ch < <(win_geom "$1")
    read -r l r t b < <(frame_extents "$1")
    local fx=$((x - l)) fy=$((y - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    local wx=$((1280 + 1280 / 2 - fw / 2)) wy=$((1024 / 2 - fh / 2))
    [ "$fx $fy" = "$wx $wy" ] && return 0
    echo "frame ${fw}x$fh at $fx,$fy; want $wx,$wy" >&2
    return 1
}
on_right() {
    local x y cw ch
    read -r x y cw ch < <(win_geom "$1")
    [ $((x + cw / 2)) -ge 1280 ] && return 0
    echo "$1 is at $x,$y (${cw}x$ch): its centre is on the left monitor" >&2
    return 1
}

start_program main
pid=$(prog_pid main)
c=$(wait_window "$pid" 5 viewable)
check "the desktop clock is on the right monitor" pos_is "$c" 2000 100
read -r cx cy _ < <(win_geom "$c")
dclick_at $((cx + 5)) $((cy + 5))
check_within "a double click brings the main window up" 5 dialog '^Far Away Clock$'
w=$(dialog '^Far Away Clock$')
check_within "on the clock's monitor" 3 on_right "$w"

for item in "t The Big Event" "s Scheduled Reminder"; do
    read -r key title <<<"$item"
    keys "$w" alt+e "$key"
    check_within "$title opens" 5 dialog "^$title\$"
    d=$(dialog "^$title\$")
    check_within "$title is centred by its frame on the right monitor" 3 centred_on_right "$d"
    keys "$d" Escape
    check_within "Escape closes it" 5 no_dialog "^$title\$"
done

keys "$w" alt+e b
check_within "Browse opens" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
keys "$d" alt+d
check_within "deleting the only reminder asks to save (Verify)" 5 dialog '^Verify$'
v=$(dialog '^Verify$')
check_within "Verify is centred by its frame on the right monitor" 3 centred_on_right "$v"
keys "$v" Escape
check_within "Escape discards" 5 no_dialog '^Verify$'

check "ends on TERM" stop_program main
finish
