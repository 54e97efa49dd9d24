#!/usr/bin/env bash
# Settings that cannot be saved are never lost without a word. A FIFO where the settings file
# should be does not block the start, is never read nor replaced, and the user is told once in a
# message box. A write past the file size limit (as good as a full disk; SIGXFSZ must not kill the
# program) is shown once per session, the program keeps working, the old file stays whole and the
# exit status says the last write failed. What an interrupted write left beside the settings file
# is removed at start, and nothing else.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

box() { xdotool search --all --onlyvisible --pid "$1" --name '^Settings Not Saved$' 2>/dev/null | _hex_ids | head -n 1 | grep .; }
no_box() { ! box "$1" >/dev/null; }
varnolet_lines() { grep -c '^varnolet: ' "$(prog_err "$1")"; }

# A FIFO in the settings file's place (the configuration folder: no portable copy).
copy_program fifo >/dev/null
mkdir -p "$CONFIG_DIR"
mkfifo "$CONFIG_DIR/varnolet.cfg"
start_program fifo
check "the clock comes up although the name is a FIFO" wait_window "$(prog_pid fifo)" 5 managed
check_within "the user is told in a message box" 5 box "$(prog_pid fifo)"
check "one line on stderr says what it is" grep -q "^varnolet: settings file $CONFIG_DIR/varnolet.cfg: .*it is a FIFO.*not saved\$" "$(prog_err fifo)"
keys "$(box "$(prog_pid fifo)")" Return
check_within "the box closes" 3 no_box "$(prog_pid fifo)"
check "TERM ends it" stop_program fifo
check_eq "exit status 1: the settings were not saved" 1 echo "${PROG_RC[fifo]:-}"
check "the FIFO is still there" test -p "$CONFIG_DIR/varnolet.cfg"
check_eq "said once" 1 varnolet_lines fifo
rm -f "$CONFIG_DIR/varnolet.cfg"

# A portable settings file larger than the file size limit the program runs under.
dir=$(copy_program main)
args=()
for i in $(seq 1 40); do args+=(--reminder $((2000000000 + i)) --line "reminder number $i" --disabled); done
"$(tool make_settings)" "$dir/varnolet.cfg" "${args[@]}" || exit 1
cp "$dir/varnolet.cfg" "$WORK/before.cfg"
check "the settings file is larger than the limit" test "$(stat -c %s "$dir/varnolet.cfg")" -gt 1500
printf 'left by a crash' >"$dir/varnolet.cfg.Ab12Cd"
printf 'mine' >"$dir/varnolet.cfg.orig"
wrap_program main "$(prog_exe main)" prlimit --fsize=1500 --
start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 5 managed)
check_within "comes up iconic" 5 iconic "$w"
check "the interrupted write's temporary file is gone" test ! -e "$dir/varnolet.cfg.Ab12Cd"
check "a file that only looks alike is kept" test -e "$dir/varnolet.cfg.orig"
restore_main
keys "$w" alt+s i b # Setup > Icon > Border: committed at once
check_within "the failed save is shown" 5 box "$pid"
check "stderr names the file and the reason" grep -q "^varnolet: cannot write settings to $dir/varnolet.cfg (cannot write: File too large)" "$(prog_err main)"
keys "$(box "$pid")" Return
check_within "the box closes" 3 no_box "$pid"
check "the program keeps working" prog_running main
keys "$w" alt+s i b
sleep 1
check "a second failure shows no second box" no_box "$pid"
check_eq "but is said on stderr" 2 varnolet_lines main
keys "$w" alt+f x
check "File > Exit ends the program" wait_exit main 5
check_eq "exit status 1: the last write failed" 1 echo "${PROG_RC[main]:-}"
check "the old settings file is whole" cmp "$WORK/before.cfg" "$dir/varnolet.cfg"
check_eq "no temporary file is left" "varnolet varnolet.cfg varnolet.cfg.lock varnolet.cfg.orig" sh -c "ls '$dir' | paste -sd ' '"
finish
