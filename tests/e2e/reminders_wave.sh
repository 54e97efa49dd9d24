#!/usr/bin/env bash
# Play .WAV on the real program, through an ALSA configuration whose default device writes to a
# file: the pop-up reminder's wave file reaches the device sample for sample. A reminder whose
# wave file is missing fails quietly: one line on stderr, its program still starts, the program
# runs on and the pop-up still shows and plays.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
marks=$WORK/marker.out
wav_make "$WORK/tone.wav" 1 22050 2 # 22050 frames >/dev/null || exit 1
missing="$WORK/no such dir/gone.wav"
past=$(date -d '2026-01-05 09:00' +%s)
# The dispatch goes from the last reminder to the first: the missing wave file comes first.
portable_settings \
    --reminder "$past" --line "Tea is ready" --popup --wave "$WORK/tone.wav" \
    --reminder "$past" --wave "$missing" --launch "$(tool marker.sh) $marks after-the-wave"

captured_bytes() { stat -c %s "$ALSA_CAPTURE_FILE" 2>/dev/null || echo 0; }
# The capture is whole once it holds the 22050 frames of 4 bytes (a player may pad with zeros).
capture_whole() { [ "$(captured_bytes)" -ge $((22050 * 4)) ]; }

start_main FAKETIME="@$SHELL_START_TIME" VARNOLET_TEST_LOG="$hook"
sound_libraries() { grep -E 'libsndfile|libasound' "/proc/$pid/maps"; }
check_not "no sound library loaded before the first sound" sound_libraries
check_within "the pop-up shows at the first dispatch" 40 popup_window "$pid"
p=$(popup_window "$pid")
check_within "with its reminder" 3 grep -q '^POPUP Tea is ready$' "$hook"
check_within "the wave file reached the sound device" 5 capture_whole
check "sample for sample (zero padding allowed)" wav_prefix "$WORK/tone.wav" "$ALSA_CAPTURE_FILE"
check "the sound libraries were loaded for it" sound_libraries
check_within "the missing wave file did not stop the program launch" 5 grep -q 'argv=\[after-the-wave\] end$' "$marks"
check_eq "one line on stderr for the missing file" 1 grep -c "^varnolet: cannot play $missing" "$(prog_err main)"
check_eq "and nothing else" 1 sh -c "wc -l <'$(prog_err main)'"
check "the program runs on" prog_running main
keys "$p" Return
check_within "Enter hides the pop-up" 3 no_popup "$pid"
check "SIGTERM ends the program" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check_eq "both One Time reminders are gone" "reminders 0" "$(tool make_settings)" --dump "$dir/varnolet.cfg"
finish
