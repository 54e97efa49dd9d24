#!/usr/bin/env bash
# Desktop notifications beside the pop-up, and a late reminder that says so, on the real program
# with a recording notification server (python3-dbusmock) on a private session bus. The clock is
# faked from Thursday 24 December 2026 09:59:50 UTC; the program was off since before Tuesday's
# 09:00. Three pop-ups fire at the first dispatch, shown in the order:
#   "Water the plants" (One Time 10:00, on time) while no server is there yet: nothing is said;
#   "Call Anna & <Bob>" (on time): notified once the server is up, its text escaped for markup;
#     a stranger's ActionInvoked is not taken, the server's acknowledges it and the program closes
#     that notification itself, as dunst and others leave it on screen;
#   "Take the pills" (Daily 09:00, due Tuesday): late, "Due 09:00, Tue Dec 22 (3 missed)" under its
#     message in the window and the notification; left at SIGTERM (its notification withdrawn),
#     back at the next start with the same line, acknowledged in the window: withdrawn.
# The settings file then holds exactly what it would hold without any of this.
XENV_TZ=UTC
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
source "$(dirname "$0")/notify_lib.sh"
notify_bus_start

# The pop-up showing now: the last message it painted.
last_shown_is() { [ "$(sed -n 's/^POPUP //p' "$hook" 2>/dev/null | uniq | tail -n 1)" = "$1" ]; }

program_copy main
big_event=$(at '2026-01-01 00:00')
portable_settings --big-event "$big_event" \
    --reminder "$(at '2026-12-22 09:00')" --frequency daily --hour 9 --minute 0 --line "Take the pills" --popup \
    --reminder "$(at '2026-12-24 10:00')" --month 12 --day 24 --hour 10 --line "Call Anna & <Bob>" --popup \
    --reminder "$(at '2026-12-24 10:00')" --month 12 --day 24 --hour 10 --line "Water the plants" --popup
late="Due 09:00, Tue Dec 22 (3 missed)"

start_main FAKETIME="@2026-12-24 09:59:50" VARNOLET_TEST_LOG="$hook"
check_within "the first pop-up shows at the first dispatch" 40 popup_window "$pid"
check_within "the on-time one first" 3 last_shown_is "Water the plants"
check "no late line on it" test -z "$(sed -n 's/^LATE //p' "$hook")"

notify_server_start
keys "$(popup_window "$pid")" Return
check_within "acknowledged: the next one shows" 3 last_shown_is "Call Anna & <Bob>"
check_within "a server that came later is used: one notification" 5 notify_count_is 1
check_eq "summary Reminder, the line escaped for a markup server, Acknowledge, never expiring" \
    'Notify "Varnolet" 0 "org.varnolet.Varnolet" "Reminder" "Call Anna &amp; &lt;Bob&gt;" ["acknowledge", "Acknowledge", "snooze", "Snooze"] {"desktop-entry": "org.varnolet.Varnolet", "urgency": 1} 0' \
    notify_call 1

# Anyone on the bus can send a signal; only the server's name is listened to.
gdbus emit --session --object-path /org/freedesktop/Notifications \
    --signal org.freedesktop.Notifications.ActionInvoked 1 acknowledge >/dev/null
sleep 1
check "a stranger's ActionInvoked acknowledges nothing" last_shown_is "Call Anna & <Bob>"
server_invokes 1 acknowledge
check_within "the notification's Acknowledge acknowledges the pop-up" 3 last_shown_is "Take the pills"
check_within "the late one says when it was due and how often it was missed" 3 late_is "$late"
check_within "and is notified with that line below its message" 5 notify_count_is 2
body_is() { notify_call "$1" | grep -qF "\"Reminder\" \"Take the pills\\n$late\" [" || { notify_call "$1"; return 1; }; }
check "its body" body_is 2
check_within "the program closes the notification acted on (dunst leaves it on screen)" 3 closed 1
check_eq "the late pop-up waits in the pending file" 1 sh -c "grep -ac 'Take the pills' '$dir/varnolet.pending'"

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "its notification is withdrawn at the end" closed 2

# The next start: the late pop-up is back at once, saying so again, with a new notification.
: >"$hook"
start_program main "${FAKE_ENV[@]}" FAKETIME="@2026-12-24 10:01:00" VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
check_within "the late pop-up is back at once" 10 popup_window "$pid"
check_within "with its message" 3 last_shown_is "Take the pills"
check_within "and the same late line" 3 late_is "$late"
check_within "notified again" 5 notify_count_is 3
check "with the same body" body_is 3
keys "$(popup_window "$pid")" Return
check_within "acknowledged in the window: it hides" 3 no_popup "$pid"
check_within "and its notification is withdrawn" 5 closed 3
check_within "nothing waits any longer" 3 test ! -e "$dir/varnolet.pending"
check "SIGTERM ends the program" stop_program main

# Nothing of the late line is in the settings file: byte for byte what the Daily reminder alone,
# moved on to Friday 09:00, makes.
"$(tool make_settings)" "$WORK/want.cfg" --big-event "$big_event" \
    --reminder "$(at '2026-12-25 09:00')" --frequency daily --hour 9 --minute 0 --line "Take the pills" --popup
check "the settings file holds the reminder moved on, nothing more" cmp "$WORK/want.cfg" "$dir/varnolet.cfg"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
