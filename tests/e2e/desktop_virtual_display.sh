#!/usr/bin/env bash
# scripts/virtual-display.sh, what scripts/start.sh runs on a machine without a display: the
# program on a virtual X server, a picture of its screen under $XDG_RUNTIME_DIR (or beside the
# program without one), never in the folder it was started from; the first line says where;
# Ctrl+C (SIGINT to the whole process group, as a terminal sends it) ends it with status 130,
# SIGTERM with 143, and the program with it.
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

# With XDG_RUNTIME_DIR: the picture goes there; Ctrl+C gives 130.
shot=$WORK/runtime/varnolet-screen.png
run_vd "$WORK/vd1.out" XDG_RUNTIME_DIR="$WORK/runtime"
check_within "the picture is saved under XDG_RUNTIME_DIR" 15 test -s "$shot"
check "the first line says where" grep -q " in $shot " <<<"$(head -n 1 "$WORK/vd1.out")"
check_eq "it is a picture of the whole screen" "1280x1024" identify -format %wx%h "$shot"
check "the program runs" program_alive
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
