#!/usr/bin/env bash
# scripts/virtual-display.sh, what scripts/start.sh runs on a machine without a display: the
# program on a virtual X server, a picture of its screen under $XDG_RUNTIME_DIR (or beside the
# program without one), never in the folder it was started from; the first line says where;
# Ctrl+C (SIGINT to the whole process group, as a terminal sends it) ends it with status 130,
# SIGTERM with 143, and the program with it. The virtual screen has a system tray: a first start
# shows the clock in the tray and the count in the main window, with no word on how to see the
# clock.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
script=$E2E_SRC/../../scripts/virtual-display.sh
[ -f "$script" ] || xenv_skip "no scripts/virtual-display.sh beside the tests"

dir=$(copy_program vd)
exe=$(prog_exe vd)
mkdir -p "$WORK/cwd" "$WORK/runtime" && chmod 700 "$WORK/runtime"
set -m # its own process group, with SIGINT not ignored, as a terminal's foreground job

# run_vd OUT [VAR=VAL...]: starts the script without a display, its pid in vd_pid
run_vd() {
    local out=$1
    shift
    (cd "$WORK/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$@" bash "$script" "$exe") >"$out" 2>&1 &
    vd_pid=$!
}
program_alive() { pgrep -f "^$exe" >/dev/null; }

# With XDG_RUNTIME_DIR: the picture goes there; Ctrl+C gives 130. The clock's first start here.
first_start
shot=$WORK/runtime/varnolet-screen.png
run_vd "$WORK/vd1.out" XDG_RUNTIME_DIR="$WORK/runtime"
check_within "the picture is saved under XDG_RUNTIME_DIR" 15 test -s "$shot"
check "the first line says where" grep -q " in $shot " <<<"$(head -n 1 "$WORK/vd1.out")"
check_eq "it is a picture of the whole screen" "1280x1024" identify -format %wx%h "$shot"
check "the program runs" program_alive
# What the picture shows, asked of the virtual screen the first line names.
vd_display=$(sed -n '1s/.*virtual X server (\(:[0-9]*\)).*/\1/p' "$WORK/vd1.out")
check "the first line names the virtual screen" test -n "$vd_display"
vd_pid_prog=$(pgrep -f "^$exe" | head -n 1)
on_vd() { DISPLAY=$vd_display "$@"; }
# The program's window inside trayer's (every Qt window carries XEmbed's property).
vd_tray_icon() {
    local tray w
    tray=$(on_vd xdotool search --onlyvisible --class trayer 2>/dev/null | head -n 1) || return 1
    [ -n "$tray" ] || return 1
    for w in $(on_vd xdotool search --onlyvisible --pid "$vd_pid_prog" 2>/dev/null | _hex_ids); do
        on_vd xwininfo -tree -id "$tray" 2>/dev/null | grep -q "^ *$w " && { echo "$w"; return 0; }
    done
    return 1
}
check_within "a tray on the virtual screen" 10 on_vd xdotool search --onlyvisible --class trayer
check_within "the clock is in the tray" 10 vd_tray_icon
main_shown() { on_vd xdotool search --all --onlyvisible --pid "$vd_pid_prog" --name '^Varnolet Startup Clock$' >/dev/null; }
check_within "the main window shows the count" 10 main_shown
sleep 1 # a first start's message, were there one, comes up at once
check "no word on how to see the clock: the tray shows it" sh -c \
    "! DISPLAY=$vd_display xdotool search --all --onlyvisible --pid $vd_pid_prog --name '^Varnolet\$' >/dev/null"
tray_in_picture() {
    local g
    sleep 5 # the next picture, taken with the tray clock in place
    g=$(on_vd win_geom "$(vd_tray_icon)") || return 1
    set -- $g
    # the face's digits in black on its light ground, where the screen around is black
    ink=$(count_color "$shot" '#000000' "${3}x$4+$1+$2")
    [ "$ink" -gt 20 ] && [ "$ink" -lt $(($3 * $4 - 20)) ] && return 0
    echo "the tray's ${3}x$4 at $1,$2 in the picture: $ink black pixels" >&2
    return 1
}
check "the picture shows the tray clock" tray_in_picture
kill -INT -- "-$vd_pid"
wait "$vd_pid"
check_eq "Ctrl+C: status 130" 130 echo "$?"
check "Ctrl+C: the program is stopped too" poll 10 sh -c "! pgrep -f '^$exe' >/dev/null"
check_eq "nothing written where it was started" "" ls -A "$WORK/cwd"

# Without XDG_RUNTIME_DIR: beside the program; SIGTERM gives 143.
run_vd "$WORK/vd2.out" -u XDG_RUNTIME_DIR
check_within "without XDG_RUNTIME_DIR the picture lies beside the program" 15 test -s "$dir/varnolet-screen.png"
check "the first line says so" grep -q " in $dir/varnolet-screen.png " <<<"$(head -n 1 "$WORK/vd2.out")"
kill -TERM "$vd_pid"
wait "$vd_pid"
check_eq "SIGTERM: status 143" 143 echo "$?"
check "SIGTERM: the program is stopped too" poll 10 sh -c "! pgrep -f '^$exe' >/dev/null"
check_eq "--where names the place without starting anything" "$WORK/runtime/x-screen.png" \
    env XDG_RUNTIME_DIR="$WORK/runtime" bash "$script" --where "$WORK/nowhere/x"
finish
