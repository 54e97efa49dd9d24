#!/usr/bin/env bash
# A desktop clock remembered wholly off the screen (a monitor gone, an edited profile) comes up
# wholly on the 1280 x 1024 screen, at the nearest place, and that place is written to the
# profile at once. A clock partly on the screen stays exactly where it was left, and the
# profile is left alone.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

ini=$XDG_CONFIG_HOME/varnolet.ini
profile_is() { [ "$(profile_value DESKTOP XPOS) $(profile_value DESKTOP YPOS)" = "$1 $2" ]; }
# wholly_on W: the window's absolute rectangle lies inside the screen
wholly_on() {
    local g x y w h
    g=$(win_geom "${1:-}") || return 1
    read -r x y w h <<<"$g"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] && return 0
    echo "window at $x,$y size ${w}x$h is not wholly on the 1280x1024 screen" >&2
    return 1
}

dir=$(copy_program far)
"$(tool make_settings)" "$dir/varnolet.cfg" --desktop || exit 1
read -r fw fh < <(QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$dir/varnolet.cfg" desk-size)
[ -n "$fh" ] || { echo "render_face gave no size" >&2; exit 1; }

# Far off to the bottom right: brought into the corner (openbox without a panel keeps the
# whole screen available).
write_profile '[DESKTOP]\nXPOS=5000\nYPOS=3000\n'
start_program far
d=$(wait_window "$(prog_pid far)" 5 viewable)
check "5000,3000: desktop clock viewable" viewable "$d"
check "5000,3000: of its face's size (${fw}x$fh)" size_is "$d" "$fw" "$fh"
check "5000,3000: wholly on the screen" wholly_on "$d"
check "5000,3000: in the bottom right corner" pos_is "$d" $((1280 - fw)) $((1024 - fh))
check_within "5000,3000: the new place written at once" 2 profile_is $((1280 - fw)) $((1024 - fh))
check "SIGTERM ends it" stop_program far
check "the new place kept" profile_is $((1280 - fw)) $((1024 - fh))

# Partly on at the left edge: it stays there and the profile is not touched.
dir=$(copy_program part)
"$(tool make_settings)" "$dir/varnolet.cfg" --desktop || exit 1
write_profile '[DESKTOP]\nXPOS=-20\nYPOS=300\n'
cp "$ini" "$WORK/ini.before"
start_program part
d=$(wait_window "$(prog_pid part)" 5 viewable)
check "-20,300: desktop clock viewable" viewable "$d"
check "-20,300: shown at -20,300" pos_is "$d" -20 300
sleep 0.3
check "-20,300: profile left alone while it runs" cmp -s "$ini" "$WORK/ini.before"
check "SIGTERM ends it" stop_program part
check "-20,300: XPOS still -20" profile_is -20 300
finish
