#!/usr/bin/env bash
# The main view of the real program: restored, it is titled "<caption> Clock" and counts down
# to a Big Event a few seconds ahead ("Only" / N Secs / "Till ..."), then from the second after
# the Big Event up from it ("It's Been" / 1 Sec / "Since ..."), one count each second.
# The count text is read from the test hook's COUNT lines, the label lines from screenshots.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

# The count texts in the order shown, each once (a paint before the first tick shows none).
counts() { sed -n 's/^COUNT \(..*\)/\1/p' "$hook" 2>/dev/null | uniq | paste -sd '|'; }
counts_match() { counts | grep -Eq -- "$1"; }
counts_include() { counts | grep -qF -- "$1"; }
title_is() { [ "$(window_title "$1")" = "$2" ]; }

# A first run at 09:05:05 writes the default settings: the Big Event is the moment it started.
dir=$(copy_program main)
start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-01-05 09:05:05"
w=$(wait_window "$(prog_pid main)" 5 managed)
check "first run ends on TERM" stop_program main
check "first run wrote the settings" test -s "$CONFIG_DIR/varnolet.cfg"

# The second run starts five seconds before the Big Event.
start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-01-05 09:05:00" VARNOLET_TEST_LOG="$hook"
w=$(wait_window "$(prog_pid main)" 5 managed)
check_within "comes up iconic" 5 iconic "$w"
restore "$w"
check_within "restored: Normal" 5 normal "$w"
check_within "title back to the caption" 3 title_is "$w" "Varnolet Startup Clock"
# Tall enough that the label lines lie above and below the picture, on the plain background.
xdotool windowsize "$w" 800 900
check_within "resized" 3 sh -c "xwininfo -id $w | grep -q 'Height: 900'"
check_within "the test hook logs the count line's text (COUNT lines)" 3 grep -q '^COUNT ..' "$hook"
check_within "counting down" 3 counts_include " Secs"
sleep 0.3
screenshot "$WORK/till.png"
check_not "the till screenshot was taken before the switch" counts_include "0 Secs|1 Sec"
check_within "the very second of the Big Event still counts till it" 8 counts_include "2 Secs|1 Sec|0 Secs|1 Sec|2 Secs"
sleep 0.3
screenshot "$WORK/since.png"
echo "counts shown: $(counts)"
check "every second once, none skipped, through the Big Event" \
    counts_match '^(5 Secs\|)?4 Secs\|3 Secs\|2 Secs\|1 Sec\|0 Secs\|1 Sec\|2 Secs(\||$)'

# The label lines: ink (black, the display text colour) in a band above and below the picture,
# centred on the window; "It's Been" is wider than "Only", "Since ..." than "Till ...".
read -r cx cy cw ch < <(win_geom "$w")
# ink_box SHOT Y0 Y1: "W X" of the black ink's bounding box in rows Y0..Y1 of the client area
ink_box() {
    "$CONVERT" "$1" -crop "${cw}x$(($3 - $2))+$cx+$(($cy + $2))" +repage -fill white +opaque '#000000' \
        -format '%@' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x[0-9]*+\([0-9]*\)+.*/\1 \2/p'
}
band_top=(60 $((ch / 2 - 170)))
band_bottom=($((ch / 2 + 170)) $((ch - 1)))
read -r tw tx < <(ink_box "$WORK/till.png" "${band_top[@]}")
read -r sw sx < <(ink_box "$WORK/since.png" "${band_top[@]}")
read -r tbw tbx < <(ink_box "$WORK/till.png" "${band_bottom[@]}")
read -r sbw sbx < <(ink_box "$WORK/since.png" "${band_bottom[@]}")
echo "top line ink: till ${tw:-?} wide at ${tx:-?}, since ${sw:-?} at ${sx:-?}; bottom: till ${tbw:-?} at ${tbx:-?}, since ${sbw:-?} at ${sbx:-?}; client ${cw}x$ch"
centred() { [ -n "$1" ] && [ -n "$2" ] && [ $(( ($2 + $1 / 2) - cw / 2 )) -ge -8 ] && [ $(( ($2 + $1 / 2) - cw / 2 )) -le 8 ]; }
check "top line inked, till" test "${tw:-0}" -gt 10
check "top line wider since (It's Been) than till (Only)" test "${sw:-0}" -gt "$((${tw:-0} + 20))"
check "bottom line wider since (Since ...) than till (Till ...)" test "${sbw:-0}" -gt "${tbw:-0}"
check "top line centred, till" centred "$tw" "$tx"
check "top line centred, since" centred "$sw" "$sx"
check "bottom line centred, till" centred "$tbw" "$tbx"
check "bottom line centred, since" centred "$sbw" "$sbx"

check "ends on TERM" stop_program main
finish
