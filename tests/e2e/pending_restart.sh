#!/usr/bin/env bash
# A pop-up reminder that fired (bell and program once) and was left unacknowledged at SIGTERM
# comes back at the next start at once, with its lines, and rings and launches nothing; its
# acknowledgement removes the pending file.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
marks=$WORK/marker.out
# Due an hour ago: the first dispatch, 30 s after the start, fires it.
"$(tool make_settings)" "$dir/varnolet.cfg" --reminder $(($(date +%s) - 3600)) \
    --line "Call the dentist" --line "before noon" --popup --beep --launch "$(tool marker.sh) $marks"
check "settings file with the reminder" test -s "$dir/varnolet.cfg"
bell_watch_start

marker_count() { if [ -e "$marks" ]; then grep -c ' end$' "$marks"; else echo 0; fi; }
marker_count_is() {
    [ "$(marker_count)" -eq "$1" ] && return 0
    echo "$(marker_count) starts of the program, want $1" >&2
    return 1
}
# The pop-up's text: the upper half of its client area, clear of the button.
popup_text() { # popup_text W OUT.png
    local g
    g=$(win_geom "$1") || return 1
    set -- "$1" "$2" $g
    screenshot "$WORK/screen.png" && _im "$WORK/screen.png" -crop "${5}x$(($6 / 2))+$3+$4" +repage "$2"
}

start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
check "no pending file before anything fired" test ! -e "$dir/varnolet.pending"
check_within "the reminder pops up at the first dispatch" 40 popup_window "$pid"
p=$(popup_window "$pid")
check_within "its bell rang once" 3 bell_count_is 1
check_within "its program started once" 5 marker_count_is 1
check_within "the pending file holds it" 3 grep -aq "Call the dentist" "$dir/varnolet.pending"
check "with both lines" grep -aq "before noon" "$dir/varnolet.pending"
cp "$dir/varnolet.pending" "$WORK/pending.first"
sleep 0.3
popup_text "$p" "$WORK/text.first.png"
check "the pop-up shows text" test "$(count_color "$WORK/text.first.png" '#000000')" -gt 20

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "the pending file outlives the program" cmp "$WORK/pending.first" "$dir/varnolet.pending"
check_eq "the fired reminder is gone from the settings (default file)" 204 settings_size "$dir"

# The next start: the message is back at once, without a second bell or launch.
start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the pop-up is back at once" 5 popup_window "$pid"
p=$(popup_window "$pid")
check_within "main window iconic" 5 iconic "$w"
sleep 2 # time enough for a bell or a launch to show
check "no second bell" bell_count_is 1
check "no second launch" marker_count_is 1
popup_text "$p" "$WORK/text.second.png"
check_eq "the same lines as before (differing pixels)" 0 \
    sh -c "compare -metric AE '$WORK/text.first.png' '$WORK/text.second.png' null: 2>&1"
check "the pending file still holds it" cmp "$WORK/pending.first" "$dir/varnolet.pending"

keys "$p" Return
check_within "acknowledged: the pop-up hides" 3 sh -c "! xdotool search --onlyvisible --pid $pid --name '^Reminder\$' >/dev/null 2>&1"
check_within "acknowledged: the pending file is removed" 3 test ! -e "$dir/varnolet.pending"
check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "nothing set aside" sh -c "! ls '$dir' | grep -q '\\.bad'"
check "nothing on stderr" test ! -s "$(prog_err main)"

# And a start after that brings nothing back.
start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic" 5 iconic "$w"
sleep 1
check_not "no pop-up" popup_window "$pid"
check "SIGTERM ends the program" stop_program main
check "still no bell or launch" sh -c "[ \$(grep -c '^BELL ' '$BELL_LOG') -eq 1 ] && [ \$(grep -c ' end\$' '$marks') -eq 1 ]"
finish
