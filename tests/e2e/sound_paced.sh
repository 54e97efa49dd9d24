#!/usr/bin/env bash
# The wave player on a device that plays in real time: a private PulseAudio server with a null
# sink, reached through ALSA's pulse plugin behind a file-plugin tee (alsa/pulse-capture.conf).
# WavePlayer::Play on a 1 s WAV succeeds, returns no sooner than the sound's length, and the
# device got every sample. Skipped (77) where the sound server or the plugin cannot run.
# No X server is needed. Every audio step runs under `timeout`: the pulse plugin has been seen
# to hang in poll() (with PULSE_LATENCY_MSEC set, which is therefore never set here).
XENV_NO_X=1 source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
    xenv_skip "pulseaudio and pactl are not installed (pulseaudio, pulseaudio-utils)"
fi
compgen -G '/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so' >/dev/null ||
    xenv_skip "ALSA's pulse plugin is not installed (libasound2-plugins)"
probe=$(tool wave_pacing_probe) || exit 1
playwav=$(tool playwav) || exit 1

# ---- a private sound server: its own socket, runtime and state dirs, no default script -----
P=$WORK/pulse
mkdir -p "$P/runtime" "$P/state"
chmod 700 "$P/runtime"
PULSE_RUNTIME_PATH=$P/runtime PULSE_STATE_PATH=$P/state \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
    -L "module-native-protocol-unix socket=$P/native auth-anonymous=1" \
    -L "module-null-sink sink_name=paced rate=44100 channels=2 format=s16le" \
    >"$WORK/log/pulse.out" 2>"$WORK/log/pulse.err" &
pulse_pid=$!
track_pid "$pulse_pid"
export PULSE_SERVER=unix:$P/native
unset PULSE_LATENCY_MSEC
server_answers() { timeout 2 pactl info >/dev/null 2>&1; }
if ! poll 10 server_answers; then
    tail -n 5 "$WORK/log/pulse.err"
    xs_alive "$pulse_pid" && xenv_skip "pulseaudio does not answer on its socket here"
    xenv_skip "pulseaudio cannot run here"
fi

export ALSA_CONFIG_PATH=$E2E_ALSA/pulse-capture.conf
# The plugin is proven with an independent player first, so that a plugin that cannot work
# here is a skip and not a fault of the wave player.
wav_make "$WORK/short.wav" 0.1 44100 2 >/dev/null || exit 1
ALSA_CAPTURE_FILE=$WORK/short.raw timeout 20 "$playwav" "$WORK/short.wav" >/dev/null 2>"$WORK/log/playwav.err" ||
    { tail -n 3 "$WORK/log/playwav.err"; xenv_skip "ALSA's pulse plugin is not usable here"; }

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
