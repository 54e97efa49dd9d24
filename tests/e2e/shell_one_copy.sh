#!/usr/bin/env bash
# One running copy per settings file. A second start for the same file hands over: it exits 0
# within a second and the running copy comes up (its main window restored, or its desktop clock
# raised when that is what shows); a past-due reminder
# fires once, not once per start. A copy on another settings file runs beside it. After a
# SIGKILL the socket it leaves behind does not block: the next start runs at once. --check says
# whether a copy runs.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
exe=$(prog_exe main)
marks=$WORK/marker.out
"$(tool make_settings)" "$dir/varnolet.cfg" \
    --reminder $(($(date +%s) - 60)) --launch "$(tool marker.sh) $marks fired" || exit 1
# Later starts of the same program file, as a menu launcher would make them.
same_program() { PROG_EXE[$1]=$exe; PROG_DIR[$1]=$dir; mkdir -p "$WORK/cwd-$1"; }
check_line() { (cd "$WORK" && "$exe" --check 2>/dev/null) | grep -x 'running copy: .*'; }

check_eq "--check before any start" "running copy: none for this settings file" check_line
start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 5 managed)
check_within "the first copy comes up iconic" 5 iconic "$w"
check_eq "--check names the running copy" "running copy: yes, process $pid (a start brings it up)" check_line

same_program second
start_program second
check "the second start ends within a second" wait_exit second 1
check_eq "the second start's exit status" 0 echo "${PROG_RC[second]:-}"
check "the second start says nothing" test ! -s "$(prog_err second)"
check_within "the running copy's main window comes up" 5 normal "$w"
check "the first copy still runs" prog_running main

# Another folder with its own portable settings file: its own copy.
other=$(copy_program other)
"$(tool make_settings)" "$other/varnolet.cfg" --caption "Elsewhere" || exit 1
start_program other
check "a copy on another settings file runs too" wait_window "$(prog_pid other)" 5 managed
check "both run" prog_running main
check "TERM ends the other copy" stop_program other

# A copy that shows the desktop clock keeps showing it: the clock is raised, the main window
# stays hidden. Meanwhile the first copy's first dispatch comes due.
desk=$(copy_program desk)
"$(tool make_settings)" "$desk/varnolet.cfg" --desktop || exit 1
start_program desk
dpid=$(prog_pid desk)
d=$(wait_window "$dpid" 5 viewable)
check "the desktop clock shows" viewable "$d"
PROG_EXE[desk2]=$(prog_exe desk)
mkdir -p "$WORK/cwd-desk2"
start_program desk2
check "a second start beside the desktop clock hands over" wait_exit desk2 2
check_eq "exit status 0" 0 echo "${PROG_RC[desk2]:-}"
sleep 0.5
check "the desktop clock still shows" viewable "$d"
check_eq "and nothing else of that copy" "$d" sh -c "xdotool search --onlyvisible --pid $dpid | while read -r i; do printf '0x%x\n' \$i; done"
check "TERM ends the desktop clock's copy" stop_program desk

fired() { [ "$(wc -l <"$marks" 2>/dev/null)" -ge 1 ]; }
check_within "the due reminder fired" 40 fired
sleep 2
check_eq "and only once" 1 sh -c "wc -l <'$marks'"

# A copy killed outright leaves its socket behind; the lock went with the process.
kill -KILL "$pid"
wait_exit main 5
check "a socket is left behind" sh -c "ls '$XDG_RUNTIME_DIR'/varnolet-*.socket"
same_program third
start_program third
w3=$(wait_window "$(prog_pid third)" 5 managed)
check_within "a new start after SIGKILL comes up at once" 5 iconic "$w3"
check_eq "--check names the new copy" "running copy: yes, process $(prog_pid third) (a start brings it up)" check_line
same_program fourth
start_program fourth
check "and hands over in turn" wait_exit fourth 2
check_eq "exit status 0" 0 echo "${PROG_RC[fourth]:-}"
check "TERM ends the new copy" stop_program third
check_eq "its exit status" 0 echo "${PROG_RC[third]:-}"
check_eq "its socket is gone" 0 sh -c "ls '$XDG_RUNTIME_DIR'/varnolet-*.socket 2>/dev/null | wc -l"
finish
