#!/usr/bin/env bash
# The program's iCalendar export read by real calendar programs, on real files and no display:
# the same reminders exported in Berlin and in New York, expanded over 1,200 days by calcurse
# (imported with calcurse -i into a scratch folder), by khal (imported into a scratch vdir) and by
# icalendar with dateutil, occurrence for occurrence the program's own --agenda --json, and
# imported back into an empty list as the list it came from. Then
# --import-ics of what calcurse (-xical) and khal (khal new, its vdir files) write: what becomes
# which reminder, what is left out and why, --dry-run, and a second import that adds nothing.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy calendars
for p in calcurse khal; do
    command -v "$p" >/dev/null || xenv_skip "$p is not installed (scripts/install-deps.sh)"
done
/usr/bin/python3 -c 'import icalendar, dateutil' 2>/dev/null ||
    xenv_skip "python3-icalendar and python3-dateutil are not installed (scripts/install-deps.sh)"

cfg=$CONFIG_DIR/varnolet.cfg
# The program at a fixed moment in zone $ZONE: vn ARGS...; output in $WORK/out, status in $rc.
# Before 1 March of a common year, so that a yearly 29 February is next due on 1 March.
NOW='2027-01-10 12:00:00'
DAYS=1200
vn() { TZ=$ZONE run_at "$NOW" "$@"; }
compare() { TZ=$ZONE /usr/bin/python3 "$(tool ics_vs_agenda.py)" "$@" "$WORK/agenda.json" "$(TZ=$ZONE date -d "$NOW" +%s)" "$DAYS"; }

# calcurse in its own folder, its data and configuration both there; the occurrences as
# "EPOCH SUMMARY" lines.
calcurse_occurrences() { # calcurse_occurrences ICS FOLDER
    rm -rf "$2" && mkdir -p "$2"
    TZ=$ZONE calcurse -D "$2" -C "$2" -i "$1" >"$2/import.log" 2>&1 || return 1
    TZ=$ZONE calcurse -D "$2" -C "$2" -Q --from "$(TZ=$ZONE date -d "$NOW" +%m/%d/%Y)" --days "$((DAYS + 1))" \
        --filter-type apt,recur-apt --format-apt '%(start:%s) %m\n' --format-recur-apt '%(start:%s) %m\n' |
        grep -E '^[0-9]+ '
}
# khal with a scratch configuration and vdir; the occurrences with their offsets.
khal_config() { # khal_config FOLDER [DATETIME_FORMAT]: FOLDER/config for a calendar in FOLDER/cal
    local format=${2:-%Y-%m-%dT%H:%M:%S%z}
    rm -rf "$1" && mkdir -p "$1/cal"
    cat >"$1/config" <<EOF
[calendars]
[[reminders]]
path = $1/cal
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = $format
longdatetimeformat = $format
local_timezone = $ZONE
default_timezone = $ZONE
[default]
default_calendar = reminders
[sqlite]
path = $1/khal.db
EOF
}
khal_occurrences() { # khal_occurrences ICS FOLDER
    khal_config "$2"
    TZ=$ZONE khal -c "$2/config" import --batch -a reminders "$1" >"$2/import.log" 2>&1 || return 1
    TZ=$ZONE khal -c "$2/config" list --format '{start} {title}' --day-format '' \
        "$(TZ=$ZONE date -d "$NOW" +%Y-%m-%d)" "$((DAYS + 1))d" | grep -E '^[0-9]{4}-'
}

# The reminders whose calendar days need care: the month's last day standing in, 29 February in
# common years, and readings the clocks skip or repeat (02:30 in Berlin, 01:30 in New York).
whens=("daily 02:30" "daily 01:30" "weekly Sunday 02:30" "monthly day 31 09:00" "monthly day 30 01:30"
    "monthly day 29 10:00" "monthly day 15 07:00" "yearly Feb 29 08:00" "yearly Mar 12 02:30"
    "yearly Nov 5 01:30" "once Dec 31 23:59" "once Feb 29 12:00")
