#!/usr/bin/env bash
# A damaged pending pop-ups file is set aside (kept as .bad, with one line on stderr) and never
# trusted: the program starts as usual, shows no pop-up, and the next start says nothing more.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

dir=$(copy_program main)
mkdir -p "$CONFIG_DIR"
# The version tag cut off in the middle.
printf '\032Varnolet pend' >"$CONFIG_DIR/varnolet.pending"
cp "$CONFIG_DIR/varnolet.pending" "$WORK/damaged"

start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
check "one line on stderr" wait_log main "^varnolet: pending pop-ups file $CONFIG_DIR/varnolet.pending is unreadable .*kept as $CONFIG_DIR/varnolet.pending.bad\$" 3
check_eq "only that line" 1 sh -c "wc -l <'$(prog_err main)'"
check "the damaged bytes are kept" cmp "$WORK/damaged" "$CONFIG_DIR/varnolet.pending.bad"
check "the damaged file is gone" test ! -e "$CONFIG_DIR/varnolet.pending"
sleep 1
check_not "no pop-up" popup_window "$pid"
check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check_eq "the settings file as usual (default file)" 204 settings_size "$CONFIG_DIR"

start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the next start: iconic" 5 iconic "$w"
sleep 1
check "the next start: nothing set aside again" test ! -e "$CONFIG_DIR/varnolet.pending.bad.1"
check_eq "the next start: nothing more on stderr" 1 sh -c "wc -l <'$(prog_err main)'"
check "SIGTERM ends the program" stop_program main
finish
