#!/usr/bin/env bash
# The README's pictures, taken of the real program on the virtual X server and driven by the
# keyboard as a user would: the icon clock, the desktop clock, the tray clock at a panel's size,
# the main window's count at the window's own size, each dialog and a reminder's pop-up at the
# time its message names. Writes PNGs into $VARNOLET_SCREENSHOTS_DIR (<build>/screenshots/ on
# every test run; scripts/screenshots.sh copies them into docs/screenshots/).
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
out=${VARNOLET_SCREENSHOTS_DIR:-}
[ -n "$out" ] || xenv_skip "VARNOLET_SCREENSHOTS_DIR is not set"
mkdir -p "$out"
faketime_env
FAKE_ENV+=(FAKETIME="@2026-01-05 09:05:00")

# shot_window W OUT: the window with the window manager's frame, cut from a screenshot.
shot_window() {
    local x y w h l r t b
    read -r x y w h <<<"$(win_geom "$1")" || return 1
    read -r l r t b <<<"$(frame_extents "$1")"
    l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
    screenshot "$WORK/screen.png" || return 1
    _im "$WORK/screen.png" -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "png:$2"
}
# new_window PID KNOWN...: a viewable window of the program that is none of KNOWN
new_window() {
    local pid=$1 w
    shift
    for w in $(pid_windows "$pid"); do
        viewable "$w" 2>/dev/null || continue
        [[ " $* " == *" $w "* ]] && continue
        echo "$w"
        return 0
    done
    return 1
}
# dialog_shot MAINWIN NAME KEYS...: open a dialog by keyboard, take it, close it with Escape
dialog_shot() {
    local main=$1 name=$2 d
    shift 2
    keys "$main" "$@" || return 1
    poll 5 new_window "$pid" "$main" || { echo "no dialog after $*" >&2; return 1; }
    d=$(new_window "$pid" "$main")
    sleep 0.5 # let it paint
    shot_window "$d" "$out/$name.png" || return 1
    xdotool key Escape
    poll 5 gone "$d" || poll 1 sh -c "! xwininfo -id $d | grep -q IsViewable"
}

# 1. The icon clock and the count: the Big Event lies in the past, the reminder far ahead.
dir=$(copy_program main)
"$(tool make_demo_settings)" "$dir/varnolet.cfg" "2023-06-17 15:30" "2030-01-01 00:00"
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "comes up iconic" 5 iconic "$w"
sleep 1
check "icon clock" icon_png "$w" "$out/icon-clock.png" 64x64
restore_main
sleep 1.5
check "the count, at the window's own size" shot_window "$w" "$out/count.png"
check "Events > Target Date" dialog_shot "$w" big-event-dialog alt+e t
check "Events > Schedule (New)" dialog_shot "$w" schedule-dialog alt+e s
check "Events > Browse" dialog_shot "$w" browse-dialog alt+e b
check "Help > About" dialog_shot "$w" about-box alt+h a
check "ends on TERM" stop_program main

# 2. The desktop clock.
rm -f "$dir/varnolet.cfg"
"$(tool make_demo_settings)" "$dir/varnolet.cfg" --desktop "2023-06-17 15:30" "2030-01-01 00:00"
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
poll 10 new_window "$pid"
desk=$(new_window "$pid")
sleep 1
desk_shot() {
    local x y w h
    read -r x y w h <<<"$(win_geom "$desk")" || return 1
    screenshot "$WORK/screen.png" || return 1
    # a margin of the (black) root around it
    _im "$WORK/screen.png" -crop "$((w + 16))x$((h + 16))+$((x > 8 ? x - 8 : 0))+$((y > 8 ? y - 8 : 0))" +repage \
        "png:$out/desktop-clock.png"
}
check "desktop clock" desk_shot
check "ends on TERM" stop_program main

# 3. A reminder's pop-up: "dinner at eight", due at eight in the minute the program starts.
rm -f "$dir/varnolet.cfg"
"$(tool make_demo_settings)" "$dir/varnolet.cfg" "2023-06-17 15:30" "2026-06-17 20:00"
faketime_env
FAKE_ENV+=(FAKETIME="@2026-06-17 20:00:00")
start_program main "${FAKE_ENV[@]}"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
popup_up() { new_window "$pid" "$w" >/dev/null; }
check_within "the pop-up comes" 40 popup_up
p=$(new_window "$pid" "$w")
sleep 0.5
check "pop-up" shot_window "$p" "$out/popup.png"
check "ends on TERM" stop_program main

# 4. The tray clock, in a panel of the usual height (32 pixels) at the top of the screen.
if command -v trayer >/dev/null; then
    rm -f "$dir/varnolet.cfg"
    "$(tool make_demo_settings)" "$dir/varnolet.cfg" "2023-06-17 15:30" "2030-01-01 00:00"
    faketime_env
    FAKE_ENV+=(FAKETIME="@2026-01-05 09:05:00")
    trayer --edge top --align right --widthtype pixel --width 96 --heighttype pixel --height 32 \
        >"$WORK/log/trayer.out" 2>&1 &
    track_pid $!
    panel() { xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1 | grep .; }
    check_within "the tray is up" 5 panel
    sleep 1 # the program looks for a tray once, at its start
    start_program main "${FAKE_ENV[@]}"
    pid=$(prog_pid main)
    w=$(wait_window "$pid" 10 managed)
    check_within "iconic, in the tray" 5 iconic "$w"
    tray_icon() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 | grep .; }
    check_within "a tray icon" 5 tray_icon
    sleep 1
    tray_shot() {
        local x y pw ph
        read -r x y pw ph <<<"$(win_geom "$(printf '0x%x' "$(panel)")")" || return 1
        screenshot "$WORK/screen.png" || return 1
        _im "$WORK/screen.png" -crop "${pw}x${ph}+$x+$y" +repage "png:$out/tray-clock.png"
    }
    check "tray clock, at the panel's size" tray_shot
    check_eq "the picture is the panel's height" 32 identify -format %h "$out/tray-clock.png"
    check "ends on TERM" stop_program main
fi
finish
