#!/usr/bin/env bash
# The real program, TZ unset, follows its zone file while it runs. VARNOLET_ZONEINFO_LINK names
# the file it follows in place of /etc/localtime (only tests set it). The zones are 25 hours
# apart (Kiritimati +14, Pago Pago -11), so the date in the title and the hour on the icon
# always differ. Within two seconds of the link being replaced (by rename, as timedated does, or
# removed and made again) the icon, its title and the stored due moment of a daily 07:30
# reminder are those of the new zone. With TZ set the program keeps TZ's zone.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

Z=/usr/share/zoneinfo
east=Pacific/Kiritimati
west=Pacific/Pago_Pago
[ -e "$Z/$east" ] && [ -e "$Z/$west" ] || xenv_skip "tzdata is not installed"
link=$WORK/zone/localtime
mkdir -p "$WORK/zone"
ln -s "$Z/$east" "$link"
# a new link renamed over the old one, as timedated and `ln -sf` do
point_by_rename() { ln -s "$Z/$1" "$link.new" && mv -T "$link.new" "$link"; }
point_by_recreate() { rm -f "$link" && ln -s "$Z/$1" "$link"; }

# The next 07:30 in a zone, seconds since 1970.
next_0730() {
    local t
    t=$(TZ=$1 date -d 'today 07:30' +%s)
    [ "$t" -gt "$(date +%s)" ] || t=$(TZ=$1 date -d 'tomorrow 07:30' +%s)
    echo "$t"
}
title_in() { [ "$(window_title "$1")" = "$(TZ=$2 date +'%b %d')" ]; }
# face_in W ZONE: the live icon is the face render_face paints for now in that zone
face_in() {
    icon_png "$1" "$WORK/icon.png" 64x64 >/dev/null 2>&1 || return 1
    TZ=$2 QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$dir/varnolet.cfg" icon "$WORK/ref.png" || return 1
    [ "$(compare -metric AE "$WORK/icon.png" "$WORK/ref.png" null: 2>&1)" = 0 ]
}
due_at() { "$(tool make_settings)" --dump "$dir/varnolet.cfg" | grep -q "^0 freq=daily .* time=$1 "; }

dir=$(copy_program main)
# The Big Event in July: in Berlin (CET now, CEST then) the count runs an hour longer than in
# Kiritimati, which has no daylight-saving time.
"$(tool make_settings)" "$dir/varnolet.cfg" --big-event "$(date -d '2027-07-01 12:00 UTC' +%s)" \
    --reminder "$(next_0730 "$east")" --frequency daily --hour 7 --minute 30 --line "Morning" --popup || exit 1
cp "$dir/varnolet.cfg" "$WORK/start.cfg"

saved_tz=$TZ
unset TZ
start_program main VARNOLET_ZONEINFO_LINK="$link" VARNOLET_TEST_LOG="$WORK/log/main.hook"
export TZ=$saved_tz
w=$(wait_window "$(prog_pid main)" 5 managed)
check_within "comes up iconic" 5 iconic "$w"
check_within "the title is the date in $east" 3 title_in "$w" "$east"
check_within "the icon shows the time in $east" 3 face_in "$w" "$east"

point_by_rename "$west"
check_within "after a rename: the title is the date in $west within 2 s" 2 title_in "$w" "$west"
check_within "the icon shows the time in $west" 2 face_in "$w" "$west"
want=$(next_0730 "$west")
check_within "the daily 07:30 is stored as 07:30 in $west ($(TZ=$west date -d "@$want" '+%F %R %Z'))" 2 due_at "$want"
"$(tool make_settings)" --dump "$dir/varnolet.cfg"

check_not "moving west fires nothing" grep -q '^POPUP' "$WORK/log/main.hook"

# Back east the clock jumps 25 hours on: the 07:30 the reminder was waiting for has passed
# there, so it fires at once (not lost), and is then due at the next 07:30 in Kiritimati.
point_by_recreate "$east"
check_within "after a re-made link: the title is the date in $east again within 2 s" 2 title_in "$w" "$east"
check_within "the icon shows the time in $east again" 2 face_in "$w" "$east"
check_within "the 07:30 jumped over fires at once" 2 grep -q '^POPUP Morning' "$WORK/log/main.hook"
want=$(next_0730 "$east")
check_within "the daily 07:30 is then stored as the next 07:30 in $east" 2 due_at "$want"

# The count in the restored window is worked out in the new zone as well.
restore_main
check_within "the count line paints" 3 grep -q '^COUNT ..' "$WORK/log/main.hook"
# the hours of the count line's last text; the line leaves out a nought ("7 Days, 45 Mins")
count_hours() {
    grep '^COUNT ' "$WORK/log/main.hook" | tail -n 1 |
        sed -n -e 's/^COUNT .* \([0-9][0-9]*\) Hrs\{0,1\},.*/\1/p' -e t -e 's/^COUNT .*/0/p'
}
hours_are() { [ "$(count_hours)" = "$1" ]; }
h=$(count_hours)
point_by_rename Europe/Berlin
check_within "in Berlin the count is an hour longer within 2 s ($h Hrs before)" 2 hours_are "$(((h + 1) % 24))"
grep '^COUNT ' "$WORK/log/main.hook" | uniq | tail -n 3
check "ends on TERM" stop_program main
check "nothing said on stderr" test ! -s "$(prog_err main)"

# With TZ set, that zone is kept: the link changes, the title does not.
rm -f "$link"
ln -s "$Z/$west" "$link"
cp "$WORK/start.cfg" "$dir/varnolet.cfg"
start_program main TZ="$east" VARNOLET_ZONEINFO_LINK="$link"
w=$(wait_window "$(prog_pid main)" 5 managed)
check_within "TZ set: comes up iconic" 5 iconic "$w"
check_within "TZ set: the title is the date in TZ's zone" 3 title_in "$w" "$east"
point_by_rename "$east"
point_by_rename "$west"
sleep 1.5
check "TZ set: still the date in TZ's zone after the link changed" title_in "$w" "$east"
check "TZ set: ends on TERM" stop_program main
finish
