#!/usr/bin/env bash
# Events > Browse changes nothing that the user did not change, on the real program by keyboard.
# A "yearly Feb 29 08:00" and a "daily 07:30" added on the command line; Browse, Next >> to the
# second and -Finished-: no "Save Changes?" prompt, and the settings file's bytes are as they
# were. Browse again, the daily one deleted, -Finished-: the prompt asks, Yes, and the yearly
# reminder is still on 29 February.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
portable_settings
for when in "yearly Feb 29 08:00" "daily 07:30"; do
    run_at "$SHELL_START_TIME" --add "$when" --message "at $when"
    check_eq "--add \"$when\"" 0 echo "$rc"
done
check "stored as 29 February" sh -c "'$(tool make_settings)' --dump '$cfg' | sed -n 2p | grep -q ' month=2 day=29 '"
cp "$cfg" "$WORK/before.cfg"

start_main
restore_main

keys "$w" alt+e b
check_within "Events > Browse opens the dialog" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
keys "$d" alt+n
keys "$d" alt+f
check_within "-Finished- closes it" 5 no_dialog '^Scheduled Reminder$'
sleep 1 # long enough for a prompt to come up
check "no Save Changes? prompt" no_dialog '^Verify$'
check "the settings file's bytes are unchanged" cmp "$WORK/before.cfg" "$cfg"

keys "$w" alt+e b
check_within "Browse again" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
keys "$d" alt+n alt+d alt+f
check_within "-Finished- after a deletion" 5 no_dialog '^Scheduled Reminder$'
check_within "asks to save the changes" 5 dialog '^Verify$'
keys "$(dialog '^Verify$')" Return
check_within "Yes closes the prompt" 5 no_dialog '^Verify$'
check_within "the daily one is gone" 5 reminder_count_is 1
check "the yearly one is still on 29 February" \
    sh -c "'$(tool make_settings)' --dump '$cfg' | sed -n 2p | grep -q '^0 freq=yearly enabled=1 .* month=2 day=29 hour=8 minute=0 '"
dump | sed -n 2p
check "ends on TERM" stop_program main
check "nothing said on stderr" test ! -s "$(prog_err main)"
finish
