#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP are orderly shutdowns: each leaves the default settings file and
# the profile keys, and the program ends with status 0.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

for sig in TERM INT HUP; do
    rm -f "$XDG_CONFIG_HOME/varnolet.ini" "$CONFIG_DIR/varnolet.cfg"
    dir=$(copy_program "$sig")
    start_program "$sig"
    pid=$(prog_pid "$sig")
    w=$(wait_window "$pid" 5 managed)
    check_within "$sig: iconic at start" 5 iconic "$w"
    kill -"$sig" "$pid"
    check "SIG$sig ends the program" wait_exit "$sig" 5
    check_eq "SIG$sig: exit status" 0 echo "${PROG_RC[$sig]:-}"
    check_eq "SIG$sig: default settings file" 204 settings_size "$CONFIG_DIR"
    check_eq "SIG$sig: profile DESKTOP/XPOS" 0 profile_value DESKTOP XPOS
    check_eq "SIG$sig: profile DESKTOP/YPOS" 0 profile_value DESKTOP YPOS
done
finish
