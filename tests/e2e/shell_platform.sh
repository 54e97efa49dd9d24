#!/usr/bin/env bash
# The platform choice before Qt starts: no display at all is one clear line and status 1; on a
# Wayland session the program runs through X11 (XWayland) unless a platform was chosen; a
# display that does not answer is one line and status 1 too.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

dir=$(copy_program nodisp)
out=$(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$(prog_exe nodisp)" 2>&1)
rc=$?
check_eq "no display: status 1" 1 echo "$rc"
check_eq "no display: one clear line" "varnolet: no display: set DISPLAY or run on a desktop session" echo "$out"
check "no display: no settings file written" test ! -e "$dir/varnolet.cfg"

# A display that does not answer: one line, status 1, nothing written.
out=$(cd "$WORK" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:1999 "$(prog_exe nodisp)" 2>&1)
rc=$?
check_eq "dead display: status 1" 1 echo "$rc"
check_eq "dead display: one clear line" "varnolet: cannot open display :1999" echo "$out"
check "dead display: no settings file written" test ! -e "$dir/varnolet.cfg"

# A Wayland session (its socket need not exist): the X11 platform is taken.
start_program wayland WAYLAND_DISPLAY=wayland-e2e-none
w=$(wait_window "$(prog_pid wayland)" 5 managed)
check_within "Wayland session: runs on X11, iconic" 5 iconic "$w"
check "SIGTERM ends it" stop_program wayland
finish
