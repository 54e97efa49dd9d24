#!/usr/bin/env bash
# The reminder commands of the real program's command line, on real files and no display:
# --add in every form that --list prints, bad input refused with status 2 and nothing written,
# --list and --list --json, --disable/--enable/--remove, and --agenda with its calendar notes. The
# iCalendar export is checked against the agenda in cli_calendars.sh.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy cli
cfg=$CONFIG_DIR/varnolet.cfg
# The program at a fixed moment in zone $ZONE: vn ARGS...; output in $WORK/out, status in $rc.
ZONE=Europe/Berlin
NOW='2027-06-01 12:00:00'
vn() { TZ=$ZONE run_at "$NOW" "$@"; }

vn --list
check_eq "an empty list to start with" "0 no reminders" sh -c "echo $rc \$(cat '$WORK/out')"

# Each form that --list prints is taken by --add.
whens=("daily 02:30" "weekly Sunday 02:30" "monthly day 31 09:00" "monthly day 30 01:30"
    "yearly Feb 29 08:00" "yearly Mar 12 02:30" "once Dec 31 23:59" "once Feb 29 12:00")
for when in "${whens[@]}"; do
    vn --add "$when" --message "at $when" --beep
    check_eq "--add \"$when\"" 0 echo "$rc"
done
vn --add "weekly Thursday 18:00" --message "Shop" --message "bread, milk" --no-popup --run "no-such-notifier 'two words'" --wav /x.wav --force
check_eq "--add with every action but the pop-up" 0 echo "$rc"
check_eq "--force takes a missing file and program, said once" \
    "varnolet: added all the same (--force): the wave file /x.wav does not exist; the program no-such-notifier is not on PATH" \
    cat "$WORK/err"
vn --list
check_eq "listed in list order, one line a reminder" 9 sh -c "wc -l <'$WORK/out'"
for when in "${whens[@]}" "weekly Thursday 18:00"; do
    check "--list shows \"$when\"" out_has "$when"
done
check "--list gives the next due moment with its weekday" out_has "monthly day 31 09:00   next Wed Jun 30 2027 09:00"
check "--list gives the actions and the first line" out_has "wav,run"

# Bad input: one clear line, status 2, and the file untouched; the line says what was wrong.
cp "$(settings)" "$WORK/before.cfg"
printf 'not a sound\n' >"$WORK/text.wav"
printf 'echo hi\n' >"$WORK/not-executable"
while IFS='|' read -r said rest; do
    IFS='|' read -r -a args <<<"$(printf -- "$rest")"
    args=("${args[@]/#<empty>/}")
    vn "${args[@]}"
    check_eq "refused with status 2: ${args[*]}" 2 echo "$rc"
    check_eq "in one line on stderr: ${args[*]}" 1 sh -c "grep -c 'varnolet: ' '$WORK/err'"
    check "saying \"$said\": ${args[*]}" grep -qF -- "$said" "$WORK/err"
    check "and nothing written: ${args[*]}" cmp -s "$WORK/before.cfg" "$(settings)"
done <<EOF
daily 24:00|--add|daily 24:00|--message|x
fortnightly|--add|fortnightly 07:30|--message|x
yearly Feb 30|--add|yearly Feb 30 08:00|--message|x
--message TEXT|--add|daily 07:30
cannot keep: 中|--add|daily 07:30|--message|caf\xe2\x82\xac \xe4\xb8\xad
cannot keep: 🍵|--add|daily 07:30|--message|Tea \xf0\x9f\x8d\xb5 time
cannot keep: 🍵中|--add|daily 07:30|--message|x|--run|echo \xf0\x9f\x8d\xb5\xe4\xb8\xad
not an empty one|--add|daily 07:30|--message|<empty>
wave file $WORK/missing.wav does not exist (--force|--add|daily 07:30|--message|x|--wav|$WORK/missing.wav
cannot play the wave file $WORK/text.wav|--add|daily 07:30|--message|x|--wav|$WORK/text.wav|--force
not on PATH (--force|--add|daily 07:30|--message|x|--run|no-such-program --now
program $WORK/nowhere does not exist (--force|--add|daily 07:30|--message|x|--run|$WORK/nowhere
not an executable file|--add|daily 07:30|--message|x|--run|$WORK/not-executable|--force
balanced quotes|--add|daily 07:30|--message|x|--run|echo 'half
99|--remove|99
'0'|--enable|0
'two'|--disable|two
from 1 to 3660, not '0'|--agenda|0
from 1 to 3660, not '-5'|--agenda|-5
go with --add|--list|--beep
one at a time|--add|daily 07:30|--list
EOF

# A wave file that plays and a program on PATH are taken without a word, as the dialog takes them.
wav_make "$WORK/tone.wav" 0.2
vn --add "daily 06:00" --message "tone" --wav "$WORK/tone.wav" --run "true --quiet"
check_eq "a playable wave file and a program on PATH: added, nothing on stderr" "0 " echo "$rc $(cat "$WORK/err")"
vn --remove 10
check_eq "and removed again" 0 echo "$rc"

# --check on a damaged and on an unreadable settings file says so in its settings line, and
# keeps nothing aside itself.
cp "$(settings)" "$WORK/good.cfg"
head -c 40 "$WORK/good.cfg" >"$(settings)"
vn --check
check "--check on a damaged file: its settings line says so" \
    grep -q "^settings file: $(settings) (damaged: .*; the clock would keep a copy of it aside and start from what it can read)\$" "$WORK/out"
check "the settings file is one of the problems" grep -q "^not all is well: .*settings file" "$WORK/out"
check "nothing else said, nothing kept aside" sh -c "test ! -s '$WORK/err' && test ! -e '$(settings).bad'"
truncate -s 9M "$(settings)"
vn --check
check "--check on an unreadable file: its settings line says so" \
    grep -q "^settings file: $(settings) (cannot be read: it is larger than .* bytes, not read; the clock would start from its defaults" "$WORK/out"
cp "$WORK/good.cfg" "$(settings)"

vn --list --json
check "--list --json is JSON with every reminder" /usr/bin/python3 -c "
import json, sys; d = json.load(open('$WORK/out'))
assert len(d) == 9 and d[8]['message'] == ['Shop', 'bread, milk'] and d[8]['actions'] == ['wav', 'run'], d[8]
assert d[0]['when'] == 'daily 02:30' and d[0]['enabled'] is True and d[0]['next'].startswith('2027-06-02T02:30'), d[0]"

vn --add "once Jun 1 23:00" --message "$(printf 'quote " back \\ tab \t bell \a')"
vn --agenda 1 --json
check "--agenda --json escapes what JSON must" /usr/bin/python3 -c "
import json; d = json.load(open('$WORK/out'))
assert [e['text'] for e in d if e['reminder'] == 10] == ['quote \" back \\\\ tab \t bell \a'], d"
vn --remove 10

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
