#!/usr/bin/env bash
# The reminder commands of the real program's command line, on real files and no display:
# --add in every form that --list prints, bad input refused with status 2 and nothing written,
# --list and --list --json, --disable/--enable/--remove, and --agenda with its calendar notes. The
# iCalendar export is checked against the agenda in cli_calendars.sh.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

dir=$(copy_program cli)
exe=$(prog_exe cli)
cfg=$XDG_CONFIG_HOME/varnolet/varnolet.cfg
# The program at a fixed moment in zone $ZONE: vn ARGS...; output in $WORK/out, status in $rc.
ZONE=Europe/Berlin
NOW='2027-06-01 12:00:00'
vn() {
    rc=0
    env TZ="$ZONE" "${FAKE_ENV[@]}" FAKETIME="@$NOW" "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
settings() { if [ -e "$dir/varnolet.cfg" ]; then echo "$dir/varnolet.cfg"; else echo "$cfg"; fi; }
out_has() { grep -qF -- "$1" "$WORK/out" || { echo "output: $(cat "$WORK/out")" >&2; return 1; }; }

vn --list
check_eq "an empty list to start with" "0 no reminders" sh -c "echo $rc \$(cat '$WORK/out')"

# Each form that --list prints is taken by --add.
whens=("daily 02:30" "weekly Sunday 02:30" "monthly day 31 09:00" "monthly day 30 01:30"
    "yearly Feb 29 08:00" "yearly Mar 12 02:30" "once Dec 31 23:59" "once Feb 29 12:00")
for when in "${whens[@]}"; do
    vn --add "$when" --message "at $when" --beep
    check_eq "--add \"$when\"" 0 echo "$rc"
done
vn --add "weekly Thursday 18:00" --message "Shop" --message "bread, milk" --no-popup --run "notify-send 'two words'" --wav /x.wav
check_eq "--add with every action but the pop-up" 0 echo "$rc"
vn --list
check_eq "listed in list order, one line a reminder" 9 sh -c "wc -l <'$WORK/out'"
for when in "${whens[@]}" "weekly Thursday 18:00"; do
    check "--list shows \"$when\"" out_has "$when"
done
check "--list gives the next due moment with its weekday" out_has "monthly day 31 09:00   next Wed Jun 30 2027 09:00"
check "--list gives the actions and the first line" out_has "wav,run"

# Bad input: one clear line, status 2, and the file untouched.
cp "$(settings)" "$WORK/before.cfg"
for bad in "--add|daily 24:00|--message|x" "--add|fortnightly 07:30|--message|x" "--add|yearly Feb 30 08:00|--message|x" \
    "--add|daily 07:30" "--add|daily 07:30|--message|caf\xe2\x82\xac \xe4\xb8\xad" "--remove|99" "--enable|0" "--disable|two" \
    "--agenda|0" "--list|--beep" "--add|daily 07:30|--list"; do
    IFS='|' read -r -a args <<<"$(printf -- "$bad")"
    vn "${args[@]}"
    check_eq "refused with status 2: ${args[*]}" 2 echo "$rc"
    check_eq "in one line on stderr: ${args[*]}" 1 sh -c "grep -c 'varnolet: ' '$WORK/err'"
    check "and nothing written: ${args[*]}" cmp -s "$WORK/before.cfg" "$(settings)"
done
vn --add "daily 07:30" --message "$(printf 'caf\xc3\xa9 \xe4\xb8\xad')"
check "the line says which characters cannot be kept" grep -q "cannot keep: 中" "$WORK/err"

vn --list --json
check "--list --json is JSON with every reminder" /usr/bin/python3 -c "
import json, sys; d = json.load(open('$WORK/out'))
assert len(d) == 9 and d[8]['message'] == ['Shop', 'bread, milk'] and d[8]['actions'] == ['wav', 'run'], d[8]
assert d[0]['when'] == 'daily 02:30' and d[0]['enabled'] is True and d[0]['next'].startswith('2027-06-02T02:30'), d[0]"

vn --disable 9
check_eq "--disable 9" 0 echo "$rc"
vn --list
check "reminder 9 is off" grep -q "^ 9  off" "$WORK/out"
vn --enable 9
vn --list
check "reminder 9 is on again" grep -q "^ 9  on " "$WORK/out"
vn --remove 9
vn --list
check_eq "--remove 9 leaves eight" 8 sh -c "wc -l <'$WORK/out'"

# The agenda marks the calendar rules that shaped an occurrence.
vn --agenda 1100
check "a month's last day standing in for the 31st" out_has "[day 31: Jun ends on the 30, its last day stands in]"
check "a Feb 29 reminder in a common year" out_has "Thu Mar 1 2029 08:00  #5    at yearly Feb 29 08:00  [Feb 29 in a common year: due Mar 1]"
check "the clocks going back repeat 02:30: the first is due" \
    out_has "Sun Oct 31 2027 02:30  #1    at daily 02:30  [the clocks go back: 02:30 happens twice that day, due at the first]"
check "the clocks going forward skip 02:30: due 03:30" \
    out_has "Sun Mar 26 2028 03:30  #1    at daily 02:30  [the clocks go forward: 02:30 does not exist that day, due 03:30]"

finish
