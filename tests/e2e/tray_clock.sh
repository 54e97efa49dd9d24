#!/usr/bin/env bash
# The tray clock under a small XEmbed tray (trayer). Without a tray the program makes no tray
# icon. With one, the tray shows the window icon's face while the window is minimized, pixel for
# pixel as Qt paints an icon into the tray's cell; a click brings the main window back and takes
# the icon out of the tray; minimizing puts it back.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
command -v trayer >/dev/null || xenv_skip "trayer is not installed (scripts/install-deps.sh)"
faketime_env

# While the main window is iconic, the tray icon is the program's only viewable window. (Not
# named t: the xenv helpers use that name.)
tray_icon() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | _hex_ids | head -n 1 | grep .; }
no_tray_icon() { ! tray_icon "$1" >/dev/null; }

start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "no tray: main window iconic at start" 5 iconic "$w"
sleep 1
check "no tray: no tray icon" no_tray_icon "$pid"
check "no tray: SIGTERM ends the program" stop_program main

# With a tray the icon clock is there too.
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 64 \
    >"$WORK/log/trayer.out" 2>&1 &
track_pid $!
check_within "the tray is up" 5 sh -c "xdotool search --class trayer >/dev/null"
sleep 1 # its panel shows as it takes the tray selection; the program looks once at the start
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
check_within "a tray icon" 5 tray_icon "$pid"
tray=$(tray_icon "$pid")
check "it is embedded (XEmbed)" sh -c "xprop -id $tray _XEMBED_INFO | grep -q '= '"

# The same face as the window icon, as Qt paints an icon into the tray's cell.
tray_matches_icon() {
    local g
    icon_png "$w" "$WORK/icon.png" 64x64 >/dev/null || return 1
    g=$(win_geom "$tray") || return 1
    set -- $g
    screenshot "$WORK/screen.png" || return 1
    _im "$WORK/screen.png" -crop "${3}x${4}+$1+$2" +repage "$WORK/tray.png" || return 1
    # The cell's own background shows at its top-left corner, outside the centred icon.
    env QT_QPA_PLATFORM=offscreen "$(tool paint_icon)" "$WORK/icon.png" "$3" "$4" \
        "$(pixel "$WORK/tray.png" 0 0 | cut -c1-7)" "$WORK/want.png" || return 1
    local ae
    ae=$(compare -metric AE "$WORK/tray.png" "$WORK/want.png" null: 2>&1)
    [ "$ae" = 0 ] && return 0
    echo "tray ${3}x$4 at $1,$2: $ae pixels differ from the icon painted into it" >&2
    return 1
}
# Retried: a minute may turn between the two pictures.
check_within "the tray shows the icon clock's face" 8 tray_matches_icon
check "the face has its time drawn" test "$(count_color "$WORK/icon.png" '#000000' 58x58+3+3)" -gt 20

# A click brings the main window back; the tray icon goes.
read -r tx ty tw th <<<"$(win_geom "$tray")"
click_at $((tx + tw / 2)) $((ty + th / 2))
check_within "a click restores the main window" 5 normal "$w"
check_within "and takes the icon out of the tray" 3 sh -c "! xwininfo -id $tray 2>/dev/null | grep -q IsViewable"
check_eq "restored title" "Varnolet Startup Clock" window_title "$w"

iconify "$w"
check_within "minimized again" 5 iconic "$w"
check_within "the tray icon is back" 3 tray_icon "$pid"
tray=$(tray_icon "$pid")
check_within "with the face" 8 tray_matches_icon

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
