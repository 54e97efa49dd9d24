# Sourced by the shell_*.sh tests after xenv.sh: the program under a frozen-start clock.
# Under LeakSanitizer: libdbus (loaded by Qt's xcb platform) keeps one buffer to the end; only
# that is let through, our own leaks still fail the run.
printf 'leak:libdbus-1.so\n' >"$WORK/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$WORK/lsan.supp:print_suppressions=0"
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
# The clock starts at this moment and runs on; Qt's timers keep the real monotonic clock.
SHELL_START_TIME='2026-01-05 09:05:00'
faketime_env() {
    [ -e "$FAKETIME_LIB" ] || xenv_skip "libfaketime is not installed (scripts/install-deps.sh)"
    # A sanitizer build wants its runtime first; faketime comes first here on purpose.
    FAKE_ENV=(LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$SHELL_START_TIME" FAKETIME_DONT_FAKE_MONOTONIC=1
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}
# profile_value SECTION KEY: a value of the program's profile
profile_value() { # profile_value SECTION KEY
    awk -v s="[$1]" -v k="$2" '$0 == s {in_s = 1; next} /^\[/ {in_s = 0} in_s && index($0, k "=") == 1 {print substr($0, length(k) + 2)}' \
        "$XDG_CONFIG_HOME/varnolet.ini" 2>/dev/null
}
# wrap_program NAME PROGRAM COMMAND...: NAME starts PROGRAM through COMMAND, which execs what
# follows it ("prlimit --fsize=1500 --", "env -u XDG_RUNTIME_DIR"), so that the process id is the
# program's; $WORK/NAME runs it the same way from the command line.
wrap_program() {
    local name=$1 prog=$2
    shift 2
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$*" "$prog" >"$WORK/$name"
    chmod +x "$WORK/$name"
    PROG_EXE[$name]=$WORK/$name
    mkdir -p "$WORK/cwd-$name"
}
settings_size() { stat -c %s "$1/varnolet.cfg" 2>/dev/null; }
# Where a program without a portable varnolet.cfg beside it keeps its settings.
CONFIG_DIR=$XDG_CONFIG_HOME/varnolet

# ---- a copy of the program on the faked clock, and its command line ----
# program_copy NAME: the program copied to run as NAME on the faked clock: $dir is the copy's
# folder, $exe the program, $FAKE_ENV the clock's environment.
program_copy() {
    faketime_env
    dir=$(copy_program "$1")
    exe=$(prog_exe "$1")
}
# portable_settings [ARGS...]: $cfg, the settings file beside the copy, written afresh by
# make_settings with ARGS; the test goes no further if it cannot be written.
portable_settings() {
    cfg=$dir/varnolet.cfg
    "$(tool make_settings)" "$cfg" "$@" || exit 1
}
# settings: the file the copy keeps its settings in, the portable one beside it if there is one.
settings() { if [ -e "$dir/varnolet.cfg" ]; then echo "$dir/varnolet.cfg"; else echo "$CONFIG_DIR/varnolet.cfg"; fi; }
# dump: the settings file as make_settings --dump reads it ("reminders N", then a line a reminder).
dump() { "$(tool make_settings)" --dump "$(settings)"; }
# stored_time: the first reminder's moment as the settings file holds it, in seconds since 1970;
# stored_is EPOCH: it is EPOCH.
stored_time() { dump | sed -n 2p | sed -n 's/.* time=\([0-9]*\) .*/\1/p'; }
stored_is() {
    [ "$(stored_time)" = "$1" ] && return 0
    echo "stored $(stored_time) ($(date -d "@$(stored_time)" '+%F %T %Z')), want $1 ($(date -d "@$1" '+%F %T %Z'))" >&2
    return 1
}
# reminder_count_is N: the settings file holds N reminders.
reminder_count_is() {
    dump | grep -qx "reminders $1" && return 0
    echo "the settings file holds: $(dump | head -n 1), want reminders $1" >&2
    return 1
}
# run_at WHEN ARGS...: the program's command line with the faked clock at WHEN ('YYYY-MM-DD
# hh:mm:ss' in $TZ; TZ=ZONE run_at ... for another zone); its output in $WORK/out, its errors in
# $WORK/err, its status in $rc.
run_at() {
    local when=$1
    shift
    rc=0
    env "${FAKE_ENV[@]}" FAKETIME="@$when" "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
out_has() { grep -qF -- "$1" "$WORK/out" || { echo "output: $(cat "$WORK/out")" >&2; return 1; }; }
out_lacks() { ! grep -qF -- "$1" "$WORK/out" || { echo "output: $(cat "$WORK/out")" >&2; return 1; }; }
# at 'YYYY-MM-DD hh:mm': that reading of the test's zone ($TZ) in seconds since 1970.
at() { date -d "$1" +%s; }
# start_main ENV...: the main copy started on the faked clock with ENV besides: $pid, and $w its
# main window, which comes up as its icon.
start_main() {
    start_program main "${FAKE_ENV[@]}" "$@"
    pid=$(prog_pid main)
    w=$(wait_window "$pid" 10 managed)
    check_within "main window iconic at start" 5 iconic "$w"
}
# restore_main: the main window ($w) restored from its icon.
restore_main() {
    restore "$w"
    check_within "restored" 5 normal "$w"
}

# ---- a fast fake clock and the program's dialogs, for tests that drive the real dialogs ----
# Set speed, start_s (the faked start, seconds since 1970) and launched_ms (now_ms at the
# launch) first. fake_now estimates the program's clock from outside.
fake_now() { echo $((start_s + speed * ($(now_ms) - launched_ms) / 1000)); }
fake_at_least() { # fake_at_least EPOCH
    [ "$(fake_now)" -ge "$1" ] && return 0
    echo "the program's clock reads about $(date -d "@$(fake_now)" +%T), before $(date -d "@$1" +%T)" >&2
    return 1
}
# dialog TITLE_REGEX: the program's ($pid) visible window of that title
dialog() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | _hex_ids | head -n 1 | grep .; }
no_dialog() { ! dialog "$1" >/dev/null; }
type_into() { activate "$1" && xdotool type --delay 20 "$2"; }

# ---- a panel where the minimized clock shows ----
# start_panel: a dock window as a desktop's panel is, so that a first start of the program on
# this openbox (no tray, no taskbar) finds the clock seen and says nothing about it.
start_panel() {
    "$(tool dockpanel)" >"$WORK/log/dockpanel.out" 2>&1 &
    track_pid $!
    poll 5 grep -q ready "$WORK/log/dockpanel.out"
}
# tray_icon PID: the program's tray icon, its viewable window that a tray embedded.
tray_icon() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null | _hex_ids); do
        xprop -id "$w" _XEMBED_INFO 2>/dev/null | grep -q '= ' && { echo "$w"; return 0; }
    done
    return 1
}
# popup_window [PID]: the program's (PID, else $pid) reminder pop-up, when it shows.
popup_window() {
    xdotool search --all --onlyvisible --pid "${1:-$pid}" --name '^Reminder$' 2>/dev/null | _hex_ids | head -n 1 | grep .
}
no_popup() { ! popup_window "$@" >/dev/null; }
# The main copy's test log (its VARNOLET_TEST_LOG), where the pop-up writes what it paints.
hook=$WORK/log/main.hook
# The messages the pop-up painted ($hook: the program's VARNOLET_TEST_LOG), in order, joined by |.
shown() { sed -n 's/^POPUP //p' "$hook" 2>/dev/null | uniq | paste -sd '|'; }
shown_is() {
    [ "$(shown)" = "$1" ] && return 0
    echo "the pop-up painted '$(shown)', want '$1'" >&2
    return 1
}
# late_is LINE: the last late line the pop-up painted is LINE.
late_is() { [ "$(sed -n 's/^LATE //p' "$hook" 2>/dev/null | tail -n 1)" = "$1" ]; }
