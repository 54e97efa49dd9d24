#!/usr/bin/env bash
# Two pop-up reminders fire together; the first shows (its bell rings), the second waits behind
# it, and the program is stopped before the user acknowledges. The next start shows the first
# again without its bell, and the acknowledgement of it brings the second with its own actions:
# its bell and its program, once. Nothing of either rings or starts a second time.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
marks=$WORK/marker.out
past=$(($(date +%s) - 3600))
# The dispatch goes from the last reminder to the first: "Shown" shows, "Waiting" waits.
"$(tool make_settings)" "$dir/varnolet.cfg" \
    --reminder "$past" --line "Waiting" --line "behind" --popup --beep --launch "$(tool marker.sh) $marks waiting" \
    --reminder "$past" --line "Shown" --popup --beep ||
    exit 1
bell_watch_start

marker_count() { if [ -e "$marks" ]; then grep -c ' end$' "$marks"; else echo 0; fi; }
marker_count_is() {
    [ "$(marker_count)" -eq "$1" ] && return 0
    echo "$(marker_count) starts of the program, want $1" >&2
    return 1
}

start_program main VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
check_within "the first pop-up shows at the first dispatch" 40 shown_is "Shown"
check_within "its bell rang" 3 bell_count_is 1
sleep 0.5
check "the waiting one did nothing yet" marker_count_is 0
check "the pending file holds both" sh -c "grep -aq Shown '$dir/varnolet.pending' && grep -aq behind '$dir/varnolet.pending'"
check "SIGTERM before any acknowledgement" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check_eq "both left the settings file" "reminders 0" "$(tool make_settings)" --dump "$dir/varnolet.cfg"

: >"$hook"
start_program main VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the first is back at once" 5 shown_is "Shown"
sleep 1
check "without a second bell" bell_count_is 1
check "and nothing started" marker_count_is 0
p=$(popup_window "$pid")
check "Enter on the pop-up" keys "$p" Return
check_within "the second shows" 3 shown_is "Shown|Waiting"
check_within "with its bell" 3 bell_count_is 2
check_within "and its program" 5 marker_count_is 1
keys "$p" Return
check_within "acknowledged: the pending file is removed" 3 test ! -e "$dir/varnolet.pending"
check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "nothing on stderr" test ! -s "$(prog_err main)"

# A start after that brings nothing back and rings nothing.
start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic" 5 iconic "$w"
sleep 1
check_not "no pop-up" popup_window "$pid"
check "SIGTERM ends the program" stop_program main
check "still two bells and one program" sh -c "[ \$(grep -c '^BELL ' '$BELL_LOG') -eq 2 ] && [ \$(grep -c ' end\$' '$marks') -eq 1 ]"
finish
