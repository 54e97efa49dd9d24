# Sourced by the benchmark scripts: the modes a clock is measured in, the settings file that
# brings the program up in each, and the window state each one is measured in.
#   minimized    default settings: the program comes up as its icon clock
#   desktop      the DeskTop option: it comes up as the desktop clock
#   shown        the main window restored, counting from the moment the settings were
#                written: a short count line ("12 Secs", later "1 Min, & 3 Secs")
#   shown-long   the main window restored, counting from a Big Event 1 year, 11 months,
#                20 days, 5 hours and 30 minutes back: "1 Year, 11 Months, 20 Days, 5 Hrs,
#                30 Mins, & 12 Secs"
# The settings file is written by the tests' make_settings (MAKE_SETTINGS=PATH, by default
# the dev build's build/tests/e2e/tools/make_settings).

BENCH_MODES=(minimized desktop shown shown-long)

bench_mode_valid() {
    local m
    for m in "${BENCH_MODES[@]}"; do [ "$m" = "$1" ] && return 0; done
    return 1
}

# bench_find_make_settings: sets MAKE_SETTINGS, or says how to build it and returns 1
bench_find_make_settings() {
    local repo
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    MAKE_SETTINGS=${MAKE_SETTINGS:-$repo/build/tests/e2e/tools/make_settings}
    [ -x "$MAKE_SETTINGS" ] && return 0
    echo "bench: no make_settings at $MAKE_SETTINGS: build it (cmake --preset dev &&" \
        "cmake --build --preset dev --target make_settings) or set MAKE_SETTINGS" >&2
    return 1
}

# bench_write_settings MODE DIR: the settings file for MODE as DIR/varnolet.cfg; beside the
# program's copy it is the copy's own (a portable copy's settings file); and a profile in
# $XDG_CONFIG_HOME of a clock that has started before
bench_write_settings() {
    local dir=$2 args=()
    case $1 in
    desktop) args=(--desktop) ;;
    shown-long) args=(--big-event "$(date -d '-1 year -11 months -20 days -5 hours -30 minutes' +%s)") ;;
    *) args=(--big-event "$(date +%s)") ;;
    esac
    mkdir -p "$dir" && "$MAKE_SETTINGS" "$dir/varnolet.cfg" "${args[@]}" >/dev/null || return 1
    # A clock that has started before: its first start's word on how to see the clock is said.
    mkdir -p "$XDG_CONFIG_HOME" && printf '[Settings]\nFirstStartDone=1\n' >"$XDG_CONFIG_HOME/varnolet.ini"
}

# bench_set_state MODE WINDOW: the window state MODE is measured in. The program comes up
# minimized or as the desktop clock by itself; shown modes restore the main window.
bench_set_state() {
    case $1 in
    shown | shown-long) wmctrl -i -a "$2" ;;
    esac
}
