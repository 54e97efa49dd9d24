#!/usr/bin/env bash
# The clock under a small XEmbed tray (trayer, 22 px high, as panels are): the window's icon
# carries the face at every size taskbars use, each drawn at its size; the tray shows its own
# face drawn for its slot, the digits as tall as the slot allows, for the whole run; a click
# toggles the main window; the tray menu restores, and its DeskTop Clock switches between the
# icon clock and the desktop clock.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
command -v trayer >/dev/null || xenv_skip "trayer is not installed (scripts/install-deps.sh)"
faketime_env

# ink_rows FILE COLOR: the runs of rows that hold a pixel of the colour, as "top-bottom ...".
ink_rows() {
    _im "$1" txt:- | awk -v c="$2" -F'[,: ]+' 'NR > 1 && index($0, c) { rows[$2] = 1 }
        END { top = -1; for (y = 0; y <= 4096; y++) { if (y in rows) { if (top < 0) top = y; last = y }
              else if (top >= 0) { printf "%d-%d ", top, last; top = -1 } } print "" }'
}

dir=$(copy_program main)
golden_settings defaults.cfg "$dir/varnolet.cfg" # not a first start: no word on how to see the clock
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 22 \
    >"$WORK/log/trayer.out" 2>&1 &
track_pid $!
check_within "the tray is up" 5 sh -c "xdotool search --class trayer >/dev/null"
sleep 1 # its panel shows as it takes the tray selection
start_main VARNOLET_TEST_LOG="$WORK/log/main.hook"
check_within "a tray icon" 5 tray_icon "$pid"
tray=$(tray_icon "$pid")

# The window icon: every size, each the face the program draws at that size.
icon_sizes() { icon_png "$w" "$WORK/any.png" | sort -n | tr '\n' ' '; }
check_eq "the window icon has every size" "16x16 22x22 24x24 32x32 48x48 64x64 " icon_sizes
icons_match() {
    local s ae
    for s in 16 22 24 32 48 64; do
        icon_png "$w" "$WORK/icon-$s.png" "${s}x$s" >/dev/null || return 1
        env "${FAKE_ENV[@]}" QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$dir/varnolet.cfg" icon-size "$s" \
            "$WORK/want-$s.png" 2>/dev/null || return 1
        ae=$(compare -metric AE "$WORK/icon-$s.png" "$WORK/want-$s.png" null: 2>&1)
        [ "$ae" = 0 ] || { echo "icon ${s}x$s: $ae pixels differ" >&2; return 1; }
    done
}
check_within "each size is the face drawn at that size" 8 icons_match
# Drawn, not scaled: the 16 px face's time is whole (ink on both sides of the middle), and the
# 64 px one scaled down is not it.
check "the 16 px face has its time drawn" test "$(count_color "$WORK/icon-16.png" '#000000' 10x10+3+3)" -gt 5
_im "$WORK/icon-64.png" -resize 16x16 "$WORK/scaled-16.png"
check_not "the 16 px face is no scaled copy" test "$(compare -metric AE "$WORK/icon-16.png" "$WORK/scaled-16.png" null: 2>&1)" = 0

# The tray's face, pixel for pixel as the program draws it for the slot the tray gave.
tray_matches() {
    local g ae
    g=$(win_geom "$tray") || return 1
    set -- $g
    screenshot "$WORK/screen.png" || return 1
    _im "$WORK/screen.png" -crop "${3}x${4}+$1+$2" +repage "$WORK/tray.png" || return 1
    env "${FAKE_ENV[@]}" QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$dir/varnolet.cfg" tray "$3" "$4" \
        "$WORK/face.png" 2>/dev/null || return 1
    env QT_QPA_PLATFORM=offscreen "$(tool paint_icon)" "$WORK/face.png" "$3" "$4" \
        "$(pixel "$WORK/tray.png" 0 0 | cut -c1-7)" "$WORK/want.png" 2>/dev/null || return 1
    ae=$(compare -metric AE "$WORK/tray.png" "$WORK/want.png" null: 2>&1)
    [ "$ae" = 0 ] && return 0
    echo "tray ${3}x$4 at $1,$2: $ae pixels differ from its face" >&2
    return 1
}
check_within "the tray shows the tray face for its slot" 8 tray_matches
read -r _ _ tw th <<<"$(win_geom "$tray")"
check "the tray's slot is the panel's height (${tw}x$th)" test "$tw" -ge 20 -a "$th" -ge 20
# Legible at 22 px: the hours over the minutes, each line of digits at least 8 px tall.
rows=$(ink_rows "$WORK/tray.png" '#000000')
echo "tray clock at ${tw}x$th: digit rows $rows" >&2
glyphs_tall() {
    local n=0 run
    for run in $rows; do
        [ $((${run#*-} - ${run%-*} + 1)) -ge 8 ] || return 1
        n=$((n + 1))
    done
    [ "$n" = 2 ]
}
check "two lines of digits, each at least 8 px tall" glyphs_tall

# A click brings the main window back; the tray clock stays; another click minimizes it again.
click_at $((tw / 2 + $(win_geom "$tray" | cut -d' ' -f1))) $(($(win_geom "$tray" | cut -d' ' -f2) + th / 2))
check_within "a click restores the main window" 5 normal "$w"
check_eq "restored title" "Varnolet Startup Clock" window_title "$w"
check "the tray clock stays while restored" tray_icon "$pid"
read -r tx ty _ _ <<<"$(win_geom "$tray")"
sleep 0.6 # two clicks close together are a double click, which only brings the window back
click_at $((tx + tw / 2)) $((ty + th / 2))
check_within "another click minimizes it" 5 iconic "$w"

# The menu: DeskTop Clock shows the desktop clock in place of the icon clock, and back.
tray_menu_key() {
    sleep 0.6
    click_at $((tx + tw / 2)) $((ty + th / 2)) 3 && sleep 0.5 && xdotool key "$1"
}
tray_menu_key d
check_within "DeskTop Clock: the desktop clock shows" 5 sh -c \
    "grep -q '^WINID deskClock ' '$WORK/log/main.hook' && xwininfo -id \$(sed -n 's/^WINID deskClock //p' '$WORK/log/main.hook' | head -n 1) | grep -q IsViewable"
check_within "and the main window is off the screen" 3 sh -c "! xwininfo -id $w | grep -q IsViewable"
tray_menu_key d
check_within "DeskTop Clock again: the icon clock" 5 iconic "$w"
desk=$(sed -n 's/^WINID deskClock //p' "$WORK/log/main.hook" | head -n 1)
check_within "the desktop clock gone" 3 sh -c "! xwininfo -id $desk | grep -q IsViewable"
# Browse follows Events > Browse: without reminders it is disabled and the keyboard passes over
# it, so that up from Exit is Schedule (New), whose dialog comes up over the restored window.
sleep 0.6
click_at $((tx + tw / 2)) $((ty + th / 2)) 3 && sleep 0.5 && xdotool key --delay 100 Up Up Return
check_within "no reminders: up from Exit passes over Browse to Schedule (New)" 5 dialog '^Scheduled Reminder$'
keys "$(dialog '^Scheduled Reminder$')" Escape
check_within "Escape: the dialog goes" 5 no_dialog '^Scheduled Reminder$'
check_within "and the window back to its clock" 5 iconic "$w"
tray_menu_key r
check_within "Restore: the main window" 5 normal "$w"

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
