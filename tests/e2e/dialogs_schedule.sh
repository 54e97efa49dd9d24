#!/usr/bin/env bash
# Scheduled reminders made and removed through the real menus and dialogs, by keyboard only.
# Events > Schedule (New): "Disabled" unchecked, the date, hour and minute of a One Time reminder
# two minutes ahead typed and chosen with the arrows, an afternoon hour: P.M. chosen with an arrow
# key in the A.M./P.M. pair, an hour of 13 refused with "INVALID TIME" and the focus back in the
# hour to type it again, Pop-Up with a message of two lines, then
# -Finished- by its mnemonic from inside the message. The settings file holds it at once; it pops
# up with its message when due and, fired, leaves the file, and Events > Browse is then disabled.
# A second Schedule (New) finished at once adds the default disabled reminder; Browse, ->Delete<-
# (the dialog closes by itself), the prompt "Save Changes?" (titled Verify), Yes: the settings
# file holds no reminder, also after the exit.
# The clock runs ten times fast, so that the reminder is due before the first dispatch (30 beats
# after the start) instead of minutes later; the beat stays on the second boundary.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
portable_settings

speed=10
start='2026-03-04 14:28:00' # a Wednesday afternoon, local time
start_s=$(date -d "$start" +%s)
popup_shown() { grep -qx "POPUP $1" "$hook" 2>/dev/null; }

launched_ms=$(now_ms)
start_main FAKETIME="@$start x$speed" VARNOLET_TEST_LOG="$hook"
restore_main

# Two minutes ahead of the clock, on the minute: within the same afternoon hour by far.
due=$(( ($(fake_now) / 60 + 2) * 60 ))
hour=$(date -d "@$due" +%-H)
shown_hour=$(date -d "@$due" +%-I) # as the dialog shows it, beside A.M./P.M.
minute=$(date -d "@$due" +%M)
echo "the clock reads about $(date -d "@$(fake_now)" +%T); the reminder is for $(date -d "@$due" '+%F %R')"
[ "$hour" = 14 ] || { check "the reminder falls in the afternoon hour of the start (typing took too long)" false; finish; }

keys "$w" alt+e s
check_within "Events > Schedule (New) opens the dialog" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
check "the dialog is active" poll 3 is_active "$d"
# The focus starts on -Finished-; every field control is disabled, so Tab reaches "Disabled".
keys "$d" Tab space
# Back from "Disabled" through minute, hour, the A.M./P.M. pair, Month and Day to Frequency (One
# Time already), then forward in the template's order: Day, Month, the pair (one tab stop, on
# A.M.: Right checks P.M.), hour, minute.
keys "$d" shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
keys "$d" Tab Down Down Down Tab Down Down Tab Right Tab ctrl+a
type_into "$d" 13
check_within "an hour of 13 is refused" 5 dialog '^INVALID TIME$'
keys "$(dialog '^INVALID TIME$')" Return
check_within "Enter closes the message" 5 no_dialog '^INVALID TIME$'
# The focus is back in the hour, which now reads 1: typed over, it takes the hour.
keys "$d" ctrl+a
type_into "$d" "$shown_hour"
keys "$d" Tab ctrl+a
type_into "$d" "$minute"
# On past "Disabled" and ->Delete<- to Pop-Up: checked, it sends the focus to the message.
keys "$d" Tab Tab Tab space
type_into "$d" "Dentist at eleven"
keys "$d" Return
type_into "$d" "Bring the card"
# -Finished- by its mnemonic while the message still has the focus: the message is kept.
keys "$d" alt+f
check_within "-Finished- closes the dialog" 5 no_dialog '^Scheduled Reminder$'
check_within "the settings file holds the new reminder at once" 5 reminder_count_is 1
want="0 freq=onetime enabled=1 popup=1 beep=0 wave=0 launch=0 time=$due local=$(date -d "@$due" '+%F %T') "
want+="month=3 day=4 hour=$hour minute=$((10#$minute)) wavefile=[] workdir=[] program=[] "
want+="lines=[Dentist at eleven|Bring the card]"
check_eq "as it was entered, due at its next occurrence" "$want" sh -c "'$(tool make_settings)' --dump '$dir/varnolet.cfg' | sed -n 2p"
check "no pop-up before it is due" no_popup

check_within "it pops up" 45 popup_window
p=$(popup_window)
check "not before it was due" fake_at_least "$((due - 1))"
check_within "with its message" 3 popup_shown "Dentist at eleven"
check_within "fired, it has left the settings file" 5 reminder_count_is 0
keys "$p" Return
check_within "Enter acknowledges it" 3 no_popup

# Browse is disabled while there is no reminder: its mnemonic opens nothing.
keys "$w" alt+e b
sleep 1
check "Events > Browse opens nothing with no reminder" no_dialog '^Scheduled Reminder$'
keys "$w" Escape Escape

# A new reminder finished at once: the default, disabled.
keys "$w" alt+e s
check_within "Schedule (New) again" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
keys "$d" Return
check_within "Enter on -Finished- closes it" 5 no_dialog '^Scheduled Reminder$'
check_within "the settings file holds one reminder" 5 reminder_count_is 1
check "the default one: disabled, One Time, 1 January at 00:00" \
    sh -c "'$(tool make_settings)' --dump '$dir/varnolet.cfg' | sed -n 2p | grep -q '^0 freq=onetime enabled=0 popup=0 .* month=1 day=1 hour=0 minute=0 '"

keys "$w" alt+e b
check_within "Events > Browse opens the dialog" 5 dialog '^Scheduled Reminder$'
d=$(dialog '^Scheduled Reminder$')
keys "$d" alt+d
check_within "deleting the only reminder closes the dialog" 5 no_dialog '^Scheduled Reminder$'
check_within "and asks to save the changes (Verify)" 5 dialog '^Verify$'
v=$(dialog '^Verify$')
check "nothing written before the answer" reminder_count_is 1
keys "$v" Return
check_within "Yes closes the prompt" 5 no_dialog '^Verify$'
check_within "Yes: the settings file holds no reminder" 5 reminder_count_is 0

check "ends on TERM" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "no reminder in the settings file after the exit" reminder_count_is 0
finish
