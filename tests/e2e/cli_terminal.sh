#!/usr/bin/env bash
# What the settings file holds reaches the terminal as text, never as control sequences: a
# message with escape sequences is stored as given, and --list, --agenda, --check and the lines
# on stderr that name a message or a path show its control characters escaped (\x1B), while
# --list --json stays valid JSON with the message exactly as stored.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

copy_program cli >/dev/null
exe=$(prog_exe cli)
cfg=$XDG_CONFIG_HOME/varnolet/varnolet.cfg
vn() { rc=0; "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?; }
ESC=$'\e'
no_escape_byte() { ! grep -qa "$ESC" "$@"; }

red="${ESC}[31mred${ESC}[0m ${ESC}]0;title"$'\a'
vn --add "daily 07:30" --message "$red" --beep
check_eq "a message with escape sequences is added" 0 echo "$rc"
check "and stored as given" grep -qaF "$red" "$cfg"
for args in "--list" "--agenda 2"; do
    # shellcheck disable=SC2086 # the words of $args are the options
    vn $args
    check_eq "$args: status" 0 echo "$rc"
    check "$args: the message with its controls escaped" grep -qF '\x1B[31mred\x1B[0m \x1B]0;title\x07' "$WORK/out"
    check "$args: no control byte reaches the terminal" no_escape_byte "$WORK/out"
done
vn --list --json
json_message() { "$PYTHON" -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["message"][0] == sys.argv[2])' "$WORK/out" "$red"; }
check_eq "--list --json: valid JSON with the message as stored" True json_message

# A path with control characters, in the lines on stderr and in --check.
odd="$WORK/odd${ESC}[2Jdir"
mkdir -p "$odd/varnolet"
printf '\x04' >"$odd/varnolet/varnolet.cfg" # damaged
XDG_CONFIG_HOME=$odd vn --list
check_eq "a damaged file: status 1" 1 echo "$rc"
check "stderr names the path, escaped" grep -qF 'odd\x1B[2Jdir/varnolet/varnolet.cfg' "$WORK/err"
check "no control byte on stderr" no_escape_byte "$WORK/err"
XDG_CONFIG_HOME=$odd vn --check
check "--check names the path, escaped" grep -qF 'settings file: '"$WORK"'/odd\x1B[2Jdir/varnolet/varnolet.cfg' "$WORK/out"
check "--check: no control byte" no_escape_byte "$WORK/out" "$WORK/err"
finish
