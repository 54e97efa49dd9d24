#!/usr/bin/env bash
# A wave file no longer stops the clock: on a sound device that plays in real time
# (pulse_lib.sh), three reminders fire at the first dispatch, in the list's reverse order:
# "Tea" pops up and plays a 5 s sound, then starts its program; "Plain" (no pop-up) starts its
# program only after that; "Long" waits behind "Tea" in the pop-up. While the 5 s sound plays, the
# restored main window's count goes on ticking; the two programs start after the sound's end, in
# order. Enter shows "Long", whose 60 s sound starts; SIGTERM then ends the program within a
# second, with the settings file and the pending file whole.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
source "$(dirname "$0")/pulse_lib.sh"
pulse_start

dir=$(copy_program main)
marks=$WORK/marker.out
wav_make "$WORK/tea.wav" 5 22050 1 >/dev/null || exit 1
wav_make "$WORK/long.wav" 60 22050 1 >/dev/null || exit 1
past=$(($(date +%s) - 3600))
"$(tool make_settings)" "$dir/varnolet.cfg" \
    --reminder "$past" --line "Plain" --launch "$(tool marker.sh) $marks plain" \
    --reminder "$past" --line "Long" --popup --wave "$WORK/long.wav" \
    --reminder "$past" --line "Tea" --popup --wave "$WORK/tea.wav" --launch "$(tool marker.sh) $marks tea" ||
    exit 1

# Distinct count texts painted so far.
counts() { sed -n 's/^COUNT \(..*\)/\1/p' "$hook" 2>/dev/null | uniq | wc -l; }
starts() { if [ -e "$marks" ]; then sed -n 's/.* argv=\[\([a-z]*\)\] end$/\1/p' "$marks" | paste -sd '|'; fi; }
starts_are() {
    [ "$(starts)" = "$1" ] && return 0
    echo "programs started: '$(starts)', want '$1'" >&2
    return 1
}
captured() { stat -c %s "$ALSA_CAPTURE_FILE" 2>/dev/null || echo 0; }
capture_grows() {
    local a
    a=$(captured)
    sleep 0.3
    [ "$(captured)" -gt "$a" ]
}

start_program main VARNOLET_TEST_LOG="$hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "main window iconic at start" 5 iconic "$w"
restore_main
check_within "the count ticks" 5 sh -c "[ \$(sed -n 's/^COUNT ..*/x/p' '$hook' | uniq -c | wc -l) -ge 1 ]"

# The sound's start is told by the device, whatever the windows show meanwhile.
check_within "Tea's sound starts at the first dispatch" 40 capture_grows
t0=$(now_ms)
c0=$(counts)
sleep 3
c1=$(counts)
check "the count kept ticking while the sound played ($c0 -> $c1 texts in 3 s)" test $((c1 - c0)) -ge 2
check "Tea popped up" shown_is "Tea"
check "no program yet: they wait for the sound's end" starts_are ""
check "the program is not held up" prog_running main
check_within "then Tea's program, then Plain's" 6 starts_are "tea|plain"
elapsed=$(($(now_ms) - t0))
check "not before the 5 s sound had played (${elapsed} ms after it started)" test "$elapsed" -ge 4000
check "Long waited behind Tea, silent" shown_is "Tea"

# The main window back to its icon first: whether a pop-up over a restored window gets the keys is
# a matter of the window manager's focus, not of the sound.
iconify "$w"
check_within "main window iconic again" 5 iconic "$w"
p=$(popup_window "$pid")
check "Enter on the pop-up" keys "$p" Return
check_within "Enter: Long shows" 3 shown_is "Tea|Long"
check_within "its long sound plays" 3 capture_grows
before=$(now_ms)
check "SIGTERM during the sound ends the program" stop_program main 3
took=$(($(now_ms) - before))
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check "within a second (${took} ms)" test "$took" -lt 1000
check_eq "the settings file is whole: all three fired and went" "reminders 0" \
    "$(tool make_settings)" --dump "$dir/varnolet.cfg"
check "the pending file holds Long" grep -aq "Long" "$dir/varnolet.pending"
check "no temporary file left" sh -c "! ls -a '$dir' | grep -q 'tmp'"
check "nothing on stderr" test ! -s "$(prog_err main)"
check "the sound server ends on TERM" xs_stop_pid "$PULSE_PID" 3
finish
