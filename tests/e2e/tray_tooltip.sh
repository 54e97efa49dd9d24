#!/usr/bin/env bash
# The tray clock's tool tip, as the mouse resting on the tray clock shows it (read off the screen
# by OCR), is never a unit behind the count: the Big Event 40 s before the start, the tip says seconds
# at first and "1 Min" once the count has passed its minute, long before the clock's own minute
# turns; the tip on the screen is brought up to date while it shows.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
command -v trayer >/dev/null || xenv_skip "trayer is not installed (scripts/install-deps.sh)"
command -v tesseract >/dev/null || xenv_skip "tesseract is not installed (scripts/install-deps.sh)"
program_copy main
start_s=$(date -d "$SHELL_START_TIME" +%s)
"$(tool make_settings)" "$dir/varnolet.cfg" --caption "Launch" --big-event $((start_s - 40)) || exit 1
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 22 \
    >"$WORK/log/trayer.out" 2>&1 &
track_pid $!
check_within "the tray is up" 5 sh -c "xdotool search --onlyvisible --class trayer >/dev/null"
sleep 1 # its panel shows as it takes the tray selection
start_program main "${FAKE_ENV[@]}"
launched_ms=$(now_ms)
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
check_within "a tray icon" 5 tray_icon "$pid"
read -r tx ty tw th <<<"$(win_geom "$(tray_icon "$pid")")"

# tip_window: the program's tool tip on the screen
tip_window() {
    local t
    for t in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | _hex_ids); do
        xprop -id "$t" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && { echo "$t"; return 0; }
    done
    return 1
}
# tip_reads REGEX: the tool tip is up (the mouse rests on the tray clock) and its text, read off
# the screen, matches
tip_reads() {
    local want=$1 t g
    if ! t=$(tip_window); then
        # the mouse moved on and back, then left at rest long enough for the tip to come up
        if [ $(($(now_ms) - $(cat "$WORK/hovered" 2>/dev/null || echo 0))) -gt 2500 ]; then
            mouse_to $((tx + 2)) $((ty + 2)) && mouse_to $((tx + tw / 2)) $((ty + th / 2))
            now_ms >"$WORK/hovered"
        fi
        return 1
    fi
    g=$(win_geom "$t") || return 1
    set -- $g
    screenshot "$WORK/screen.png" && _im "$WORK/screen.png" -crop "${3}x$4+$1+$2" +repage -resize 300% "$WORK/tip.png" || return 1
    tesseract "$WORK/tip.png" - 2>/dev/null | tr '\n' ' ' >"$WORK/tip.txt"
    grep -qE "$want" "$WORK/tip.txt" && return 0
    echo "the tool tip reads: $(cat "$WORK/tip.txt")" >&2
    return 1
}
check_within "the tool tip counts in seconds at first" 10 tip_reads '[4-5][0-9] Secs since Launch'
# the count passes its minute 20 s from the start; the clock's minute turns at 60 s
wait_until_ms=$((launched_ms + 22000))
while [ "$(now_ms)" -lt "$wait_until_ms" ]; do sleep 0.2; done
check_within "past the count's minute, the tip says 1 Min" 5 tip_reads '1 Min since Launch'
elapsed=$((($(now_ms) - launched_ms) / 1000))
check "and that before the clock's own minute turned (${elapsed} s)" test "$elapsed" -lt 55
check "ends on TERM" stop_program main
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
