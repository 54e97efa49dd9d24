# Sourced after xenv.sh by the tests that need sound played in real time: a private PulseAudio
# server with a null sink, reached through ALSA's pulse plugin behind a file-plugin tee
# (alsa/pulse-capture.conf), so that every sample still reaches $ALSA_CAPTURE_FILE.
# pulse_start starts it, exports PULSE_SERVER and ALSA_CONFIG_PATH, and proves the plugin with an
# independent player; where the server or the plugin cannot run the test is skipped (77).
# Every audio step runs under `timeout`: the pulse plugin has been seen to hang in poll() (with
# PULSE_LATENCY_MSEC set, which is therefore never set here).
pulse_start() {
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        xenv_skip "pulseaudio and pactl are not installed (pulseaudio, pulseaudio-utils)"
    fi
    compgen -G '/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so' >/dev/null ||
        xenv_skip "ALSA's pulse plugin is not installed (libasound2-plugins)"
    local playwav
    playwav=$(tool playwav) || exit 1
    # its own socket, runtime and state dirs, no default script
    local P=$WORK/pulse
    mkdir -p "$P/runtime" "$P/state"
    chmod 700 "$P/runtime"
    PULSE_RUNTIME_PATH=$P/runtime PULSE_STATE_PATH=$P/state \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
        -L "module-native-protocol-unix socket=$P/native auth-anonymous=1" \
        -L "module-null-sink sink_name=paced rate=44100 channels=2 format=s16le" \
        >"$WORK/log/pulse.out" 2>"$WORK/log/pulse.err" &
    PULSE_PID=$!
    track_pid "$PULSE_PID"
    export PULSE_SERVER=unix:$P/native
    unset PULSE_LATENCY_MSEC
    if ! poll 10 _pulse_answers; then
        tail -n 5 "$WORK/log/pulse.err"
        xs_alive "$PULSE_PID" && xenv_skip "pulseaudio does not answer on its socket here"
        xenv_skip "pulseaudio cannot run here"
    fi
    export ALSA_CONFIG_PATH=$E2E_ALSA/pulse-capture.conf
    # The plugin is proven with an independent player first, so that a plugin that cannot work
    # here is a skip and not a fault of the program.
    wav_make "$WORK/pulse-probe.wav" 0.1 44100 2 >/dev/null || exit 1
    ALSA_CAPTURE_FILE=$WORK/pulse-probe.raw timeout 20 "$playwav" "$WORK/pulse-probe.wav" >/dev/null \
        2>"$WORK/log/playwav.err" ||
        { tail -n 3 "$WORK/log/playwav.err"; xenv_skip "ALSA's pulse plugin is not usable here"; }
}
_pulse_answers() { timeout 2 pactl info >/dev/null 2>&1; }