for ZONE in Europe/Berlin America/New_York; do
    rm -f "$(settings)"
    for when in "${whens[@]}"; do
        vn --add "$when" --message "at $when"
    done
    vn --export-ics "$WORK/reminders.ics"
    check_eq "--export-ics under $ZONE" 0 echo "$rc"
    vn --agenda "$DAYS" --json
    cp "$WORK/out" "$WORK/agenda.json"
    check "icalendar and dateutil expand the export to the agenda under $ZONE" compare "$WORK/reminders.ics"
    calcurse_occurrences "$WORK/reminders.ics" "$WORK/calcurse" >"$WORK/calcurse.list"
    check "calcurse takes every event" grep -q ' 0 skipped' "$WORK/calcurse/import.log"
    # A reading that the clocks going back repeat (02:30 on the last Sunday of October in Berlin)
    # is due at its first occurrence. khal would take the second of a rule's reading, so the
    # export writes those occurrences in UTC; calcurse keeps local readings only (its apts file),
    # so it can hold nothing but the second: there, and only there, it is an hour late.
    check "calcurse expands the export to the agenda under $ZONE" \
        compare --occurrences "$WORK/calcurse.list" --repeated-second
    khal_occurrences "$WORK/reminders.ics" "$WORK/khal" >"$WORK/khal.list"
    check "khal expands the export to the agenda under $ZONE" compare --occurrences "$WORK/khal.list"

    # The export brought back into an empty list is the list it came from.
    vn --list --json
    cp "$WORK/out" "$WORK/exported.json"
    rm -f "$(settings)"
    vn --import-ics "$WORK/reminders.ics"
    check "the export imported adds every reminder under $ZONE" out_has "added ${#whens[@]}, 0 already there,"
    vn --list --json
    check "and the list is the one exported" cmp "$WORK/exported.json" "$WORK/out"
done

# ---- --import-ics -----------------------------------------------------------------------------
ZONE=Europe/Berlin
rm -f "$(settings)"
list_has() { vn --list && out_has "$1"; }

# calcurse's own appointments (its data file), exported by calcurse.
mkdir -p "$WORK/cc-made"
cat >"$WORK/cc-made/apts" <<'EOF'
03/15/2027 @ 09:00 -> 03/15/2027 @ 10:00 |Dentist
01/05/2026 @ 18:00 -> 01/05/2026 @ 18:30 {1W} |Shopping
01/01/2026 @ 07:30 -> 01/01/2026 @ 07:45 {1D} |Stand-up
01/01/2026 @ 07:30 -> 01/01/2026 @ 07:45 {2D} |Every other day
01/15/2026 @ 09:00 -> 01/15/2026 @ 09:00 {1M} |Rent
03/12/2026 @ 08:30 -> 03/12/2026 @ 08:30 {1Y} |Birthday
03/20/2027 [1] Spring
EOF
TZ=$ZONE calcurse -D "$WORK/cc-made" -C "$WORK/cc-made" -xical >"$WORK/calcurse.ics"
check "calcurse exported its appointments" grep -q 'SUMMARY:Birthday' "$WORK/calcurse.ics"
vn --import-ics "$WORK/calcurse.ics" --dry-run
check_eq "--dry-run" 0 echo "$rc"
check "--dry-run lists what it would add" out_has 'would add reminder 1: daily 07:30, next Mon Jan 11 2027 07:30: line'
check "--dry-run writes nothing" test ! -e "$(settings)"
vn --import-ics "$WORK/calcurse.ics"
check_eq "--import-ics of calcurse's file" 0 echo "$rc"
for line in 'added reminder 1: daily 07:30, next Mon Jan 11 2027 07:30: line 14 "Stand-up"' \
    'added reminder 2: weekly Monday 18:00, next Mon Jan 11 2027 18:00: line 20 "Shopping"' \
    'added reminder 3: monthly day 15 09:00, next Fri Jan 15 2027 09:00: line 26 "Rent"' \
    'added reminder 4: yearly Mar 12 08:30, next Fri Mar 12 2027 08:30: line 31 "Birthday"' \
    'added reminder 5: once Mar 15 09:00, next Mon Mar 15 2027 09:00: line 36 "Dentist"' \
    'left out line 4 "Spring": an all-day event without an alarm has no time' \
    'left out line 8 "Every other day": it repeats every 2 DAILY periods (INTERVAL)' \
    'added 5, 0 already there, 2 left out'; do
    check "calcurse's file: $line" out_has "$line"
done
check "the reminders are in the list with their pop-up" \
    list_has ' 4  on   yearly Mar 12 08:30    next Fri Mar 12 2027 08:30  popup                Birthday'
