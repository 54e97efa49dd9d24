#!/usr/bin/env bash
# The wave player on a device that plays in real time: a private PulseAudio server with a null
# sink, reached through ALSA's pulse plugin (pulse_lib.sh). WavePlayer::Play on a 1 s WAV
# succeeds, returns no sooner than the sound's length, and the device got every sample. Skipped
# (77) where the sound server or the plugin cannot run. No X server is needed.
XENV_NO_X=1 source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"

source "$(dirname "$0")/pulse_lib.sh"
probe=$(tool wave_pacing_probe) || exit 1
pulse_start
pulse_pid=$PULSE_PID

# ---- the wave player: 1.0 s of 44.1 kHz 16-bit stereo ------------------------------------
wav_make "$WORK/tone.wav" 1.0 44100 2 >/dev/null || exit 1 # 44100 frames
capture=$WORK/tone.raw
rc=0
out=$(ALSA_CAPTURE_FILE=$capture timeout 20 "$probe" "$WORK/tone.wav" 2>"$WORK/log/probe.err") || rc=$?
echo "probe: ${out:-(nothing)} (status $rc)"
ms=$(sed -n 's/^played ok=[01] ms=\([0-9][0-9]*\).*/\1/p' <<<"$out")
check_eq "the player reports success" 0 echo "$rc"
check_eq "and says so" "played ok=1" echo "${out% ms=*}"
check "Play returned no sooner than the sound's 1000 ms (took ${ms:-?} ms)" test "${ms:-0}" -ge 1000
check "the device got the WAV's samples exactly" wav_same "$WORK/tone.wav" "$capture"

# ---- everything stopped by pid ---------------------------------------------------------------
check "the sound server ends on TERM" xs_stop_pid "$pulse_pid" 3
check_not "and is gone" xs_alive "$pulse_pid"
finish
