#!/usr/bin/env bash
# The program's iCalendar export read by real calendar programs, on real files and no display:
# the same reminders exported in Berlin and in New York, expanded over 1,200 days by calcurse
# (imported with calcurse -i into a scratch folder), by khal (imported into a scratch vdir) and by
# icalendar with dateutil, occurrence for occurrence the program's own --agenda --json.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env
for p in calcurse khal; do
    command -v "$p" >/dev/null || xenv_skip "$p is not installed (scripts/install-deps.sh)"
done
/usr/bin/python3 -c 'import icalendar, dateutil' 2>/dev/null ||
    xenv_skip "python3-icalendar and python3-dateutil are not installed (scripts/install-deps.sh)"

dir=$(copy_program calendars)
exe=$(prog_exe calendars)
cfg=$XDG_CONFIG_HOME/varnolet/varnolet.cfg
# The program at a fixed moment in zone $ZONE: vn ARGS...; output in $WORK/out, status in $rc.
# Before 1 March of a common year, so that a yearly 29 February is next due on 1 March.
NOW='2027-01-10 12:00:00'
DAYS=1200
vn() {
    rc=0
    env TZ="$ZONE" "${FAKE_ENV[@]}" FAKETIME="@$NOW" "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
settings() { if [ -e "$dir/varnolet.cfg" ]; then echo "$dir/varnolet.cfg"; else echo "$cfg"; fi; }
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
khal_config() { # khal_config FOLDER: writes FOLDER/config for a calendar in FOLDER/cal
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
datetimeformat = %Y-%m-%dT%H:%M:%S%z
longdatetimeformat = %Y-%m-%dT%H:%M:%S%z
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
    # calcurse (for some rules) and khal place a reading that the clocks repeat (02:30 on the last
    # Sunday of October in Berlin) at its second occurrence, an hour after the first that RFC 5545
    # and the program take: there either is let through, everything else must be exact.
    check "calcurse expands the export to the agenda under $ZONE" \
        compare --occurrences "$WORK/calcurse.list" --repeated-either
    khal_occurrences "$WORK/reminders.ics" "$WORK/khal" >"$WORK/khal.list"
    check "khal expands the export to the agenda under $ZONE" compare --occurrences "$WORK/khal.list" --repeated-either
done
finish
