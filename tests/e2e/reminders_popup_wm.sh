#!/usr/bin/env bash
# The pop-up and the window manager (openbox): it asks for neither minimize nor maximize, and its
# remembered size is brought to the screen (WIDTH 100000, HEIGHT 0 in the profile: the screen's
# width, the least height). Minimized anyway (as a taskbar would), it comes back, raised and
# active, at the next dispatch, with the reminders still waiting; two Enters acknowledge them.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
portable_settings \
    --reminder "$(at '2026-01-05 09:00')" --line "Call the dentist" --popup \
    --reminder "$(at '2026-01-05 09:01')" --line "Water the plants" --popup
write_profile '[REMINDER]\nWIDTH=100000\nHEIGHT=0\n'

allowed() { xprop_value "$1" _NET_WM_ALLOWED_ACTIONS | tr -d ' ' | tr ',' '\n'; }
allows() { allowed "$1" | grep -qx "_NET_WM_ACTION_$2"; }
outer_fits() {
    local x y cw ch l r t b
    read -r x y cw ch < <(win_geom "$1")
    read -r l r t b < <(frame_extents "$1")
    local fw=$((cw + l + r)) fh=$((ch + t + b))
    [ "$fw" -eq 1280 ] && [ "$fh" -eq 100 ] && [ $((x - l)) -eq 0 ] && return 0
    echo "outer ${fw}x$fh at $((x - l)),$((y - t)); want 1280x100 at 0,..." >&2
    return 1
}

start_main
check_within "the pop-up shows at the first dispatch" 40 popup_window
p=$(popup_window)
check_within "it is active" 3 is_active "$p"
# Motif hints: functions and decorations given (0x3); move and resize (0x6); border, resize
# handles and title (0xe): no menu, minimize or maximize. Openbox 3.6 takes the move and resize
# functions from them but keeps its minimize and maximize whatever the hints say.
check_eq "it asks for move and resize only, and no menu, minimize or maximize box" \
    "0x3, 0x6, 0xe, 0x0, 0x0" xprop_value "$p" _MOTIF_WM_HINTS
check "the window manager lets it be moved" allows "$p" MOVE
check "and resized" allows "$p" RESIZE
check_within "as wide as the screen, as high as the least height" 3 outer_fits "$p"

iconify "$p"
check_within "minimized anyway" 3 iconic "$p"
check_within "back at the next dispatch" 35 normal "$p"
check_within "raised and active" 3 is_active "$p"
xdotool key Return
check "Enter: still up for the second reminder" poll 2 popup_window
xdotool key Return
check_within "Enter after the last: the pop-up hides" 3 no_popup

check "ends on TERM" stop_program main
check_eq "the profile keeps the size it got: width" 1280 profile_value REMINDER WIDTH
check_eq "height" 100 profile_value REMINDER HEIGHT
finish