vn --import-ics "$WORK/calcurse.ics"
check "a second import adds nothing" out_has 'added 0, 5 already there, 2 left out'
vn --list
check_eq "and the list is as it was" 5 sh -c "wc -l <'$WORK/out'"

# khal's events, each a file of its vdir as khal new writes it.
khal_config "$WORK/khal-made" '%Y-%m-%d %H:%M'
khal_new() { TZ=$ZONE khal -c "$WORK/khal-made/config" new -a reminders "$@" >/dev/null 2>&1; }
khal_new 2027-03-16 09:00 10:00 "Dentist again" :: "bring the card" --alarms 15m
khal_new 2026-01-08 18:00 19:00 "Choir" -r weekly
khal_new 2027-02-01 "Holiday"
khal_new 2026-01-08 20:00 America/New_York 21:00 "Call" -r monthly
khal_new 2026-01-08 07:00 08:00 "Pills" -r daily -u 2027-03-01
check_eq "khal wrote its five events" 5 sh -c "ls '$WORK/khal-made/cal' | wc -l"
: >"$WORK/khal-import.out"
for f in "$WORK"/khal-made/cal/*.ics; do
    vn --import-ics "$f"
    cat "$WORK/out" >>"$WORK/khal-import.out"
done
cp "$WORK/khal-import.out" "$WORK/out"
for line in 'once Mar 16 08:45, next Tue Mar 16 2027 08:45: line' \
    'weekly Thursday 18:00, next Thu Jan 14 2027 18:00: line' \
    'monthly day 9 02:00, next Tue Feb 9 2027 02:00: line' \
    '"Holiday": an all-day event without an alarm has no time' \
    '"Pills": its rule ends within the year (UNTIL)'; do
    check "khal's files: $line" out_has "$line"
done
check "the alarm's offset moves the reminder" \
    list_has 'once Mar 16 08:45      next Tue Mar 16 2027 08:45  popup                Dentist again'
vn --list --json
check "the message is the SUMMARY and the DESCRIPTION's lines" grep -q '"bring the card"' "$WORK/out"

# Times in another zone, from the system's zone database: a reading New York skips is read with
# the offset before the change, one it repeats at its first occurrence.
printf 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:skipped\r\nDTSTART;TZID=America/New_York:20270314T023000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:twice\r\nDTSTART;TZID=America/New_York:20271107T013000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:Tokyo\r\nDTSTART;TZID=Asia/Tokyo:20270401T090000\r\nRRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    >"$WORK/zones.ics"
vn --import-ics "$WORK/zones.ics" --dry-run
check "a skipped New York reading is an hour on" out_has 'once Mar 14 08:30, next Sun Mar 14 2027 08:30: line 2 "skipped"'
check "a repeated one is its first" out_has 'once Nov 7 06:30, next Sun Nov 7 2027 06:30: line 6 "twice"'
check "Thursday 09:00 in Tokyo is Thursday 02:00 in Berlin" out_has 'weekly Thursday 02:00, next Thu Jan 14 2027 02:00'

# The file's text reaches the terminal without its control characters.
printf 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:bell\x07\r\nDTSTART;TZID=\x1b[2J:20270401T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    >"$WORK/escapes.ics"
vn --import-ics "$WORK/escapes.ics" --dry-run
check "an escape sequence of the file is shown, not sent" out_has 'its time zone \x1B[2J is not known here'
check "no control character reaches the terminal" sh -c "! grep -q \"\$(printf '[\\001-\\011\\033]')\" '$WORK/out'"

# Bad files: one line, status 2, nothing written.
cp "$(settings)" "$WORK/before.cfg"
printf 'not a calendar\n' >"$WORK/plain.txt"
mkfifo "$WORK/fifo"
for bad in "$WORK/plain.txt" "$WORK/missing.ics" "$WORK/fifo" "$WORK"; do
    vn --import-ics "$bad"
    check_eq "refused with status 2: $(basename "$bad")" 2 echo "$rc"
    check_eq "in one line on stderr: $(basename "$bad")" 1 sh -c "grep -c 'varnolet: ' '$WORK/err'"
    check "and nothing written: $(basename "$bad")" cmp -s "$WORK/before.cfg" "$(settings)"
done
finish
