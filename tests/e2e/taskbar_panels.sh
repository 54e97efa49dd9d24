#!/usr/bin/env bash
# taskbar_panels.sh icewm|tint2: the clock in a real taskbar, as its users see it.
# - The icon clock, at 1:05, 9:59, 10:58 and 12:00 (the program's clock fixed by faketime): its
#   task button is cropped from a screenshot of the panel and read by OCR (tesseract), and so is
#   each face of the window icon read straight from _NET_WM_ICON, 16 to 64 px.
# - The desktop clock gets no task button: the panel is, pixel for pixel, what it was before the
#   program started, and the clock's window says so (_NET_WM_STATE_SKIP_TASKBAR, _SKIP_PAGER) while
#   it stays above.
# icewm runs as the window manager with its own taskbar; tint2 runs on openbox with Debian's own
# configuration, its clock, tray and launcher left out so that the panel changes with nothing else.
panel=${1:-}
case $panel in
icewm) export XSERVER_WM=none ;; # icewm is the window manager
tint2) ;;
*) echo "usage: taskbar_panels.sh icewm|tint2" >&2; exit 2 ;;
esac
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
for need in "$panel" tesseract import; do
    command -v "$need" >/dev/null || xenv_skip "$need is not installed (scripts/install-deps.sh)"
done
faketime_env

# The face's colours: a background that nothing else on these panels has, so that the face is
# found by it; black digits and rings.
back=FFFFC0

start_panel() {
    if [ "$panel" = icewm ]; then
        mkdir -p "$WORK/icewm"
        # The taskbar's task buttons alone: no clock, tray or meters that change by themselves.
        printf '%s\n' TaskBarShowClock=0 TaskBarEnableSystemTray=0 TaskBarShowTray=0 \
            TaskBarShowWorkspaces=0 TaskBarShowCPUStatus=0 TaskBarShowMEMStatus=0 \
            TaskBarShowNetStatus=0 TaskBarShowAPMStatus=0 TaskBarShowMailboxStatus=0 \
            TaskBarShowWindowListMenu=0 TaskBarShowShowDesktopButton=0 TaskBarDoubleHeight=0 \
            ShowPopupsAbovePointer=0 >"$WORK/icewm/preferences"
        ICEWM_PRIVCFG=$WORK/icewm icewm >"$WORK/log/icewm.log" 2>&1 &
    else
        sed -e 's/^panel_items = .*/panel_items = T/' /etc/xdg/tint2/tint2rc >"$WORK/tint2rc"
        tint2 -c "$WORK/tint2rc" >"$WORK/log/tint2.log" 2>&1 &
    fi
    track_pid $!
}
# The panel's window: icewm's taskbar (a child of its frame), or tint2's panel.
panel_window() {
    local class='("tint2" "Tint2")'
    [ "$panel" = icewm ] && class='("icewm" "TaskBar")'
    xwininfo -root -tree 2>/dev/null | grep -F "$class" | head -n 1 | awk '{print $1}' | grep .
}
panel_area() {
    local g
    g=$(win_geom "$(panel_window)") || return 1
    set -- $g
    echo "${3}x$4+$1+$2"
}
panel_shot() { import -window root "$WORK/screen.png" && _im "$WORK/screen.png" -crop "$(panel_area)" +repage "$1"; }
# reads_time FILE WANT [CROP]: three readings of the twelve, at least, are the time ("1058")
reads_time() {
    local readings n
    readings=$("$PYTHON" "$(tool read_time.py)" "$1" "$back" ${3:+--crop "$3"}) || { echo "$readings" >&2; return 1; }
    n=$(tail -n +2 <<<"$readings" | grep -cx "$2")
    [ "$n" -ge 3 ] && return 0
    echo "$(basename "$1"): $n of 12 readings are $2: $(tr '\n' ' ' <<<"$readings")" >&2
    return 1
}
button_reads() { # button_reads WANT: the task button, as the screen shows it
    import -window root "$WORK/screen.png" && reads_time "$WORK/screen.png" "$1" "$(panel_area)"
}

start_panel
check_within "the $panel panel is up" 10 panel_window
# It manages windows before anything is started (icewm: a probe window gets its frame).
[ "$panel" = icewm ] && check "icewm manages windows" _xs_wm_manages
sleep 1 # the panel draws itself once it has its place
panel_shot "$WORK/panel-empty.png"

dir=$(copy_program main)
"$(tool make_settings)" "$dir/varnolet.cfg" --no-date --icon-colors 000000 "$back" 000000
for t in 01:05 09:59 10:58 12:00; do
    want=$((10#${t%:*}))${t#*:}
    start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-01-05 $t:00"
    w=$(wait_window "$(prog_pid main)" 10 managed)
    check_within "$t: the main window is iconic" 5 iconic "$w"
    check_within "$t: its task button reads $want" 10 button_reads "$want"
    cp "$WORK/screen.png" "$WORK/log/screen-$want.png"
    faces_read() {
        local s ok=0
        for s in 16 22 24 32 48 64; do
            icon_png "$w" "$WORK/icon-$s.png" "${s}x$s" >/dev/null || return 1
            reads_time "$WORK/icon-$s.png" "$want" || ok=1
        done
        return $ok
    }
    # The icon is the same for both panels: read once.
    [ "$panel" = icewm ] && check "$t: every face of the window icon reads $want" faces_read
    check "$t: SIGTERM ends the program" stop_program main
done

# The desktop clock: no task button, above the others.
"$(tool make_settings)" "$dir/varnolet.cfg" --desktop --no-date --icon-colors 000000 "$back" 000000
start_program main "${FAKE_ENV[@]}" VARNOLET_TEST_LOG="$hook"
desk_window() { sed -n 's/^WINID deskClock //p' "$hook" 2>/dev/null | head -n 1 | grep .; }
check_within "the desktop clock shows" 10 sh -c "xwininfo -id \$(sed -n 's/^WINID deskClock //p' '$hook' | head -n 1) | grep -q IsViewable"
desk=$(desk_window)
for state in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER _NET_WM_STATE_ABOVE; do
    check "the desktop clock has $state" has_net_state "$desk" "$state"
done
panel_unchanged() {
    local ae
    panel_shot "$WORK/panel-now.png" || return 1
    ae=$(compare -metric AE "$WORK/panel-empty.png" "$WORK/panel-now.png" null: 2>&1)
    [ "$ae" = 0 ] && return 0
    echo "the panel differs from the empty one in $ae pixels" >&2
    return 1
}
sleep 1 # a task button, were there one, is drawn by now
check "the $panel panel shows no task button for it" panel_unchanged
check "SIGTERM ends the program" stop_program main
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
