#!/usr/bin/env bash
# Soak test, not in the default pass (ctest label "soak"; scripts/test.sh leaves it out):
#   ctest --test-dir <build> -L soak --output-on-failure        about 7 minutes of wall time
# or, outside ctest (from a build's tests/e2e folder, as the other e2e scripts):
#   VARNOLET_BIN=<build>/varnolet E2E_TOOLS=<build>/tests/e2e/tools bash tests/e2e/reminders_soak.sh
# Knobs: SOAK_SEED (the kill moments; printed), SOAK_RATE (faked seconds per real second, 360),
#   SOAK_HOURS (faked hours each run spans, 36), XENV_KEEP=1 to keep the folder.
#
# Four copies of the real program on one desktop, each under faketime at 360 times the real
# clock, each spanning 36 faked hours across one daylight-saving change: the spring and autumn
# changes of Europe/Berlin and America/New_York. Each holds daily, weekly, monthly and yearly
# reminders at readings just before, inside and after the changed hour, each launching
# marker.sh with its name, and 1500 disabled reminders that make every write of the settings
# file take a while. Each copy is killed with SIGKILL at random moments (half of them aimed at
# a dispatch, when the settings file is written) and started again at the faked time it would
# have reached. After every kill the settings file reads back whole (the old or the new one, no
# .bad file), with every reminder there at one of its own occurrences and the disabled ones
# untouched. At the end every occurrence fired exactly once, after its moment and no later than
# a dispatch and a restart allow, none twice, none missed, and the file holds each reminder at
# its next occurrence. Only the beat's monotonic clock runs at the real rate, so a dispatch
# every 30 real seconds looks at the reminders every 3 faked hours.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
faketime_env

RATE=${SOAK_RATE:-360}
HOURS=${SOAK_HOURS:-36}
SEED=${SOAK_SEED:-$$}
RANDOM=$SEED
echo "soak: seed $SEED, rate x$RATE, $HOURS faked hours a run"
SOAK=$(tool soak_reminders.py) || exit 1
MAKE=$(tool make_settings) || exit 1
MARKER=$(tool marker.sh) || exit 1
# The latest a reminder may fire after its moment, in real seconds: a dispatch that just missed
# it, then a kill before the next one, the restart and its first dispatch 30 s later.
MAXDELAY_REAL=80
PADDING=1500

INSTANCES=("berlin-spring Europe/Berlin 2027-03-28" "berlin-autumn Europe/Berlin 2027-10-31"
    "ny-spring America/New_York 2027-03-14" "ny-autumn America/New_York 2027-11-07")
declare -A ZONE=() T0=() KILL_AT=() KILLS=() EXPECT_COUNT=()

real_now() { date +%s.%N; }
# The faked moment all copies share: T0 of the copy at ORIGIN, then RATE times the real clock.
fake_at() { awk -v t0="$1" -v o="$ORIGIN" -v r="$RATE" -v now="$2" 'BEGIN { printf "%d", t0 + (now - o) * r }'; }
later_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Half of the lives end at a random moment after the first dispatch, the other half around the
# second dispatch (60 s after the view's start, which comes a second or so after the program's),
# when the file is written. Every life sees its first dispatch, so that a reminder is never held
# back by one kill after another.
schedule_kill() {
    local name=$1 now life
    now=$(real_now)
    if ((RANDOM % 2)); then
        life=$((33 + RANDOM % 43))
    else
        life=$((60 + RANDOM % 2)).$((200 + RANDOM % 800))
    fi
    KILL_AT[$name]=$(awk -v n="$now" -v l="$life" 'BEGIN { printf "%.3f", n + l }')
}

start_copy() {
    local name=$1 now off
    now=$(real_now)
    off=$(awk -v f="$(fake_at "${T0[$name]}" "$now")" -v n="$now" 'BEGIN { printf "%d", f - n }')
    start_program "$name" "${FAKE_ENV[@]}" FAKETIME="+$off x$RATE" TZ="${ZONE[$name]}" \
        XDG_CONFIG_HOME="$WORK/config-$name"
    schedule_kill "$name"
}

dump_of() { TZ=${ZONE[$1]} "$MAKE" --dump "$(prog_dir "$1")/varnolet.cfg"; }

