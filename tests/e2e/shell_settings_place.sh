#!/usr/bin/env bash
# Where the settings may come from. A varnolet.cfg beside the program that someone else could have
# put there (another user's file, or the user's own in a folder others can write, like /tmp) is
# not used: the clock says why in one line, keeps its settings in the configuration folder, and
# the planted file's due reminder starts nothing. Without HOME and XDG_CONFIG_HOME there is no
# place for the settings: one line says so, the clock runs on its defaults and writes nothing,
# and command-line changes are refused.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
[ "$(id -u)" = 0 ] || xenv_skip "making another user's file needs root"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

# plant NAME FOLDER_MODE FILE_OWNER: the program's copy with a varnolet.cfg whose reminder, due a
# minute ago, starts marker.sh at the first dispatch
plant() {
    local dir
    dir=$(copy_program "$1") || return 1
    "$(tool make_settings)" "$dir/varnolet.cfg" --caption planted \
        --reminder "$(($(date +%s) - 60))" --launch "$(tool marker.sh) $WORK/$1.marks planted" || return 1
    chown "$3" "$dir/varnolet.cfg" && chmod "$2" "$dir"
}
plant theirs 0755 65534:65534 || exit 1
plant shared 1777 0:0 || exit 1
cp "$(prog_dir theirs)/varnolet.cfg" "$WORK/planted.cfg"
rc=0
"$(prog_exe theirs)" --list >"$WORK/list.out" 2>"$WORK/list.err" || rc=$?
check_eq "--list does not read the planted file" "0 no reminders" sh -c "echo $rc \$(cat '$WORK/list.out')"
check "--list says why" grep -q "is not used: it belongs to another user" "$WORK/list.err"
mkdir -p "$WORK/config-shared"
start_program theirs
start_program shared XDG_CONFIG_HOME="$WORK/config-shared"
for name in theirs shared; do
    w=$(wait_window "$(prog_pid "$name")" 10 managed)
    check_within "$name: comes up iconic" 5 iconic "$w"
done
check_eq "another user's file: one line says why it is not used" \
    "varnolet: $(prog_dir theirs)/varnolet.cfg is not used: it belongs to another user (uid 65534); the settings file is $CONFIG_DIR/varnolet.cfg" \
    cat "$(prog_err theirs)"
check_eq "a shared folder: one line says why it is not used" \
    "varnolet: $(prog_dir shared)/varnolet.cfg is not used: its folder is writable by others; the settings file is $WORK/config-shared/varnolet/varnolet.cfg" \
    cat "$(prog_err shared)"
sleep 35 # past the first dispatch, which would have started the planted reminder's program
for name in theirs shared; do
    check_not "$name: the planted reminder started nothing" test -e "$WORK/$name.marks"
    check "$name: ends on TERM" stop_program "$name"
done
check_eq "the clock's settings went to the configuration folder" 204 settings_size "$CONFIG_DIR"
check "and the planted file is as it was" cmp "$WORK/planted.cfg" "$(prog_dir theirs)/varnolet.cfg"
# Another user's file in the configuration folder: a command-line change neither reads nor
# replaces it.
chown 65534:65534 "$CONFIG_DIR/varnolet.cfg"
cp "$CONFIG_DIR/varnolet.cfg" "$WORK/config-before.cfg"
rc=0
"$(prog_exe theirs)" --add "daily 07:30" --message Tea >"$WORK/add.out" 2>"$WORK/add.err" || rc=$?
check_eq "another user's settings file: --add fails" 1 echo "$rc"
check "and says why" grep -q "varnolet.cfg (it belongs to another user (uid 65534), not read)" "$WORK/add.err"
check "and leaves it as it was" cmp "$WORK/config-before.cfg" "$CONFIG_DIR/varnolet.cfg"

# ---- no home -----------------------------------------------------------------------------------
dir=$(copy_program homeless)
start_program homeless -u HOME -u XDG_CONFIG_HOME
w=$(wait_window "$(prog_pid homeless)" 10 managed)
check "no home: the clock runs" test -n "$w"
check_eq "no home: one line says so" \
    "varnolet: HOME and XDG_CONFIG_HOME are not set: no settings file is read or written" cat "$(prog_err homeless)"
check "no home: ends on TERM" stop_program homeless
check_eq "no home: exit status" 0 echo "${PROG_RC[homeless]:-}"
check_eq "no home: nothing written beside the program" varnolet sh -c "ls -A '$dir'"
homeless_cli() { # homeless_cli WANT_STATUS ARGS...
    local want=$1 rc=0
    shift
    (unset HOME XDG_CONFIG_HOME && "$(prog_exe homeless)" "$@") >"$WORK/cli.out" 2>"$WORK/cli.err" || rc=$?
    [ "$rc" = "$want" ] || { echo "status $rc: $(cat "$WORK/cli.err")" >&2; return 1; }
}
check "no home: --add is refused with status 1" homeless_cli 1 --add "daily 07:30" --message Tea
check "no home: in one line" grep -qx "varnolet: HOME and XDG_CONFIG_HOME are not set: no settings file is read or written" "$WORK/cli.err"
check "no home: bad input is still status 2" homeless_cli 2 --add "daily 25:00" --message Tea
check_eq "no home: still nothing written beside the program" varnolet sh -c "ls -A '$dir'"
finish
