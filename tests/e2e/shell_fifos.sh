#!/usr/bin/env bash
# Files that never answer: a FIFO where a wave file or the zone file should be (a hung mount is
# the same to a reader). The clock opens no such file in a way that waits: the zone file re-pointed
# at a FIFO leaves it ticking and answering later starts, and a reminder whose wave file is a FIFO
# fails in one line, after which SIGTERM still ends the program with its settings written.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

Z=/usr/share/zoneinfo
[ -e "$Z/Pacific/Kiritimati" ] && [ -e "$Z/Pacific/Pago_Pago" ] || xenv_skip "tzdata is not installed"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

# ---- the zone file -----------------------------------------------------------------------------
link=$WORK/zone/localtime
mkdir -p "$WORK/zone"
mkfifo "$WORK/zone/fifo"
ln -s "$Z/Pacific/Kiritimati" "$link"
point_at() { ln -s "$1" "$link.new" && mv -T "$link.new" "$link"; }
title_in() { [ "$(window_title "$1")" = "$(TZ=$2 date +'%b %d')" ]; }
counts() { grep -c '^COUNT ' "$WORK/log/zone.hook" 2>/dev/null || echo 0; }
counts_above() { [ "$(counts)" -gt "$1" ]; }

copy_program zone >/dev/null
saved_tz=$TZ
unset TZ
start_program zone VARNOLET_ZONEINFO_LINK="$link" VARNOLET_TEST_LOG="$WORK/log/zone.hook"
export TZ=$saved_tz
w=$(wait_window "$(prog_pid zone)" 5 managed)
check_within "zone: comes up iconic" 5 iconic "$w"
restore "$w"
check_within "zone: restored, the count line ticks" 5 counts_above 1

point_at "$WORK/zone/fifo"
sleep 1 # past the watcher's settling delay: it has looked at the FIFO
n=$(counts)
check_within "zone FIFO: the count line still ticks" 3 counts_above "$n"
second_start() {
    local rc=0
    (cd "$WORK" && unset TZ && VARNOLET_ZONEINFO_LINK="$link" timeout 10 "$(prog_exe zone)") \
        >"$WORK/log/second.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || { echo "second start: status $rc: $(cat "$WORK/log/second.out")" >&2; return 1; }
}
check "zone FIFO: a second start is answered by the running clock" second_start
check_eq "zone FIFO: one line says the zone file is not read" 1 \
    grep -c "^varnolet: zone file $link: it is a FIFO, not read" "$(prog_err zone)"
iconify "$w"
check_within "zone: iconic again" 5 iconic "$w"
point_at "$Z/Pacific/Pago_Pago"
check_within "zone: a zone file again is followed" 3 title_in "$w" Pacific/Pago_Pago
check "zone: ends on TERM" stop_program zone

# Started with the zone file a FIFO already: the clock comes up and answers, and follows the zone
# file once it is one again.
point_at "$WORK/zone/fifo"
rm -f "$(prog_err zone)"
unset TZ
start_program zone VARNOLET_ZONEINFO_LINK="$link"
export TZ=$saved_tz
w=$(wait_window "$(prog_pid zone)" 5 managed)
check_within "zone FIFO at start: comes up iconic" 5 iconic "$w"
point_at "$Z/Pacific/Kiritimati"
check_within "zone FIFO at start: the zone file is followed once it is one" 3 title_in "$w" Pacific/Kiritimati
check "zone FIFO at start: a second start is answered" second_start
check "zone FIFO at start: ends on TERM" stop_program zone

# ---- the wave file -----------------------------------------------------------------------------
dir=$(copy_program wave)
mkfifo "$WORK/sound.wav"
"$(tool make_settings)" "$dir/varnolet.cfg" \
    --reminder "$(($(date +%s) - 60))" --wave "$WORK/sound.wav" --launch "$(tool marker.sh) $WORK/marks fired" ||
    exit 1
start_program wave VARNOLET_TEST_LOG="$WORK/log/wave.hook"
w=$(wait_window "$(prog_pid wave)" 5 managed)
check_within "wave: comes up iconic" 5 iconic "$w"
check_within "wave: the reminder fires at the first dispatch" 40 grep -q 'argv=\[fired\] end$' "$WORK/marks"
check_within "wave FIFO: one line says it is not played" 5 \
    grep -q "^varnolet: cannot play $WORK/sound.wav: it is a FIFO" "$(prog_err wave)"
# What SIGTERM writes is seen: the file is made afresh by the shutdown.
rm -f "$dir/varnolet.cfg"
check "wave FIFO: SIGTERM ends the program" stop_program wave 5
check_eq "wave FIFO: exit status" 0 echo "${PROG_RC[wave]:-}"
check_eq "wave FIFO: the settings were written at the end" "reminders 0" "$(tool make_settings)" --dump "$dir/varnolet.cfg"
finish
