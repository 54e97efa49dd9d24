#!/usr/bin/env bash
# The real program's agenda over a long stretch: 2,000 daily reminders over 3,660 days within
# 256 MiB of address space (prlimit --as), with every occurrence there (7,320,000 lines), and
# --json a valid document with every occurrence in time order, written as it goes.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy agenda
mkdir -p "$CONFIG_DIR"
# Each reminder's stored moment is its next occurrence after NOW, as a commit leaves it.
NOW='2027-06-01 12:00:30'
now=$(TZ=UTC date -d "$NOW" +%s)
midnight=$((now - now % 86400))
args=()
for i in $(seq 0 1999); do
    hour=$((i % 24)) minute=$((i / 24 % 60))
    next=$((midnight + hour * 3600 + minute * 60))
    [ "$next" -gt "$now" ] || next=$((next + 86400))
    args+=(--reminder "$next" --line "reminder $i" --popup --frequency daily --hour "$hour" --minute "$minute")
done
"$(tool make_settings)" "$CONFIG_DIR/varnolet.cfg" "${args[@]}"

days=3660
# Under AddressSanitizer the shadow memory alone is terabytes of address space: the bound cannot
# be held there, and a shorter stretch keeps the run short.
limit=(prlimit --as=$((256 << 20)))
if ldd "$exe" | grep -q libasan; then
    limit=()
    days=366
fi
vn() { env TZ=UTC "${FAKE_ENV[@]}" FAKETIME="@$NOW" "$@"; }

rc=0
vn "${limit[@]}" "$exe" --agenda "$days" >"$WORK/agenda" 2>"$WORK/err" || rc=$?
check_eq "the agenda over $days days ends well" "0 " echo "$rc $(head -c 200 "$WORK/err")"
check_eq "every occurrence: 2,000 a day" $((2000 * days)) sh -c "wc -l <'$WORK/agenda'"
check "the first is the first due after now" sh -c "head -n 1 '$WORK/agenda' | grep -q '^Tue Jun 1 2027 12:01  #37 '"
last="$(TZ=UTC date -d "@$((now + days * 86400))" '+%a %b %-d %Y') 12:00 #1453 reminder 1452"
check_eq "the last is the last before the stretch ends" "$last" sh -c "tail -n 1 '$WORK/agenda' | tr -s ' '"
rm -f "$WORK/agenda"

rc=0
vn "${limit[@]}" "$exe" --agenda 30 --json >"$WORK/agenda.json" 2>"$WORK/err" || rc=$?
check_eq "--agenda 30 --json ends well" "0 " echo "$rc $(head -c 200 "$WORK/err")"
check "--json is one valid document with every occurrence, in time order" /usr/bin/python3 -c "
import json
d = json.load(open('$WORK/agenda.json'))
assert len(d) == 2000 * 30, len(d)
assert [e['due_epoch'] for e in d] == sorted(e['due_epoch'] for e in d)
assert d[0] == {'due': '2027-06-01T12:01:00+00:00', 'due_epoch': $((now + 30)), 'reminder': 37,
                'text': 'reminder 36', 'notes': []}, d[0]"
finish