# After a SIGKILL: the file reads back whole, holds everything, the disabled reminders as they
# were; each reminder it moved past an occurrence that has not launched was lost between the
# write and the launch (excused) only when the killed copy had written the file just before.
after_kill() {
    local name=$1 killed=$2 dir
    dir=$(prog_dir "$name")
    sleep 1 # programs launched just before the kill write their marker lines
    local d=$WORK/$name.kill${KILLS[$name]}.dump
    if ! dump_of "$name" >"$d" 2>&1; then
        check "$name kill ${KILLS[$name]}: the settings file reads back whole" false
        cat "$d"
        return
    fi
    local n
    n=$(sed -n 's/^reminders //p' "$d")
    local written recent=()
    written=$(date -r "$dir/varnolet.cfg" +%s.%N)
    later_than "$written" "$(awk -v k="$killed" 'BEGIN { print k - 1.5 }')" &&
        recent=("$WORK/$name.marks" "${T0[$name]}")
    if "$PYTHON" "$SOAK" snapshot "${ZONE[$name]}" "$WORK/$name.plan" "$d" ${recent[@]+"${recent[@]}"} \
        >"$d.check" 2>&1 && [ "$n" = "${EXPECT_COUNT[$name]}" ] &&
        cmp -s <(grep ' enabled=0 ' "$d") "$WORK/$name.disabled" && ! ls "$dir" | grep -q '\.bad'; then
        check "$name kill ${KILLS[$name]}: the settings file reads back whole, every reminder at an occurrence" true
    else
        check "$name kill ${KILLS[$name]}: the settings file reads back whole, every reminder at an occurrence" false
        echo "       $n reminders (want ${EXPECT_COUNT[$name]}); $(ls "$dir" | tr '\n' ' ')"
        sed 's/^/       /' "$d.check"
        cmp <(grep ' enabled=0 ' "$d") "$WORK/$name.disabled" | sed 's/^/       /'
    fi
    grep '^EXCUSE ' "$d.check" | cut -d' ' -f2- >>"$WORK/$name.excused"
}

# ---- the settings files -------------------------------------------------------------------
padding=()
for ((i = 0; i < PADDING; i++)); do
    padding+=(--reminder $((1800000000 + i * 60)) --disabled --frequency daily --hour $((i % 24))
        --line "Padding reminder $i, never enabled" --line "a second line to make the file larger")
done
for inst in "${INSTANCES[@]}"; do
    read -r name zone change <<<"$inst"
    ZONE[$name]=$zone
    T0[$name]=$(TZ=$zone date -d "$change -1 day 21:00" +%s)
    KILLS[$name]=0
    : >"$WORK/$name.excused"
    mkdir -p "$WORK/config-$name"
    dir=$(copy_program "$name")
    "$PYTHON" "$SOAK" plan "$zone" "$change" "${T0[$name]}" >"$WORK/$name.plan" || exit 1
    args=()
    while read -r rname freq month day hour minute first; do
        args+=(--reminder "$first" --frequency "$freq" --month "$month" --day "$day" --hour "$hour"
            --minute "$minute" --launch "/usr/bin/env -u LD_PRELOAD -u FAKETIME $MARKER $WORK/$name.marks $rname")
    done <"$WORK/$name.plan"
    "$MAKE" "$dir/varnolet.cfg" "${padding[@]}" "${args[@]}" || exit 1
    dump_of "$name" >"$WORK/$name.first.dump" || exit 1
    grep ' enabled=0 ' "$WORK/$name.first.dump" >"$WORK/$name.disabled"
    EXPECT_COUNT[$name]=$(sed -n 's/^reminders //p' "$WORK/$name.first.dump")
done
echo "soak: settings file of $(stat -c %s "$dir/varnolet.cfg") bytes, ${EXPECT_COUNT[$name]} reminders"

# ---- the run --------------------------------------------------------------------------------
ORIGIN=$(real_now)
for inst in "${INSTANCES[@]}"; do
    read -r name _ <<<"$inst"
    start_copy "$name"
done
stop_real=$(awk -v o="$ORIGIN" -v h="$HOURS" -v r="$RATE" 'BEGIN { printf "%.3f", o + h * 3600 / r }')
while ! later_than "$(real_now)" "$stop_real"; do
    for inst in "${INSTANCES[@]}"; do
        read -r name _ <<<"$inst"
        now=$(real_now)
        later_than "$now" "${KILL_AT[$name]}" || continue
        KILLS[$name]=$((KILLS[$name] + 1))
        kill -KILL "$(prog_pid "$name")" 2>/dev/null
        wait_exit "$name" 5 >/dev/null 2>&1
        echo "soak: $name killed at $(TZ=${ZONE[$name]} date -d "@$(fake_at "${T0[$name]}" "$now")" '+%F %T %Z') (faked)"
        after_kill "$name" "$now"
        start_copy "$name"
    done
    sleep 0.05
done

# ---- the end ----------------------------------------------------------------------------------
for inst in "${INSTANCES[@]}"; do
    read -r name zone _ <<<"$inst"
    end=$(fake_at "${T0[$name]}" "$(real_now)")
    check "$name: SIGTERM ends the last run" stop_program "$name" 10
    dump_of "$name" >"$WORK/$name.last.dump"
    check "$name: the final settings file reads back whole" test $? -eq 0
    touch "$WORK/$name.marks"
    echo "--- $name ($zone, from $(TZ=$zone date -d "@${T0[$name]}" '+%F %R %Z') to $(TZ=$zone date -d "@$end" '+%F %R %Z'), ${KILLS[$name]} kills, $(ls "$(prog_dir "$name")" | grep -c '^varnolet\.cfg\.') left mid-write"
    check "$name: every occurrence fired once, at its moment, none twice, none missed; next ones stored" \
        "$PYTHON" "$SOAK" check "$zone" "$WORK/$name.plan" "$WORK/$name.marks" "$WORK/$name.last.dump" \
        "${T0[$name]}" "$ORIGIN" "$RATE" "$end" $((MAXDELAY_REAL * RATE)) "$WORK/$name.excused"
    sed 's/^/    /' "$WORK/log/check.out"
done
finish
