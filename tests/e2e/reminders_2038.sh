#!/usr/bin/env bash
# The clock past 2038-01-19 03:14:07 UTC, the last second a signed 32-bit count holds. The real
# program starts under faketime at 03:13:45 UTC with a Daily pop-up reminder at 03:14 and a Big
# Event on 1 January 2038. The first dispatch, 30 s after the start (03:14:15), fires the
# reminder; Enter hides the pop-up; the restored main view counts since the Big Event; after
# SIGTERM the settings file holds the reminder's next occurrence, 20 January 2038 03:14, in its
# four bytes (unsigned seconds since 1970).
XENV_TZ=UTC
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
golden_settings new_year_2038.cfg "$dir/varnolet.cfg" || exit 1

last_count() { sed -n 's/^COUNT \(..*\)/\1/p' "$hook" 2>/dev/null | tail -n 1; }
counts_since() { last_count | grep -Eq '^18 Days, 3 Hrs, 1[45] Mins, & [0-9]+ Secs?$'; }
lines_since() { [ "$(sed -n 's/^LINES //p' "$hook" 2>/dev/null | tail -n 1)" = "It's Been|Since New Year 2038" ]; }

start_main FAKETIME="@2038-01-19 03:13:45" VARNOLET_TEST_LOG="$hook"
check_not "no pop-up before the first dispatch" popup_window "$pid"
check_within "the pop-up shows at the first dispatch, past 03:14:07" 40 popup_window "$pid"
p=$(popup_window "$pid")
check_within "it shows the Daily reminder" 3 shown_is "Past 2038"
keys "$p" Return
check_within "Enter: the pop-up hides" 3 no_popup "$pid"

restore "$w"
check_within "restored: Normal" 5 normal "$w"
check_within "the count runs since the Big Event" 5 counts_since
echo "count shown: $(last_count)"
check_within "It's Been ... Since" 3 lines_since

check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
"$(tool make_settings)" --dump "$dir/varnolet.cfg" >"$WORK/after.txt" 2>&1
check "the settings file reads back" test $? -eq 0
check_eq "the Daily reminder advanced to the next day" \
    "freq=daily enabled=1 time=$(at '2038-01-20 03:14:00') local=2038-01-20 03:14:00" \
    sed -n '2s/^0 \(freq=[^ ]*\) \(enabled=[01]\) .*\(time=[^ ]*\) \(local=[^ ]* [^ ]*\) .*/\1 \2 \3 \4/p' "$WORK/after.txt"
# 2147570040 = 0x80015178, little-endian, after the 201 bytes of settings and the reminder's three
# empty strings and twelve 16-bit words.
check_eq "stored as unsigned seconds" "78 51 01 80" \
    sh -c "od -An -tx1 -j 228 -N 4 '$dir/varnolet.cfg' | sed 's/^ *//'"
check "nothing set aside" sh -c "! ls '$dir' | grep -q '\\.bad'"
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
